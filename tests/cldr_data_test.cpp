// The CLDR tables held to the consortium's JSON in data/cldr: the committed
// generated files are what the generator writes from it; every sample of
// CLDR's newest version (@integer, @decimal, compact exponents) selects its
// category; an independent evaluation of the rules (tests/oracles/
// cldr_eval.py, Python on the JSON alone) agrees on integers, decimals and
// compact exponents for every locale and kind, and on every earlier
// version's rule where its text differs from the newest's.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>

#include "cldr_rules.h"
#include "run_program.h"

namespace {

const int kNewest = 49;

nlohmann::json Json(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  return nlohmann::json::parse(in, nullptr, false);
}

// "pt-PT" as the table spells it; "und" is root.
std::string TableName(std::string locale) {
  if (locale == "und") return "root";
  for (char& c : locale)
    if (c == '-') c = '_';
  return locale;
}

TEST(CldrData, RegeneratingChangesNothing) {
  const std::string out = std::string(TEMP_DIR) + "/cldr-gen-out";
  ASSERT_EQ(std::system(("mkdir -p " + Quoted(out)).c_str()), 0);
  const Outcome run = RunProgram(Quoted(PLURALS_CLDR_GEN) + " " + Quoted(PLURALS_CLDR_JSON) + " " + Quoted(out));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (const char* file : {"cldr_data.cpp", "cldr_sizes.h"}) {
    const std::string written = Slurp(out + "/" + file);
    ASSERT_FALSE(written.empty()) << file;
    EXPECT_TRUE(written == Slurp(std::string(PLURALS_GENERATED) + "/" + file))
        << "plurals/generated/" << file << " differs from what plurals-cldr-gen writes from data/cldr: regenerate it";
  }
}

TEST(CldrData, TheTableIsTheNewestVersion) {
  const nlohmann::json plurals = Json(std::string(PLURALS_CLDR_JSON) + "/" + std::to_string(kNewest) + "/plurals.json");
  const std::string version = plurals["supplemental"]["version"]["_cldrVersion"].get<std::string>();
  EXPECT_EQ(std::string(PluralsCldrVersion()), version + ".0");
  // Every locale of the JSON has an entry, and the old codes stay.
  int count = 0;
  PluralsListCldr(PLURALS_CARDINAL, &count);
  EXPECT_EQ(static_cast<std::size_t>(count), plurals["supplemental"]["plurals-type-cardinal"].size() + 3);
  for (const auto& [locale, rules] : plurals["supplemental"]["plurals-type-cardinal"].items()) {
    const PluralsCldr* e = PluralsFindCldr(TableName(locale).c_str(), PLURALS_CARDINAL);
    ASSERT_TRUE(e) << locale;
    EXPECT_STREQ(e->locale, TableName(locale).c_str());
  }
  const struct {
    const char* alias;
    const char* of;
  } aliases[] = {{"in", "id"}, {"iw", "he"}, {"ji", "yi"}};
  for (const auto& a : aliases)
    for (int type : {PLURALS_CARDINAL, PLURALS_ORDINAL}) {
      const PluralsCldr* alias = PluralsFindCldr(a.alias, type);
      const PluralsCldr* of = PluralsFindCldr(a.of, type);
      ASSERT_TRUE(alias && of) << a.alias;
      EXPECT_STREQ(alias->locale, a.alias);
      EXPECT_STREQ(PluralsCldrRuleText(alias), PluralsCldrRuleText(of)) << a.alias;
      EXPECT_STREQ(alias->plural, of->plural) << a.alias;
    }
}

// Every sample of every locale, cardinal and ordinal: the decimals and
// compact numbers by the full rule, the counts also by the whole-number
// rule's form.
TEST(CldrData, EverySampleSelectsItsCategory) {
  int checked = 0, compact = 0;
  for (int type : {PLURALS_CARDINAL, PLURALS_ORDINAL}) {
    const char* file = type == PLURALS_CARDINAL ? "/plurals.json" : "/ordinals.json";
    const char* key = type == PLURALS_CARDINAL ? "plurals-type-cardinal" : "plurals-type-ordinal";
    const nlohmann::json j = Json(std::string(PLURALS_CLDR_JSON) + "/" + std::to_string(kNewest) + file);
    for (const auto& [locale, rules] : j["supplemental"][key].items()) {
      const std::string name = TableName(locale);
      const PluralsCldr* e = PluralsFindCldr(name.c_str(), type);
      ASSERT_TRUE(e) << name;
      PluralsGettext whole;
      ASSERT_EQ(PluralsCldrRule(name.c_str(), type, &whole), e->nplurals) << name;
      for (const auto& [rule_key, value] : rules.items()) {
        const std::string keyword = rule_key.substr(std::strlen("pluralRule-count-"));
        const int category = PluralsCategoryFromName(keyword.c_str(), keyword.size());
        ASSERT_GE(category, 0) << name << " " << keyword;
        std::vector<std::string> integers, decimals;
        cldr_rules::Samples(value.get<std::string>(), integers, decimals);
        EXPECT_FALSE(integers.empty() && decimals.empty()) << name << " " << keyword;
        for (const std::vector<std::string>* list : {&integers, &decimals})
          for (const std::string& sample : *list) {
            size_t at = 0;
            const int got = PluralsCldrSelectText(e, sample.c_str(), sample.size(), &at);
            EXPECT_EQ(got, category) << name << (type ? " ordinal " : " cardinal ") << sample << ": "
                                     << (got >= 0 ? PluralsCategoryName(got) : PluralsDecimalError(got));
            ++checked;
            compact += sample.find_first_of("ce") != std::string::npos;
            if (list != &integers || sample.find_first_not_of("0123456789") != std::string::npos) continue;
            const int form = PluralsGettextForm(&whole, std::stoull(sample));
            EXPECT_EQ(PluralsCldrCategory(e, form), category) << name << " whole-number rule at " << sample;
          }
      }
    }
  }
  EXPECT_GT(checked, 10000);
  EXPECT_GT(compact, 50);
  std::printf("%d samples of CLDR %d, %d of them compact\n", checked, kNewest, compact);
}

// Every range CLDR 49's pluralRanges.json lists is the library's; a locale
// without its own takes its language's ("pt_PT" pt's), and a pair of its
// categories that CLDR does not list is `other`.
TEST(CldrData, RangesAreTheNewestVersions) {
  const nlohmann::json j = Json(std::string(PLURALS_CLDR_JSON) + "/" + std::to_string(kNewest) + "/pluralRanges.json");
  const auto& listed = j["supplemental"]["plurals"];
  int count = 0, pairs = 0, unlisted = 0;
  const PluralsCldr* table = PluralsListCldr(PLURALS_CARDINAL, &count);
  for (int i = 0; i < count; ++i) {
    const PluralsCldr* e = &table[i];
    std::string from = e->locale;
    for (char& c : from)
      if (c == '_') c = '-';
    if (from == "in") from = "id";
    if (from == "iw") from = "he";
    if (from == "ji") from = "yi";
    if (!listed.contains(from) && from.find('-') != std::string::npos) from = from.substr(0, from.find('-'));
    const unsigned set = PluralsCldrCategories(e);
    for (int a = 0; a < PLURALS_CATEGORY_COUNT; ++a)
      for (int b = 0; b < PLURALS_CATEGORY_COUNT; ++b) {
        if (!(set >> a & 1) || !(set >> b & 1)) {
          EXPECT_EQ(PluralsCldrRange(e, a, b), -1) << e->locale;
          continue;
        }
        const std::string key = std::string("pluralRange-start-") + PluralsCategoryName(a) + "-end-" + PluralsCategoryName(b);
        std::string want = "other";
        if (listed.contains(from) && listed[from].contains(key)) {
          want = listed[from][key].get<std::string>();
          ++pairs;
        } else {
          ++unlisted;
        }
        const int got = PluralsCldrRange(e, a, b);
        ASSERT_GE(got, 0) << e->locale << " " << key;
        EXPECT_EQ(PluralsCategoryName(got), want) << e->locale << " " << key;
      }
  }
  EXPECT_GT(pairs, 300);
  std::printf("%d ranges as CLDR %d lists them, %d pairs it does not list (other)\n", pairs, kNewest, unlisted);
}

struct Oracle {
  std::vector<std::string> numbers, history_numbers;
  struct Rule {
    int version;
    int type;
    std::vector<std::string> locales;
    std::string categories;
  };
  std::vector<Rule> rules;
};

Oracle RunOracle() {
  Oracle o;
  const Outcome run = RunProgram("python3 " + Quoted(PLURALS_CLDR_ORACLE) + " " + Quoted(PLURALS_CLDR_JSON));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "numbers" || what == "hnumbers") {
      std::vector<std::string>& into = what == "numbers" ? o.numbers : o.history_numbers;
      for (std::string n; words >> n;) into.push_back(n);
    } else if (what == "rule") {
      Oracle::Rule r;
      std::string kind;
      words >> r.version >> kind;
      r.type = kind == "ordinal" ? PLURALS_ORDINAL : PLURALS_CARDINAL;
      for (std::string w; words >> w && w != ":";) r.locales.push_back(TableName(w));
      words >> r.categories;
      o.rules.push_back(r);
    }
  }
  return o;
}

