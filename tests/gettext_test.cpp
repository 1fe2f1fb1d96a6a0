// The language table proven against GNU gettext: each rule must select the
// same form as glibc's ngettext does for a catalog whose Plural-Forms header
// carries the entry's expression, and the table must cover every language
// whose dominant rule in real catalogs the rule text can express.
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "counts.h"
#include "expression_generator.h"
#include "test_data.h"
#include "oracles/gettext_catalog.h"

namespace {

// Languages whose dominant rule the rule text cannot express, and why:
// their expression serves them.
const std::map<std::string, std::string> kInexpressible = {
    {"ar", "6 forms"},
    {"cy", "6 forms"},
    {"ga", "5 forms"},
    {"gd", "form 0 is {1, 11}, no single range"},
    {"he", "form 2 is n%10 == 0 for n > 10 only"},
    {"fil", "form 0 is n%10 in {0..3, 5, 7, 8}, no single range"},
    {"tzm", "form 0 is {0, 1} and 11..99, two ranges for one form"},
};

std::vector<uint32_t> Counts() { return EdgeCounts(100000, 500); }

class Gettext : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    if (std::system("command -v msgfmt >/dev/null 2>&1") != 0) {
      missing_ = "msgfmt is not installed (Debian's gettext package)";
      return;
    }
    char dir_template[] = "/tmp/plurals-gettext-XXXXXX";
    if (!mkdtemp(dir_template)) {
      missing_ = "no temporary directory";
      return;
    }
    dir_ = dir_template;
    if (!UseCatalogLocale()) missing_ = "the C.UTF-8 locale is not available";
  }
  static void TearDownTestSuite() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LANGUAGE");
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  void SetUp() override {
    if (missing_.empty()) return;
    // CI must run this test; elsewhere it may be skipped, visibly.
    if (std::getenv("CI")) FAIL() << missing_;
    GTEST_SKIP() << missing_;
  }

  // A catalog with the given header in a text domain of its own; "" on
  // failure, with a failure recorded.
  static std::string Catalog(int nplurals, const std::string& plural) {
    const std::string domain = "plurals" + std::to_string(next_++);
    if (!MakeCatalog(dir_, domain, nplurals, plural)) {
      ADD_FAILURE() << "msgfmt rejects: " << plural;
      return "";
    }
    return domain;
  }

  // Holds the rule text to the gettext expression on every count.
  static void ExpectSameForms(const char* what, const char* cfg, int nplurals, const std::string& plural) {
    Plurals p;
    ASSERT_EQ(PluralsReadCfg(&p, cfg), nplurals) << what << ": \"" << cfg << '"';
    const std::string domain = Catalog(nplurals, plural);
    ASSERT_FALSE(domain.empty());
    ASSERT_NE(CatalogForm(domain.c_str(), 1), -1) << what << ": the catalog did not load";
    static const std::vector<uint32_t> counts = Counts();
    int wrong = 0;
    for (uint32_t n : counts) {
      const int want = CatalogForm(domain.c_str(), n);
      const int got = PluralsGetForm(&p, n);
      if (got != want && ++wrong <= 3)
        ADD_FAILURE() << what << ": n = " << n << ", gettext " << want << ", \"" << cfg << "\" " << got
                      << "\n  plural=" << plural;
    }
    EXPECT_EQ(wrong, 0) << what;
  }

  // Holds a compiled header to glibc's reading of a catalog with `header`
  // (empty: no Plural-Forms line) and `msgstrs` translations.
  static void ExpectSameAsGlibc(const std::string& what, const PluralsGettext& g, const std::string& header,
                                int msgstrs, const std::vector<uint32_t>& counts) {
    const std::string domain = "plurals" + std::to_string(next_++);
    ASSERT_TRUE(MakeCatalogWithHeader(dir_, domain, header, msgstrs)) << what << ": msgfmt rejects " << header;
    ASSERT_NE(CatalogForm(domain.c_str(), 1), -1) << what << ": the catalog did not load";
    int wrong = 0;
    for (uint32_t n : counts) {
      const int want = CatalogForm(domain.c_str(), n);
      const int got = PluralsGettextForm(&g, n);
      if (got != want && ++wrong <= 3)
        ADD_FAILURE() << what << ": n = " << n << ", glibc " << want << ", engine " << got << "\n  " << header;
    }
    EXPECT_EQ(wrong, 0) << what;
  }

  static std::string missing_;
  static std::string dir_;
  static int next_;
};

std::string Gettext::missing_;
std::string Gettext::dir_;
int Gettext::next_ = 0;

TEST_F(Gettext, EveryEntryAgreesWithItsExpression) {
  int count = 0;
  const PluralsLanguage* table = PluralsListLanguages(&count);
  for (int i = 0; i < count; ++i)
    ExpectSameForms(table[i].code, table[i].cfg, table[i].nplurals, table[i].plural);
  // The languages only an expression serves, through the one path.
  static const std::vector<uint32_t> counts = Counts();
  const PluralsLanguage* only = PluralsListGettextLanguages(&count);
  for (int i = 0; i < count; ++i) {
    PluralsGettext g;
    ASSERT_EQ(PluralsLanguageRule(only[i].code, &g), only[i].nplurals) << only[i].code;
    ExpectSameAsGlibc(only[i].code, g,
                      "nplurals=" + std::to_string(only[i].nplurals) + "; plural=" + only[i].plural + ";",
                      only[i].nplurals, counts);
  }
}

