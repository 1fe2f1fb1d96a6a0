/*
 * Compares a catalog's rule with its language's current cardinal rule and, where they differ,
 * walks the earlier rules for one that is the same. CLDR entries are first turned into header text
 * and read back, so both sides of a comparison are records of one kind. A match becomes a single
 * message; otherwise the answer is an empty string, and both kinds of answer are cached.
 */
#include "cldr_history.h"

#include <plurals/plurals_cldr.h>

#include "internal/header_text.h"

namespace lint {

namespace {

// The record of a CLDR entry's whole-number rule.
bool RuleOf(const PluralsCldr* entry, PluralsGettext& out) {
  const std::string header = plurals_internal::Text(static_cast<uint64_t>(entry->nplurals), entry->plural);
  // A result other than the entry's own form count makes the callers pass the entry over, without
  // using `out`.
  return PluralsReadGettext(&out, header.c_str(), nullptr) == entry->nplurals;
}

bool Same(const PluralsGettext& a, const PluralsGettext& b) {
  PluralsComparison c;
  // The form counts are compared first: rules with different counts differ, whatever the
  // comparison would say.
  return a.nplurals == b.nplurals && PluralsGettextCompare(&a, &b, nullptr, &c) == PLURALS_SAME;
}

// "CLDR 36 (or before) to 41": the oldest version kept may not be the
// rule's first.
std::string Versions(const PluralsCldrChange& c) {
  std::string from = "CLDR " + std::to_string(c.since);
  if (c.since == PluralsCldrOldestVersion()) from += " (or before)";
  // `until` is exclusive: since 36 and until 42 ends in "to 41", while until 37 names 36 alone.
  if (c.until - 1 == c.since) return from;
  return from + " to " + std::to_string(c.until - 1);
}

std::string Forms(const PluralsCldr* e) {
  return std::to_string(e->nplurals) + (e->nplurals == 1 ? " form, " : " forms, ") + e->categories;
}

std::string Message(const std::string& language, const PluralsGettext& rule) {
  const PluralsCldr* current = PluralsFindCldr(language.c_str(), PLURALS_CARDINAL);
  PluralsGettext newest;
  if (!current || !RuleOf(current, newest) || Same(rule, newest)) return "";
  PluralsCldrChange changes[16];
  const int count = PluralsCldrHistory(current, changes, 16);
  // The newest earlier rule it is: changes come newest first.
  for (int k = 0; k < count && k < 16; ++k) {
    PluralsGettext before;
    if (!changes[k].before || !RuleOf(changes[k].before, before) || !Same(rule, before)) continue;
    const std::string header = plurals_internal::Text(static_cast<uint64_t>(current->nplurals), current->plural);
    // Lists the match's own end, then those of newer changes, oldest first: a match at k = 1
    // ending at 42, with changes[0] ending at 46, gives "42, 46".
    std::string changed = std::to_string(changes[k].until);
    for (int later = k - 1; later >= 0; --later) changed += ", " + std::to_string(changes[later].until);
    return "the rule is CLDR's cardinal rule for " + std::string(current->locale) + " of " + Versions(changes[k]) +
           " (" + Forms(changes[k].before) + "); CLDR " + changed + " changed it: CLDR " + PluralsCldrVersion() +
           " has " + Forms(current) + " (\"Plural-Forms: " + header +
           "\"); plurals-lint --fix --to cldr moves the catalog to it";
  }
  return "";
}

}  // namespace

std::string CldrHistoryMessage(const std::string& key, const std::string& language, const PluralsGettext& rule,
                               std::map<std::string, std::string>& cache) {
  if (language.empty()) return "";
  const auto known = cache.find(key);
  if (known != cache.end()) return known->second;
  // Only `key` is looked up, so it must stand for both the language and the rule.
  return cache[key] = Message(language, rule);
}

}  // namespace lint
