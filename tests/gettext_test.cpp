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
#include <plurals/plurals_languages.h>

#include "oracles/gettext_catalog.h"

namespace {

// Languages whose dominant rule the rule text cannot express, and why.
const std::map<std::string, std::string> kInexpressible = {
    {"ar", "6 forms"},
    {"cy", "6 forms"},
    {"ga", "5 forms"},
    {"gd", "form 0 is {1, 11}, no single range"},
    {"he", "form 2 is n%10 == 0 for n > 10 only"},
    {"fil", "form 0 is n%10 in {0..3, 5, 7, 8}, no single range"},
    {"tzm", "form 0 is {0, 1} and 11..99, two ranges for one form"},
};

std::vector<uint32_t> Counts() {
  std::vector<uint32_t> n;
  for (uint32_t i = 0; i <= 100000; ++i) n.push_back(i);
  for (uint32_t d = 0; d <= 1000; ++d) {
    n.push_back(2147483648u - 500 + d);
    n.push_back(4294967295u - d);
  }
  return n;
}

class Gettext : public ::testing::Test {
 protected:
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
}

// Every language of the catalogs with a usable rule: found, unless listed
// above as inexpressible, and selecting as glibc does with that rule.
TEST_F(Gettext, CoversTheRulesOfRealCatalogs) {
  std::ifstream in(std::string(PLURALS_TEST_DATA) + "/catalog-languages.tsv");
  ASSERT_TRUE(in) << "catalog-languages.tsv";
  std::string line;
  std::getline(in, line);  // header
  int checked = 0;
  std::set<std::string> not_found;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, '\t');) f.push_back(cell);
    if (f.size() < 5 || f[3].empty()) continue;  // no usable rule in any catalog
    const std::string& lang = f[0];
    const PluralsLanguage* entry = PluralsFindLanguage(lang.c_str());
    const std::string base = lang.substr(0, lang.find_first_of("_.@"));
    if (kInexpressible.count(base)) {
      EXPECT_EQ(entry, nullptr) << lang << " has an entry, but " << kInexpressible.at(base);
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

}  // namespace
