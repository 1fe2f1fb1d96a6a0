/*
 * Works out how msgstr texts move from one plural rule to another, and finds the rule to move to.
 * TargetRule yields the target and its header text. PlanMoves counts how many counts each old form
 * shares with each target form and picks a source from that. ExactFor then judges one move against
 * the texts of a single entry, and MovesText words the plan; both rely on the `took` counts
 * PlanMoves leaves in each move.
 */
#include "move_plan.h"

#include <plurals/plurals_cldr.h>
#include <plurals/plurals_languages.h>

#include "internal/header_text.h"
#include "lint.h"
#include "po_lines.h"
#include "text.h"

namespace lint {

std::vector<FormMove> PlanMoves(const PluralsGettext& old_rule, const PluralsGettext& target, bool& proven) {
  const std::size_t a = old_rule.nplurals, b = target.nplurals;
  std::vector<uint64_t> overlap(a * b);
  // Row k, column t holds the counts that take old form k and target form t: with 2 old and 3
  // target forms, old form 1 and target form 2 meet at 1 * 3 + 2 = 5.
  proven = PluralsGettextOverlap(&old_rule, &target, overlap.data(), overlap.size()) == 1;
  std::vector<FormMove> moves(b);
  for (std::size_t t = 0; t < b; ++t) {
    FormMove& m = moves[t];
    int sources = 0;
    for (std::size_t k = 0; k < a; ++k) {
      m.took.push_back(overlap[k * b + t]);
      if (!overlap[k * b + t]) continue;
      ++sources;
      // Strictly more, so that on a tie the lowest old form stays the source.
      if (m.from < 0 || overlap[k * b + t] > overlap[static_cast<std::size_t>(m.from) * b + t])
        m.from = static_cast<int>(k);
    }
    m.exact = sources == 1 && proven;
    // Only a proof tells that a column of zeros is a form no count takes; unproven, `from` stays
    // -1 and the msgstr is left empty.
    if (sources == 0 && proven) {
      m.from = static_cast<int>(a) - 1;
      m.exact = m.unreached = true;
    }
  }
  // An old form split over several new ones (a form the old rule did not
  // have, as French's "many" for millions): the same text in each is what
  // gettext showed, but the new form may want its own, so a translator
  // looks.
  for (std::size_t t = 0; t < b; ++t)
    for (std::size_t u = 0; u < b; ++u)
      if (u != t && moves[t].from >= 0 && moves[t].from == moves[u].from &&
          moves[t].took[static_cast<std::size_t>(moves[t].from)] && moves[u].took[static_cast<std::size_t>(moves[u].from)]) {
        // The two `took` tests keep out unreached forms, which only borrow the last old form's
        // text. If target forms 1 and 2 both draw on old form 1, each is marked in its own turn.
        moves[t].exact = false;
        moves[t].split = true;
      }
  return moves;
}

bool ExactFor(const FormMove& move, const std::vector<const std::string*>& texts) {
  if (move.exact) return true;
  if (move.split || move.from < 0 || static_cast<std::size_t>(move.from) >= texts.size() || !texts[move.from])
    return false;
  bool any = false;
  for (std::size_t k = 0; k < move.took.size(); ++k) {
    if (!move.took[k]) continue;
    any = true;
    // An old form with no text counts as a difference. With took {0, 5, 90} and from 2, an unsplit
    // move passes only if texts 1 and 2 are the same.
    if (k >= texts.size() || !texts[k] || *texts[k] != *texts[move.from]) return false;
  }
  return any;
}

std::string MovesText(const std::vector<FormMove>& moves, bool proven) {
  std::string out;
  for (std::size_t t = 0; t < moves.size(); ++t) {
    const FormMove& m = moves[t];
    out += "  msgstr[" + std::to_string(t) + "] ";
    if (m.from < 0) {
      out += "takes no count's translation: left empty, entries fuzzy\n";
      continue;
    }
    out += "from msgstr[" + std::to_string(m.from) + "]";
    if (m.exact) {
      out += !proven       ? " (no other form seen, not proven)\n"
             : m.unreached ? " (no count takes it: never shown)\n"
                           : " (exact: every count it takes took that form)\n";
      continue;
    }
    if (m.split) {
      out += " (fuzzy: the old msgstr[" + std::to_string(m.from) +
             "] now splits over several forms; this one may want its own text)\n";
      continue;
    }
    std::string took;
    for (std::size_t k = 0; k < m.took.size(); ++k)
      if (m.took[k])
        took += (took.empty() ? "" : ", ") + std::string("msgstr[") + std::to_string(k) + "] " +
                (proven ? std::to_string(m.took[k]) + " counts" : std::string("some counts"));
    out += " (fuzzy unless those texts are the same: its counts took " + (took.empty() ? std::string("no form") : took) +
           ")\n";
  }
  return out;
}

bool TargetRule(const std::string& to, const std::string& language, PluralsGettext& out, std::string& text,
                std::string& error) {
  if (to.empty() || to == "cldr") {
    if (language.empty()) {
      error = "no language (no Language: field, nor one in the file's name): say the rule with --to";
      return false;
    }
    const char* plural = nullptr;
    int forms = 0;
    // Declared outside the branch because `plural` may point into its string, which is read
    // further down.
    Reference ref;
    if (to.empty()) {
      // The rule lint advises: the table's, or CLDR's where the table's has a defect.
      if (ReferenceRule(language, ref)) out = ref.rule, plural = ref.plural.c_str(), forms = ref.nplurals;
    } else {
      const PluralsCldr* entry = PluralsFindCldr(language.c_str(), PLURALS_CARDINAL);
      if (entry && PluralsCldrRule(language.c_str(), PLURALS_CARDINAL, &out)) plural = entry->plural, forms = entry->nplurals;
    }
    if (!plural) {
      error = "no " + std::string(to.empty() ? "built-in" : "CLDR") + " rule for the language " + tool::QuoteC(language);
      return false;
    }
    text = plurals_internal::Text(static_cast<uint64_t>(forms), plural);
    return true;
  }
  std::size_t at = 0;
  // A text without nplurals= is not handed to the reader, and its error stands at byte 0.
  const int read = to.find("nplurals=") == std::string::npos ? PLURALS_GETTEXT_NO_NPLURALS
                                                             : PluralsReadGettext(&out, to.c_str(), &at);
  if (read < 0) {
    error = "--to " + tool::QuoteC(to) + " does not read: " + PluralsGettextError(read) + " at byte " + std::to_string(at);
    return false;
  }
  text = std::string(Trimmed(to));
  return true;
}

}  // namespace lint
