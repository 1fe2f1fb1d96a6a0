// The CLDR data the generator reads: every version's plural rules from the
// consortium's JSON (data/cldr/VERSION/plurals.json and ordinals.json, and
// the newest version's pluralRanges.json), each locale's rule text per
// version and kind, and from them each locale's history: the versions that
// changed its rules in meaning, and the rules before.
#ifndef PLURALS_TOOLS_CLDR_SOURCE_H
#define PLURALS_TOOLS_CLDR_SOURCE_H

#include <map>
#include <string>
#include <vector>

namespace cldr_source {

enum Kind { kCardinal = 0, kOrdinal = 1 };

struct Version {
  int number = 0;  // 49
  std::string name;  // "49.0"
  // locale (ICU's spelling: "pt_PT", "root") -> "one: ...; other: "
  std::map<std::string, std::string> rules[2];
};

// One change of a locale's rules: from `before` (in force from CLDR
// `since` up to `until`; "" when the locale had no rule then) to the rule
// of `until`.
struct Change {
  int since = 0, until = 0;
  std::string before;
};

struct Data {
  std::vector<Version> versions;  // oldest first; the last is the table's
  // The newest version's ranges: locale -> [start * 6 + end] category,
  // 5 (other) where CLDR gives none.
  std::map<std::string, std::vector<int>> ranges;
  std::map<std::string, std::vector<Change>> history[2];  // newest change first
  const Version& Newest() const { return versions.back(); }
};

// The old codes that CLDR's JSON dropped in version 40 and ICU still
// serves, kept as aliases: in, iw and ji of id, he and yi.
const std::map<std::string, std::string>& Aliases();

// The rule text of a locale in a version: an alias's target's where the
// version has no rule of its own for it; for an ordinal, the language's
// ("pt" for "pt_PT") or root's where it has none, as ICU falls back. ""
// when the version has no cardinal rule for the locale.
std::string RuleOf(const Version& v, Kind kind, const std::string& locale);

// Reads every version folder of `dir` (named by its version number). Exits
// with a message on a file that does not read.
Data Read(const std::string& dir);

}  // namespace cldr_source

#endif  // PLURALS_TOOLS_CLDR_SOURCE_H
