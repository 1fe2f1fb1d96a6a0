// plurals-lint --fix: moves a .po catalog from its rule to another, exactly.
// For each form of the target rule the proof says which forms of the old
// rule its counts took, and how many counts each: a form whose counts all
// took one old form gets that translation; one whose counts took several
// (or none) gets the translation of the old form that took most of them
// and the entry is marked fuzzy for review. The edit touches only the
// header's Plural-Forms value, the msgstr[k] lines of plural entries and
// the fuzzy flags it adds; every other byte stays.
#ifndef PLURALS_TOOLS_LINT_FIX_H
#define PLURALS_TOOLS_LINT_FIX_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <plurals/plurals_gettext.h>

namespace lint {

struct FixOptions {
  std::string to;            // "" the language's rule, "cldr", or "nplurals=...; plural=...;"
  bool header_only = false;  // --fix-header: the translations already follow the target
  bool dry_run = false;      // print a unified diff, write nothing
};

// Where each target form's translation comes from.
struct FormMove {
  int from = -1;               // the old form whose text it takes (-1: none, left empty)
  bool exact = false;          // every count of the target form took `from`
  std::vector<uint64_t> took;  // counts of the target form each old form took
};

// The moves from `old_rule` to `target`; `proven` says the counts are
// exact (PluralsGettextOverlap covered both).
std::vector<FormMove> PlanMoves(const PluralsGettext& old_rule, const PluralsGettext& target, bool& proven);

// Fixes the catalog at `path`: writes it in place (atomically) or, with
// dry_run, prints the diff. Says what it did on stdout, problems on
// stderr. Returns the exit status: 0 done (or nothing to do), 2 refused.
int Fix(const std::string& path, const FixOptions& options);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_FIX_H
