// The language table proven against GNU gettext: each rule must select the
// same form as glibc's ngettext does for a catalog whose Plural-Forms header
// carries the entry's expression, and the table must cover every language
// whose dominant rule in real catalogs the rule text can express.
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "counts.h"
#include "expression_generator.h"
#include "internal/header_text.h"
#include "test_data.h"
#include "oracles/gettext_catalog.h"
#include "oracles/gettext_eval.h"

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

// The same with counts beyond 32 bits, where glibc computes in 64 bits.
std::vector<uint64_t> AllCounts() { return EdgeAndWideCounts(100000, 500); }

class Gettext : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    if (std::system("command -v msgfmt >/dev/null 2>&1") != 0) {
      missing_ = "msgfmt is not installed (Debian's gettext package)";
      return;
    }
    std::string dir_template = std::string(TEMP_DIR) + "/plurals-gettext-XXXXXX";
    if (!mkdtemp(&dir_template[0])) {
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
                                int msgstrs, const std::vector<uint64_t>& counts) {
    const std::string domain = "plurals" + std::to_string(next_++);
    ASSERT_TRUE(MakeCatalogWithHeader(dir_, domain, header, msgstrs)) << what << ": msgfmt rejects " << header;
    ASSERT_NE(CatalogForm(domain.c_str(), 1), -1) << what << ": the catalog did not load";
    int wrong = 0;
    for (uint64_t n : counts) {
      const int want = CatalogForm(domain.c_str(), n);
      const int got = PluralsGettextForm(&g, n);
      if (got != want && ++wrong <= 3)
        ADD_FAILURE() << what << ": n = " << n << ", glibc " << want << ", engine " << got << "\n  " << header;
    }
    EXPECT_EQ(wrong, 0) << what;
  }

  static const std::string& Dir() { return dir_; }
  static int NextDomain() { return next_++; }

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
  static const std::vector<uint64_t> counts = AllCounts();
  for (int i = 0; i < count; ++i) {
    ExpectSameForms(table[i].code, table[i].cfg, table[i].nplurals, table[i].plural);
    // Through the one path, with counts beyond 32 bits too.
    PluralsGettext g;
    ASSERT_EQ(PluralsLanguageRule(table[i].code, &g), table[i].nplurals) << table[i].code;
    ExpectSameAsGlibc(table[i].code, g,
                      plurals_internal::Text(table[i].nplurals, table[i].plural),
                      table[i].nplurals, counts);
  }
  // The languages only an expression serves, through the one path.
  const PluralsLanguage* only = PluralsListGettextLanguages(&count);
  for (int i = 0; i < count; ++i) {
    PluralsGettext g;
    ASSERT_EQ(PluralsLanguageRule(only[i].code, &g), only[i].nplurals) << only[i].code;
    ExpectSameAsGlibc(only[i].code, g,
                      plurals_internal::Text(only[i].nplurals, only[i].plural),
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
      static const std::vector<uint64_t> counts = AllCounts();
      ExpectSameAsGlibc(lang, g, plurals_internal::Text(f[3], f[4]), any->nplurals, counts);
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
  static const std::vector<uint64_t> counts = AllCounts();
  int row = 0, checked = 0;
  for (const std::vector<std::string>& f : rows) {
    if (row++ % 4 != shard) continue;
    const bool none = f[1].empty() && f[2].empty();
    const std::string header = none ? "" : plurals_internal::Text(f[1], f[2]);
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

// The forms glibc picks for `counts` from `domain`, computed in a child
// process: glibc raises SIGFPE on a division by zero, and the test must
// survive that. False when the child did not finish.
bool GlibcForms(const std::string& domain, const std::vector<uint32_t>& counts, std::vector<int>& forms) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    for (uint32_t n : counts) {
      const int form = CatalogForm(domain.c_str(), n);
      if (write(fds[1], &form, sizeof form) != sizeof form) _exit(2);
    }
    _exit(0);
  }
  close(fds[1]);
  forms.clear();
  int form = 0;
  while (read(fds[0], &form, sizeof form) == sizeof form) forms.push_back(form);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && forms.size() == counts.size();
}

// What glibc selects when it reads `expression` itself: its value, or 0
// when that is nplurals or more. Division by zero aside (glibc traps).
int ExpressionForm(const std::string& expression, int nplurals, uint32_t n) {
  uint64_t value = 0;
  if (!GettextEval::Evaluate(expression, n, value)) return -1;
  return value < static_cast<uint64_t>(nplurals) ? static_cast<int>(value) : 0;
}

// A header the engine refuses for a bound of its own (length, nesting,
// instructions, a literal beyond 2^64 - 1) is one glibc reads: it selects by
// the expression there, not by its fallback n != 1. So the refusal is this
// library's, never to be worded as gettext's. True when glibc was asked.
bool ExpectGlibcReadsIt(const std::string& what, const std::string& expression, int nplurals,
                        const std::vector<uint32_t>& counts) {
  uint64_t value = 0;
  if (!GettextEval::Evaluate(expression, 0, value)) return false;  // a syntax error lies beyond the bound
  const std::string header = plurals_internal::Text(nplurals, expression);
  const std::string domain = "plurals-bound" + std::to_string(Gettext::NextDomain());
  if (!MakeCatalogWithHeader(Gettext::Dir(), domain, header, nplurals)) {
    ADD_FAILURE() << what << ": msgfmt rejects " << header;
    return false;
  }
  std::vector<int> forms;
  if (!GlibcForms(domain, counts, forms)) return false;  // glibc trapped: it read the expression
  int wrong = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const int want = ExpressionForm(expression, nplurals, counts[i]);
    if (forms[i] != want && ++wrong <= 3)
      ADD_FAILURE() << what << ": n = " << counts[i] << ", glibc " << forms[i] << ", the expression " << want
                    << "\n  " << header;
  }
  EXPECT_EQ(wrong, 0) << what;
  return true;
}