const char kLetters[] = "zotfmx";  // zero one two few many other

// The newest rules on the whole list; each earlier version's rule, where
// its text is not the newest's, through PluralsFindCldrVersion: so the
// history says every change in meaning, and no respelling is one.
TEST(CldrData, AgreesWithAnIndependentEvaluation) {
  const Oracle o = RunOracle();
  ASSERT_GT(o.numbers.size(), 2000u);
  ASSERT_GT(o.history_numbers.size(), 100u);
  int newest = 0, older = 0, wrong = 0;
  std::set<std::string> locales_newest;
  for (const Oracle::Rule& r : o.rules) {
    const std::vector<std::string>& numbers = r.version == kNewest ? o.numbers : o.history_numbers;
    ASSERT_EQ(r.categories.size(), numbers.size());
    for (const std::string& locale : r.locales) {
      const PluralsCldr* e = PluralsFindCldrVersion(locale.c_str(), r.type, r.version);
      ASSERT_TRUE(e) << locale << " in CLDR " << r.version;
      if (r.version == kNewest) {
        EXPECT_EQ(e, PluralsFindCldr(locale.c_str(), r.type)) << locale;
        locales_newest.insert(locale + (r.type ? " o" : " c"));
        ++newest;
      } else {
        ++older;
      }
      for (std::size_t k = 0; k < numbers.size(); ++k) {
        size_t at = 0;
        const int got = PluralsCldrSelectText(e, numbers[k].c_str(), numbers[k].size(), &at);
        ASSERT_GE(got, 0) << numbers[k];
        if (kLetters[got] != r.categories[k] && ++wrong <= 10)
          ADD_FAILURE() << locale << (r.type ? " ordinal" : " cardinal") << " of CLDR " << r.version << " at "
                        << numbers[k] << ": the evaluation gives " << r.categories[k] << ", the library "
                        << PluralsCategoryName(got);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // Every cardinal locale of the JSON (the table adds in, iw, ji), and
  // every ordinal one the JSON lists.
  int cardinal = 0;
  PluralsListCldr(PLURALS_CARDINAL, &cardinal);
  const nlohmann::json ordinals = Json(std::string(PLURALS_CLDR_JSON) + "/" + std::to_string(kNewest) + "/ordinals.json");
  EXPECT_EQ(locales_newest.size(), static_cast<std::size_t>(cardinal - 3) + ordinals["supplemental"]["plurals-type-ordinal"].size());
  EXPECT_GT(older, 100);
  std::printf("%d locales and kinds of CLDR %d on %zu numbers, %d earlier rules on %zu\n", newest, kNewest,
              o.numbers.size(), older, o.history_numbers.size());
}

// A locale absent from an earlier version has no entry there.
TEST(CldrData, ALocaleAddedLaterHasNoEarlierRule) {
  const struct {
    const char* locale;
    int added;
  } rows[] = {{"blo", 44}, {"csw", 46}, {"lld", 46}, {"cv", 48}, {"ie", 48}, {"kok", 48}, {"kok_Latn", 48}, {"sgs", 48},
              {"tg", 49}};
  for (const auto& row : rows) {
    EXPECT_EQ(PluralsFindCldrVersion(row.locale, PLURALS_CARDINAL, row.added - 1), nullptr) << row.locale;
    EXPECT_EQ(PluralsFindCldrVersion(row.locale, PLURALS_CARDINAL, row.added),
              PluralsFindCldr(row.locale, PLURALS_CARDINAL))
        << row.locale;
  }
}

}  // namespace
