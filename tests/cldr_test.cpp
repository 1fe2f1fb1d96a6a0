// The CLDR table: its entries read and agree with themselves, the lookup
// finds locales as the language table's does, and (with ICU) the table is
// what the generator writes today and selects as ICU does.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "counts.h"
#include "run_program.h"
#include "test_data.h"

#ifdef PLURALS_HAVE_ICU
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>
#endif

namespace {

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::stringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(Cldr, EveryEntryReadsAndAgreesWithItself) {
  for (int type : {PLURALS_CARDINAL, PLURALS_ORDINAL}) {
    int count = 0;
    const PluralsCldr* table = PluralsListCldr(type, &count);
    ASSERT_GT(count, 200);
    for (int i = 0; i < count; ++i) {
      const PluralsCldr& e = table[i];
      if (i > 0) {
        EXPECT_LT(std::strcmp(table[i - 1].locale, e.locale), 0) << e.locale;
      }
      EXPECT_EQ(PluralsFindCldr(e.locale, type), &e) << e.locale;
      EXPECT_EQ(static_cast<int>(Words(e.categories).size()), e.nplurals) << e.locale;
      PluralsGettext g;
      const std::string header = "nplurals=" + std::to_string(e.nplurals) + "; plural=" + e.plural + ";";
      ASSERT_EQ(PluralsReadGettext(&g, header.c_str(), nullptr), e.nplurals) << e.locale << ": " << header;
      PluralsGettextFacts facts;
      PluralsGettextAnalyze(&g, &facts);
      EXPECT_EQ(facts.reached[0], (uint32_t{1} << e.nplurals) - 1) << e.locale << ": a form no count reaches";
      if (e.cfg) {
        Plurals p;
        ASSERT_EQ(PluralsReadCfg(&p, e.cfg), e.nplurals) << e.locale;
        PluralsComparison c;
        EXPECT_EQ(PluralsGettextCompare(&g, nullptr, &p, &c), PLURALS_SAME) << e.locale << " differs at " << c.count;
      } else {
        PluralsGettextFindRule(&g);
        EXPECT_NE(g.rule_reason, PLURALS_RULE_FOUND) << e.locale << ": a rule text exists";
      }
    }
  }
}

TEST(Cldr, FindsLocaleNames) {
  struct Case {
    const char* locale;
    int type;
    const char* found;  // nullptr: none
    const char* categories;
  };
  const Case cases[] = {
      {"pl_PL.UTF-8", PLURALS_CARDINAL, "pl", "one few many"},
      {"cs-CZ", PLURALS_CARDINAL, "cs", "one few other"},
      {"pt-PT", PLURALS_CARDINAL, "pt_PT", "one many other"},
      {"pt_BR", PLURALS_CARDINAL, "pt", "one many other"},
      {"en_US", PLURALS_ORDINAL, "en", "one two few other"},
      {"en", PLURALS_CARDINAL, "en", "one other"},
      {"ar_EG", PLURALS_CARDINAL, "ar", "zero one two few many other"},
      {"sr-Latn-RS", PLURALS_CARDINAL, "sr", "one few other"},
      {"ja", PLURALS_CARDINAL, "ja", "other"},
      {"ja", PLURALS_ORDINAL, "ja", "other"},
      {"C", PLURALS_CARDINAL, nullptr, nullptr},
      {"xx_YY", PLURALS_ORDINAL, nullptr, nullptr},
      {nullptr, PLURALS_CARDINAL, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const PluralsCldr* e = PluralsFindCldr(c.locale, c.type);
    const std::string name = c.locale ? c.locale : "(null)";
    if (!c.found) {
      EXPECT_EQ(e, nullptr) << name;
      continue;
    }
    ASSERT_NE(e, nullptr) << name;
    EXPECT_STREQ(e->locale, c.found) << name;
    EXPECT_STREQ(e->categories, c.categories) << name;
  }
  EXPECT_STREQ(PluralsFindCldr("cs", PLURALS_CARDINAL)->fraction_only, "many");
  EXPECT_STREQ(PluralsFindCldr("pl", PLURALS_CARDINAL)->fraction_only, "other");
  PluralsGettext g;
  EXPECT_EQ(PluralsCldrRule("xx", PLURALS_CARDINAL, &g), 0);
  ASSERT_EQ(PluralsCldrRule("is_IS", PLURALS_CARDINAL, &g), 2);
  EXPECT_EQ(PluralsGettextForm(&g, 21), 0);  // CLDR: 21 is singular in Icelandic
  ASSERT_EQ(PluralsCldrRule("en", PLURALS_ORDINAL, &g), 4);
  const int want[] = {3, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 1, 2};
  for (uint32_t n = 0; n < 24; ++n) EXPECT_EQ(PluralsGettextForm(&g, n), want[n]) << n;
  EXPECT_EQ(PluralsGettextForm(&g, 111), 3);
  EXPECT_EQ(PluralsGettextForm(&g, 112), 3);
  EXPECT_EQ(PluralsGettextForm(&g, 122), 1);
}

#ifdef PLURALS_HAVE_ICU

// The committed table is what the generator writes from this ICU, when its
// CLDR data is the table's version; for another version only behaviour is
// compared (below).
TEST(CldrIcu, RegeneratingChangesNothing) {
  UErrorCode status = U_ZERO_ERROR;
  UVersionInfo v;
  ulocdata_getCLDRVersion(v, &status);
  ASSERT_TRUE(U_SUCCESS(status));
  const std::string installed = std::to_string(v[0]) + "." + std::to_string(v[1]);
  if (installed != PluralsCldrVersion())
    GTEST_SKIP() << "ICU carries CLDR " << installed << ", the table CLDR " << PluralsCldrVersion()
                 << ": only behaviour is compared";
  const Outcome run = RunProgram(Quoted(PLURALS_CLDR_GEN));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(run.out == Slurp(PLURALS_CLDR_DATA)) << "generated/cldr_data.cpp differs from what plurals-cldr-gen "
                                                      "writes: regenerate it";
}

// Every entry selects as ICU's select does, on 0..1,000,000 and near 2^31
// and 2^32, its forms named as its categories say. Entries with the same
// ICU rules are compared once.
void SelectsAsIcuDoes(int type) {
  const std::vector<uint32_t> counts = EdgeCounts(1000000, 1000);
  std::map<std::string, std::string> checked;  // ICU's rules -> what we gave
  int count = 0;
  const PluralsCldr* table = PluralsListCldr(type, &count);
  for (int i = 0; i < count; ++i) {
    const PluralsCldr& e = table[i];
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(
        icu::Locale(e.locale), type == PLURALS_ORDINAL ? UPLURAL_TYPE_ORDINAL : UPLURAL_TYPE_CARDINAL, status));
    ASSERT_TRUE(U_SUCCESS(status)) << e.locale;
    std::string text;
    rules->getRules().toUTF8String(text);
    const std::string ours = std::string(e.plural) + "|" + e.categories;
    auto [it, fresh] = checked.emplace(text, ours);
    if (!fresh) {
      EXPECT_EQ(it->second, ours) << e.locale << ": the same ICU rules, another entry";
      continue;
    }
    PluralsGettext g;
    ASSERT_EQ(PluralsCldrRule(e.locale, type, &g), e.nplurals) << e.locale;
    const std::vector<std::string> names = Words(e.categories);
    int wrong = 0;
    for (uint32_t n : counts) {
      std::string keyword;
      rules->select(static_cast<double>(n)).toUTF8String(keyword);
      const int form = PluralsGettextForm(&g, n);
      if (names[static_cast<std::size_t>(form)] != keyword && ++wrong <= 3)
        ADD_FAILURE() << e.locale << (type ? " ordinal" : " cardinal") << ": n = " << n << ", ICU " << keyword
                      << ", table " << names[static_cast<std::size_t>(form)];
    }
    EXPECT_EQ(wrong, 0) << e.locale;
  }
  EXPECT_GT(checked.size(), 15u);
}

TEST(CldrIcu, EveryCardinalSelectsAsIcuDoes) { SelectsAsIcuDoes(PLURALS_CARDINAL); }
TEST(CldrIcu, EveryOrdinalSelectsAsIcuDoes) { SelectsAsIcuDoes(PLURALS_ORDINAL); }

#else

TEST(CldrIcu, NeedsIcu) {
  if (std::getenv("CI")) FAIL() << "ICU is not installed (Debian's libicu-dev)";
  GTEST_SKIP() << "ICU is not installed (Debian's libicu-dev): the table is not held to ICU";
}

#endif

}  // namespace

