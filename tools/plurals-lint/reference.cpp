// The rule lint holds a language's catalogs to and advises for it, and the
// words of that advice.
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_languages.h>

#include "internal/header_text.h"
#include "lint.h"

namespace lint {
namespace {

std::string HeaderLine(int nplurals, const char* plural) {
  return "Plural-Forms: nplurals=" + std::to_string(nplurals) + "; plural=" + plural + ";";
}

}  // namespace

bool RuleHasDefect(const PluralsGettext& g) {
  PluralsGettextFacts facts;
  PluralsGettextAnalyze(&g, &facts);
  if (facts.beyond || facts.divides_by_zero) return true;
  // One bit a form, 32 to a word: form 35 is bit 3 of reached[1]. A single form that no count
  // takes is a defect.
  for (uint32_t k = 0; k < g.nplurals; ++k)
    if (!(facts.reached[k / 32] >> (k % 32) & 1)) return true;
  return false;
}

bool ReferenceRule(const std::string& language, Reference& out) {
  out = Reference{};
  const PluralsLanguage* entry = PluralsFindAnyLanguage(language.c_str());
  const PluralsCldr* cldr = PluralsFindCldr(language.c_str(), PLURALS_CARDINAL);
  PluralsGettext table_rule, cldr_rule;
  // table_rule and cldr_rule may be read only where their flag is true.
  const bool table = entry && PluralsLanguageRule(language.c_str(), &table_rule);
  const bool has_cldr = cldr && PluralsCldrRule(language.c_str(), PLURALS_CARDINAL, &cldr_rule);
  if (!table && !has_cldr) return false;
  // The table's rule, unless lint would report it (a form no count
  // takes: Macedonian's third) where CLDR's is sound.
  const bool use_cldr = !table || (RuleHasDefect(table_rule) && has_cldr && !RuleHasDefect(cldr_rule));
  // From here the chosen source exists: with neither rule the function has returned, so use_cldr
  // is true only when has_cldr is, and the pointer each line below picks is not null.
  out.found = true;
  out.cldr = use_cldr;
  out.rule = use_cldr ? cldr_rule : table_rule;
  out.nplurals = use_cldr ? cldr->nplurals : entry->nplurals;
  out.plural = use_cldr ? cldr->plural : entry->plural;
  out.code = use_cldr ? cldr->locale : entry->code;
  out.whose = use_cldr ? "CLDR " + std::string(PluralsCldrVersion()) + "'s rule for " + out.code
                       : "the rule of " + out.code;
  // kTableOnly is provisional: it says that CLDR has a rule as well, and the comparison below
  // takes it back when the two are the same.
  out.other = use_cldr ? (table ? Reference::kDefectiveTable : Reference::kNone)
              : !has_cldr ? Reference::kNone
                          : Reference::kTableOnly;
  if (out.other == Reference::kTableOnly) {
    PluralsComparison c;
    if (PluralsGettextCompare(&table_rule, &cldr_rule, nullptr, &c) == PLURALS_SAME) out.other = Reference::kNone;
    else {
      // Kept only where the rules differ, for AdviceFor to show beside the table's.
      out.cldr_rule = cldr_rule;
      out.cldr_nplurals = cldr->nplurals;
      out.cldr_plural = cldr->plural;
    }
  }
  return true;
}

// Gives the header line to write for the language, worked out once and then taken from the cache.
std::string AdviceFor(const std::string& language, VerdictCache& cache) {
  const auto known = cache.advice.find(language);
  if (known != cache.advice.end()) return known->second;
  // The entry is made before the lookup, so a language without a rule is remembered as empty text
  // and not looked up again.
  std::string& advice = cache.advice[language];
  Reference ref;
  if (!ReferenceRule(language, ref)) return "";
  advice = "\"" + HeaderLine(ref.nplurals, ref.plural.c_str()) + "\"";
  // CLDR's beside it where they differ, unless lint would report CLDR's.
  if (ref.other == Reference::kTableOnly && !RuleHasDefect(ref.cldr_rule))
    advice += " (CLDR " + std::string(PluralsCldrVersion()) + ": \"" +
              HeaderLine(ref.cldr_nplurals, ref.cldr_plural.c_str()) + "\")";
  return advice;
}

}  // namespace lint
