/*
 * Loads the numbered CLDR version folders under a directory and derives what the generator needs
 * from them. Read turns each version's JSON into rule text per locale and takes the plural ranges
 * from the newest version. It then walks the versions from oldest to newest, asks RuleOf for each
 * locale's rule and records a change wherever Same finds a different meaning. Input that fails one
 * of the checks here ends the process through Die.
 */
#include "cldr_source.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "cldr_rules.h"

namespace cldr_source {

namespace {

// Does not return, so callers need no error path after it.
[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "plurals-cldr-gen: %s\n", why.c_str());
  std::exit(1);
}

nlohmann::json Load(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) Die("cannot read " + path.string());
  // With exceptions turned off the parser returns a discarded value for bad input, which lets the
  // message name the file.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) Die(path.string() + " is no JSON");
  return j;
}

// ICU's spelling of a locale: "pt_PT" for "pt-PT", "root" for "und".
std::string IcuName(std::string locale) {
  if (locale == "und") return "root";
  std::replace(locale.begin(), locale.end(), '-', '_');
  return locale;
}

// Keys of `out` use the underscore spelling, and later lookups and the cut at '_' rely on that.
void ReadRules(const nlohmann::json& j, const char* type, std::map<std::string, std::string>& out,
               const std::string& file) {
  const auto& supplemental = j.at("supplemental");
  if (!supplemental.contains(type)) Die(file + " has no " + type);
  for (const auto& [locale, rules] : supplemental.at(type).items()) {
    std::vector<std::pair<std::string, std::string>> conditions;
    for (const auto& [key, value] : rules.items()) {
      const std::string prefix = "pluralRule-count-";
      // rfind with position 0 tests only whether the key starts with the prefix.
      if (key.rfind(prefix, 0) != 0) Die(file + ": unknown key " + key);
      conditions.emplace_back(key.substr(prefix.size()), value.get<std::string>());
    }
    out[IcuName(locale)] = cldr_rules::RulesText(conditions);
  }
}

// An empty text means that a version has no rule for the locale, so gaining or losing one counts
// as a change and is never parsed.
bool Same(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (a.empty() || b.empty()) return false;
  // Comparing by meaning can walk millions of numbers, so results are kept for the whole run,
  // keyed by the pair in the order given.
  static std::map<std::pair<std::string, std::string>, bool> known;  // many locales share a change
  const auto found = known.find({a, b});
  if (found != known.end()) return found->second;
  const cldr_rules::Full x = cldr_rules::ForDecimals(a), y = cldr_rules::ForDecimals(b);
  if (!x.ok || !y.ok) Die("cannot read the rules " + a + " or " + b);
  return known[{a, b}] = cldr_rules::SameMeaning(x, y);
}

}  // namespace

const std::map<std::string, std::string>& Aliases() {
  static const std::map<std::string, std::string> aliases = {{"in", "id"}, {"iw", "he"}, {"ji", "yi"}};
  return aliases;
}

// A listed locale wins, then the target of an alias. Cardinals stop there with an empty text.
// Ordinals fall back further, but only for a locale that has cardinals in the same version: to its
// language ("pt_PT" to "pt"), then to root, then to "other: ". The recursion ends because no alias
// target is itself an alias.
std::string RuleOf(const Version& v, Kind kind, const std::string& locale) {
  const auto& rules = v.rules[kind];
  auto found = rules.find(locale);
  if (found != rules.end()) return found->second;
  auto alias = Aliases().find(locale);
  if (alias != Aliases().end()) return RuleOf(v, kind, alias->second);
  if (kind == kCardinal) return "";
  if (v.rules[kCardinal].count(locale) == 0) return "";
  const std::size_t cut = locale.find('_');
  if (cut != std::string::npos && rules.count(locale.substr(0, cut))) return rules.at(locale.substr(0, cut));
  found = rules.find("root");
  return found == rules.end() ? "other: " : found->second;
}