namespace {

// The README's table of languages whose catalogs' rule differs from CLDR's
// cardinal rule, as the code says it should read.
std::vector<std::string> DifferenceRows() {
  std::vector<std::string> rows;
  for (const PluralsLanguage* lang : AllLanguages()) {
    const PluralsCldr* cldr = PluralsFindCldr(lang->code, PLURALS_CARDINAL);
    if (!cldr) continue;
    static PluralsGettext ours, theirs;
    PluralsLanguageRule(lang->code, &ours);
    PluralsCldrRule(lang->code, PLURALS_CARDINAL, &theirs);
    PluralsComparison c;
    const int verdict = PluralsGettextCompare(&ours, &theirs, nullptr, &c);
    if (verdict == PLURALS_SAME) continue;
    const std::vector<std::string> names = Words(cldr->categories);
    std::string row = std::string("| ") + lang->code + " | " + std::to_string(lang->nplurals) + ": " +
                      (lang->cfg ? "`\"" + std::string(lang->cfg) + "\"`" : std::string("an expression")) + " | " +
                      std::to_string(cldr->nplurals) + ": " + cldr->categories + " | ";
    if (verdict == PLURALS_RENUMBERED)
      row += "none: the same split, numbered otherwise |";
    else
      row += "n = " + std::to_string(c.count) + ": form " + std::to_string(c.form_a) + ", CLDR " +
             names[static_cast<std::size_t>(c.form_b)] + " |";
    rows.push_back(row);
  }
  return rows;
}

TEST(Cldr, ReadmeTableOfDifferencesMatchesTheCode) {
  std::ifstream in(PLURALS_README);
  ASSERT_TRUE(in) << PLURALS_README;
  std::vector<std::string> readme;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "<!-- cldr:begin -->") inside = true;
    if (line == "<!-- cldr:end -->") inside = false;
    if (inside && line.rfind("| ", 0) == 0 && line.rfind("| Language", 0) != 0) readme.push_back(line);
  }
  const std::vector<std::string> code = DifferenceRows();
  EXPECT_EQ(readme, code);
  if (std::getenv("PLURALS_PRINT_ROWS"))
    for (const std::string& row : code) std::printf("%s\n", row.c_str());
}

}  // namespace
