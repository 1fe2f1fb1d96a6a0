// plurals-lint --fix: moves a .po catalog from its rule to another, exactly.
// For each form of the target rule the proof says which forms of the old
// rule its counts took, and how many counts each (move_plan.h): a form
// whose counts all took one old form gets that translation; one whose
// counts took several gets the translation of the old form that took most
// of them, and the entry is marked fuzzy for review unless those old forms
// carry the same text in it. Obsolete ("#~") entries are moved alike. An
// entry that already holds as many translations as the target rule has
// forms, more than the old header gave, is kept as written: its extra
// forms are the target's. Every translation the result no longer holds is
// reported with its text and counted. The edit touches only the header's
// Plural-Forms value, the msgstr[k] lines of plural entries and the fuzzy
// flags it adds; every other byte stays.
#ifndef PLURALS_TOOLS_LINT_FIX_H
#define PLURALS_TOOLS_LINT_FIX_H

#include <string>

#include "move_plan.h"

namespace lint {

struct FixOptions {
  std::string to;            // "" the language's rule, "cldr", or "nplurals=...; plural=...;"
  bool header_only = false;  // --fix-header: the translations already follow the target
  bool dry_run = false;      // print a unified diff, write nothing
  bool force = false;        // --force: rewrite a file its owner made read-only, another user's, or a hard link
};

// Fixes the catalog at `path`: writes it in place (safe_write.h) or, with
// dry_run, prints the diff. Says what it did on stdout (the diff there,
// and the report on stderr, with dry_run), problems on stderr. Returns the
// exit status: 0 done exactly (or nothing to do), 1 done with work to
// review (entries marked fuzzy, translations dropped, or forms kept as
// written that were never shown), 2 refused (nothing written).
int Fix(const std::string& path, const FixOptions& options);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_FIX_H