Data Read(const std::string& dir) {
  Data d;
  std::vector<int> numbers;
  std::error_code error;
  // The error code form reports an unreadable directory through `error` instead of throwing, and
  // the check after the loop handles it.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && !name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
      numbers.push_back(std::stoi(name));
  }
  if (error || numbers.empty()) Die("no CLDR version folders in " + dir);
  // The order is numeric, so 9 comes before 10. The history needs the oldest version first, and
  // the ranges are taken from the last.
  std::sort(numbers.begin(), numbers.end());
  for (int number : numbers) {
    const std::filesystem::path folder = std::filesystem::path(dir) / std::to_string(number);
    Version v;
    v.number = number;
    const nlohmann::json plurals = Load(folder / "plurals.json");
    const nlohmann::json ordinals = Load(folder / "ordinals.json");
    v.name = plurals.at("supplemental").at("version").at("_cldrVersion").get<std::string>();
    // A bare major number gets ".0", so "44" becomes "44.0". The check below reads only the part
    // before the point and compares it with the folder's name.
    if (v.name.find('.') == std::string::npos) v.name += ".0";
    if (std::stoi(v.name) != number) Die(folder.string() + " holds CLDR " + v.name);
    ReadRules(plurals, "plurals-type-cardinal", v.rules[kCardinal], (folder / "plurals.json").string());
    ReadRules(ordinals, "plurals-type-ordinal", v.rules[kOrdinal], (folder / "ordinals.json").string());
    // Entries under an alias are removed so that RuleOf answers with the target's rule in every
    // version, whether or not the version listed the alias itself.
    for (const auto& [alias, target] : Aliases()) v.rules[kCardinal].erase(alias), v.rules[kOrdinal].erase(alias);
    d.versions.push_back(std::move(v));
  }
  // The newest version's ranges; a locale without its own takes its
  // language's ("pt_PT" pt's), as ICU falls back; a pair CLDR does not
  // list is `other`.
  const std::filesystem::path ranges_file = std::filesystem::path(dir) / std::to_string(numbers.back()) / "pluralRanges.json";
  const nlohmann::json ranges = Load(ranges_file);
  std::map<std::string, std::vector<int>> listed;
  for (const auto& [locale, pairs] : ranges.at("supplemental").at("plurals").items()) {
    // Six start categories times six end categories, each first set to 5, the index of `other`.
    std::vector<int> table(36, 5);
    for (const auto& [key, value] : pairs.items()) {
      // "pluralRange-start-one-end-other": "other"
      const std::string start = key.substr(key.find("-start-") + 7, key.find("-end-") - key.find("-start-") - 7);
      const std::string end = key.substr(key.find("-end-") + 5);
      const auto& order = cldr_rules::Order();
      const auto index = [&](const std::string& name) {
        const auto at = std::find(order.begin(), order.end(), name);
        if (at == order.end()) Die(ranges_file.string() + ": unknown category " + name);
        return static_cast<int>(at - order.begin());
      };
      // The start picks the row and the end the column: one (1) to few (3) is entry 1 * 6 + 3 = 9.
      table[static_cast<std::size_t>(index(start) * 6 + index(end))] = index(value.get<std::string>());
    }
    listed[IcuName(locale)] = table;
  }
  // The newest version decides which locales are covered. Aliases were erased from its rules
  // above, so they are added back by hand.
  std::vector<std::string> locales;
  for (const auto& [locale, text] : d.Newest().rules[kCardinal]) locales.push_back(locale);
  for (const auto& [alias, target] : Aliases()) locales.push_back(alias);
  for (const std::string& locale : locales) {
    std::string from = locale;
    // The alias is resolved first, so that the fallback to the language works on the target's
    // name.
    if (Aliases().count(from)) from = Aliases().at(from);
    if (!listed.count(from) && from.find('_') != std::string::npos) from = from.substr(0, from.find('_'));
    d.ranges[locale] = listed.count(from) ? listed.at(from) : std::vector<int>(36, 5);
    // The history: each version's rule against the one before, by meaning.
    for (Kind kind : {kCardinal, kOrdinal}) {
      std::vector<Change> changes;
      // The first version in which the current rule text's meaning applied; it moves forward only
      // at a change.
      int since = d.versions.front().number;
      for (std::size_t k = 1; k < d.versions.size(); ++k) {
        const std::string before = RuleOf(d.versions[k - 1], kind, locale);
        const std::string after = RuleOf(d.versions[k], kind, locale);
        if (Same(before, after)) continue;
        // Inserting at the front puts the latest change first. If versions 1, 2 and 3 all differ,
        // the list starts with the span from 2 to 3, then 1 to 2, each with the rule that was
        // replaced.
        changes.insert(changes.begin(), Change{since, d.versions[k].number, before});
        since = d.versions[k].number;
      }
      // Locales whose rule kept its meaning get no entry.
      if (!changes.empty()) d.history[kind][locale] = changes;
    }
  }
  return d;
}

}  // namespace cldr_source