// Seeded random expressions over the whole grammar, some with a byte
// inserted or deleted: glibc and the engine read the same ones, and select
// alike on each; what the engine refuses for a bound of its own, glibc
// reads. Expressions that divide by zero at a count checked are left out
// of the selection comparison (glibc raises SIGFPE there).
void RandomExpressions(uint32_t seed) {
  ExpressionGenerator gen(seed);
  std::mt19937 rng(seed);
  static const std::vector<uint64_t> counts = AllCounts();
  static const std::vector<uint32_t> few = EdgeCounts(200, 20);
  int compared = 0, refused = 0;
  for (int i = 0; i < 250; ++i) {
    std::string expression = gen.Next(rng() % 8 == 0 ? 9 : 5);
    if (rng() % 5 == 0) {
      static const char kNoise[] = "()!=<>&|?:;n0 %\r\t";
      const std::size_t at = rng() % (expression.size() + 1);
      if (rng() % 2 && at < expression.size()) expression.erase(at, 1);
      else expression.insert(at, 1, kNoise[rng() % (sizeof kNoise - 1)]);
    }
    const int nplurals = gen.Forms();
    const std::string header = plurals_internal::Text(nplurals, expression);
    PluralsGettext g;
    const int forms = PluralsReadGettext(&g, header.c_str(), nullptr);
    if (forms == PLURALS_GETTEXT_TOO_DEEP || forms == PLURALS_GETTEXT_TOO_COMPLEX ||
        forms == PLURALS_GETTEXT_TOO_LONG || forms == PLURALS_GETTEXT_NUMBER_TOO_LARGE) {
      ExpectGlibcReadsIt(header, expression, nplurals, few);
      ++refused;
      continue;
    }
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

// Each of the engine's own bounds, on a header made to pass it.
TEST_F(Gettext, OwnBoundsAreNotGettexts) {
  std::string deep = "n";
  for (int i = 0; i < PLURALS_GETTEXT_MAX_DEPTH + 2; ++i) deep = "(" + deep + ")";
  std::string complex = "n==1";  // flat: no nesting, one instruction a term and more
  for (int k = 0; k < PLURALS_GETTEXT_MAX_CODE; ++k) complex += " || n%" + std::to_string(k + 7) + "==3";
  const std::string padded = "n != 1" + std::string(PLURALS_GETTEXT_MAX_TEXT, ' ');
  const struct {
    const char* what;
    std::string expression;
    int nplurals, code;
  } kCases[] = {
      {"nesting", "(" + deep + ") % 3", 3, PLURALS_GETTEXT_TOO_DEEP},
      {"instructions", complex, 2, PLURALS_GETTEXT_TOO_COMPLEX},
      {"length", padded, 2, PLURALS_GETTEXT_TOO_LONG},
      {"a literal beyond 2^64 - 1", "n > 18446744073709551617 ? 1 : 0", 2, PLURALS_GETTEXT_NUMBER_TOO_LARGE},
  };
  const std::vector<uint32_t> counts = EdgeCounts(200, 20);
  for (const auto& c : kCases) {
    const std::string header = plurals_internal::Text(c.nplurals, c.expression);
    PluralsGettext g;
    EXPECT_EQ(PluralsReadGettext(&g, header.c_str(), nullptr), c.code) << c.what;
    EXPECT_TRUE(ExpectGlibcReadsIt(c.what, c.expression, c.nplurals, counts)) << c.what << ": glibc trapped";
  }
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
