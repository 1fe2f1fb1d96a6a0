// The move of a catalog's translations from one rule to another, decided
// by the proof of which counts each form takes under both rules: for each
// target form, the old forms whose counts it takes and how many.
#ifndef PLURALS_TOOLS_LINT_MOVE_PLAN_H
#define PLURALS_TOOLS_LINT_MOVE_PLAN_H

#include <cstdint>
#include <string>
#include <vector>

#include <plurals/plurals_gettext.h>

namespace lint {

// Where one target form's translation comes from.
struct FormMove {
  int from = -1;               // the old form whose text it takes (-1: none, left empty)
  bool exact = false;          // every count of the target form took `from`, and no other form splits it
  bool unreached = false;      // no count takes the target form (filled from the last old form)
  bool split = false;          // `from`'s counts go to other target forms too: this one may want its own text
  std::vector<uint64_t> took;  // counts of the target form each old form took
};

// The moves from `old_rule` to `target`; `proven` says the counts are
// exact (PluralsGettextOverlap covered both). A target form that no count
// takes gets the last old form's text (gettext's "other", by custom), so
// that no msgstr is left empty.
std::vector<FormMove> PlanMoves(const PluralsGettext& old_rule, const PluralsGettext& target, bool& proven);

// Whether, in an entry whose old translations are `texts` (by old form),
// target form `move` shows what the old rule showed for each of its counts:
// the move is exact, or every old form its counts took carries the same
// text as `from` (Hebrew's two "many" forms with one text, made one).
bool ExactFor(const FormMove& move, const std::vector<const std::string*>& texts);

// The plan in words, a line a target form.
std::string MovesText(const std::vector<FormMove>& moves, bool proven);

// The rule --fix moves to: `to` is "" (the language's reference rule, the
// one lint advises: ReferenceRule), "cldr",
// or a gettext rule text; `text` gets its header value. False with
// `error` when there is none or it does not read.
bool TargetRule(const std::string& to, const std::string& language, PluralsGettext& out, std::string& text,
                std::string& error);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_MOVE_PLAN_H
