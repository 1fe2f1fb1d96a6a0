// plurals-explain's core for CLDR's history: when a locale's rules last
// changed and what they were, and where the language table and CLDR
// disagree on a language's number of forms.
#include <string>
#include <vector>

#include <plurals/plurals_cldr.h>
#include <plurals/plurals_languages.h>

#include "explain.h"
#include "internal/header_text.h"

namespace explain {

namespace {

// `until` is the first version that no longer has these rules, so the last one with them is until
// - 1. Above the oldest version, since 38 and until 42 gives "CLDR 38 to 41", and since 41 gives
// just "CLDR 41".
std::string Versions(const PluralsCldrChange& c) {
  std::string from = "CLDR " + std::to_string(c.since);
  if (c.since == PluralsCldrOldestVersion()) from += " (or before)";
  if (c.until - 1 == c.since) return from;
  return from + " to " + std::to_string(c.until - 1);
}

}  // namespace

std::vector<std::string> CldrHistoryLines(const PluralsCldr* entry) {
  PluralsCldrChange changes[16];
  const int count = PluralsCldrHistory(entry, changes, 16);
  // Has to come first, as changes[0] is read right after it.
  if (count == 0)
    return {"cldr-history: unchanged since CLDR " + std::to_string(PluralsCldrOldestVersion()) + " (or before)"};
  // The newest change comes first, and its `until` is the version that brought the present rules.
  std::vector<std::string> lines = {"cldr-history: last changed in CLDR " + std::to_string(changes[0].until)};
  // The second test keeps the loop inside the array's 16 slots, whatever the count is.
  for (int k = 0; k < count && k < 16; ++k) {
    const PluralsCldrChange& c = changes[k];
    // Without an earlier rule `before` is null, so this case must leave the loop body before the
    // lines that read it.
    if (!c.before) {
      lines.push_back("cldr-history: " + Versions(c) + ": no rule (the locale came with CLDR " +
                      std::to_string(c.until) + ")");
      continue;
    }
    lines.push_back("cldr-history: " + Versions(c) + ": " + std::to_string(c.before->nplurals) +
                    (c.before->nplurals == 1 ? " form (" : " forms (") + c.before->categories + "), " +
                    Quote(PluralsCldrRuleText(c.before)));
    lines.push_back("  Plural-Forms: " + plurals_internal::Text(c.before->nplurals, c.before->plural));
  }
  return lines;
}

std::string FormsDisagreement(const char* locale) {
  const PluralsLanguage* language = PluralsFindAnyLanguage(locale);
  const PluralsCldr* cldr = PluralsFindCldr(locale, PLURALS_CARDINAL);
  // The null tests come before the comparison because either lookup may find nothing.
  if (!language || !cldr || language->nplurals == cldr->nplurals) return "";
  auto forms = [](int n) { return std::to_string(n) + (n == 1 ? " form" : " forms"); };
  return "language-table: " + std::string(language->code) + " has " + forms(language->nplurals) +
         " there (what catalogs use), " + std::to_string(cldr->nplurals) + " in CLDR " + PluralsCldrVersion() +
         "'s cardinal rule for " + cldr->locale + " (" + cldr->categories + "); the language table does not follow CLDR";
}

}  // namespace explain