// Every language of the catalogs with a usable rule: found, unless listed
// above as inexpressible, and selecting as glibc does with that rule.
TEST_F(Gettext, CoversTheRulesOfRealCatalogs) {
  const auto rows = TsvRows(std::string(PLURALS_DATA) + "/catalog-languages.tsv", 5);
  ASSERT_FALSE(rows.empty()) << "catalog-languages.tsv";
  int checked = 0;
  std::set<std::string> not_found;
  for (const std::vector<std::string>& f : rows) {
    if (f[3].empty() || f[4].empty()) continue;  // no usable rule in any catalog
    const std::string& lang = f[0];
    const PluralsLanguage* entry = PluralsFindLanguage(lang.c_str());
    const std::string base = lang.substr(0, lang.find_first_of("_.@"));
    if (kInexpressible.count(base)) {
      EXPECT_EQ(entry, nullptr) << lang << " has a rule text, but " << kInexpressible.at(base);
      const PluralsLanguage* any = PluralsFindAnyLanguage(lang.c_str());
      ASSERT_NE(any, nullptr) << lang << ": no entry at all";
      EXPECT_EQ(any->cfg, nullptr) << lang;
      EXPECT_EQ(any->nplurals, std::stoi(f[3])) << lang;
      PluralsGettext g;
      ASSERT_EQ(PluralsLanguageRule(lang.c_str(), &g), any->nplurals) << lang;
      static const std::vector<uint32_t> counts = Counts();
      ExpectSameAsGlibc(lang, g, "nplurals=" + f[3] + "; plural=" + f[4] + ";", any->nplurals, counts);
      ++checked;
      continue;
    }
    if (!entry) {
      ADD_FAILURE() << lang << ": no entry for its rule " << f[4];
      continue;
    }
    EXPECT_EQ(entry->nplurals, std::stoi(f[3])) << lang;
    ExpectSameForms(lang.c_str(), entry->cfg, entry->nplurals, f[4]);
    ++checked;
  }
  EXPECT_GT(checked, 150);
}

// Every real header of the catalog data, read by the engine and by glibc
// from a catalog that carries it: the same form for every count checked,
// and where the engine cannot read a header, glibc's own fallback (n != 1,
// two forms), which the engine's failed reading serves too. Four shards,
// so that ctest runs them side by side.
void EveryRealHeader(int shard) {
  const auto rows = TsvRows(std::string(PLURALS_DATA) + "/catalog-plural-forms.tsv", 3);
  ASSERT_EQ(rows.size(), 527u);
  static const std::vector<uint32_t> counts = Counts();
  int row = 0, checked = 0;
  for (const std::vector<std::string>& f : rows) {
    if (row++ % 4 != shard) continue;
    const bool none = f[1].empty() && f[2].empty();
    const std::string header = none ? "" : "nplurals=" + f[1] + "; plural=" + f[2] + ";";
    PluralsGettext g;
    const int forms = PluralsReadGettext(&g, header.c_str(), nullptr);
    const int msgstrs = forms > 0 ? forms : 2;
    Gettext::ExpectSameAsGlibc(f[0], g, header, msgstrs, counts);
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST_F(Gettext, RealHeadersShard0) { EveryRealHeader(0); }
TEST_F(Gettext, RealHeadersShard1) { EveryRealHeader(1); }
TEST_F(Gettext, RealHeadersShard2) { EveryRealHeader(2); }
TEST_F(Gettext, RealHeadersShard3) { EveryRealHeader(3); }

// Seeded random expressions over the whole grammar, some with a byte
// inserted or deleted: glibc and the engine read the same ones, and select
// alike on each. Expressions that divide by zero at a count checked are
// left out (glibc raises SIGFPE there), and so are those beyond the
// engine's bounds.
void RandomExpressions(uint32_t seed) {
  ExpressionGenerator gen(seed);
  std::mt19937 rng(seed);
  static const std::vector<uint32_t> counts = Counts();
  int compared = 0, refused = 0;
  for (int i = 0; i < 250; ++i) {
    std::string expression = gen.Next();
    if (rng() % 5 == 0) {
      static const char kNoise[] = "()!=<>&|?:;n0 %\r\t";
      const std::size_t at = rng() % (expression.size() + 1);
      if (rng() % 2 && at < expression.size()) expression.erase(at, 1);
      else expression.insert(at, 1, kNoise[rng() % (sizeof kNoise - 1)]);
    }
    const int nplurals = gen.Forms();
    const std::string header = "nplurals=" + std::to_string(nplurals) + "; plural=" + expression + ";";
    PluralsGettext g;
    const int forms = PluralsReadGettext(&g, header.c_str(), nullptr);
    if (forms < 0 && forms != PLURALS_GETTEXT_SYNTAX_ERROR) continue;
    PluralsGettextFacts facts;
    PluralsGettextAnalyze(&g, &facts);
    bool divides = facts.divides_by_zero;
    for (std::size_t i = 0; i < counts.size() && !divides; ++i) {
      int divided = 0;
      PluralsGettextValue(&g, counts[i], &divided);
      divides = divided;
    }
    if (divides) continue;
    refused += forms < 0;
    ++compared;
    Gettext::ExpectSameAsGlibc(expression, g, header, forms > 0 ? forms : 2, counts);
  }
  EXPECT_GT(compared, 150);
  EXPECT_GT(refused, 5);
}

TEST_F(Gettext, RandomExpressionsSeed1) { RandomExpressions(1); }
TEST_F(Gettext, RandomExpressionsSeed2) { RandomExpressions(2); }
TEST_F(Gettext, RandomExpressionsSeed3) { RandomExpressions(3); }
TEST_F(Gettext, RandomExpressionsSeed4) { RandomExpressions(4); }
TEST_F(Gettext, RandomExpressionsSeed5) { RandomExpressions(5); }
TEST_F(Gettext, RandomExpressionsSeed6) { RandomExpressions(6); }
TEST_F(Gettext, RandomExpressionsSeed7) { RandomExpressions(7); }
TEST_F(Gettext, RandomExpressionsSeed8) { RandomExpressions(8); }

}  // namespace
