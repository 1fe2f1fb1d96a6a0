// Compiled selectors: which rules a 200-byte table serves exactly, and that
// the table, where it is built, selects as the rule or header does.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals.h>
#include <plurals/plurals_compiled.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "gettext_info.h"
#include "counts.h"
#include "internal/header_text.h"
#include "internal/record.h"
#include "test_data.h"
#include "oracles/reference_selection.h"
#include "plurals_test.h"

namespace {

PluralsCompiledInfo Info(const PluralsCompiled& c) {
  PluralsCompiledInfo info;
  PluralsCompiledGetInfo(&c, &info);
  return info;
}

// Where the table keeps the form of n, written out here as the header
// documents it.
uint32_t TableIndex(uint32_t n) { return n < 100 ? n : 100 + n % 100; }

const std::vector<uint32_t>& Counts() {
  static const std::vector<uint32_t> counts = EdgeCounts(2000000, 2500);
  return counts;
}

const std::vector<uint32_t>& FewerCounts() {
  static const std::vector<uint32_t> counts = EdgeCounts(20000, 500);
  return counts;
}

// Holds a compiled selector to the plain reference selection of its rule:
// on the counts when exact, and at the count it names when not.
void ExpectServes(const Plurals& p, const std::string& what, const std::vector<uint32_t>& counts = Counts()) {
  PluralsCompiled c;
  const int exact = PluralsCompile(&c, &p);
  const PluralsCompiledInfo info = Info(c);
  ASSERT_EQ(exact, info.exact) << what;
  int wrong = 0;
  for (uint32_t n : counts)
    if (PluralsCompiledForm(&c, n) != ReferenceGetForm(p, n) && ++wrong <= 3)
      ADD_FAILURE() << what << ": n = " << n << ", compiled " << PluralsCompiledForm(&c, n) << ", reference "
                    << ReferenceGetForm(p, n) << (exact ? " (table)" : " (rule)");
  if (!exact && info.breaks_at > 0xFFFFFFFFu) {
    // Beyond 32 bits the record reads as its gettext expression does.
    EXPECT_NE(info.form[info.breaks_at % 100 + 100], PluralsCompiledForm(&c, info.breaks_at))
        << what << ": the table does not break at " << info.breaks_at;
  } else if (!exact && info.breaks_at != 0) {
    EXPECT_NE(info.form[TableIndex(info.breaks_at)], ReferenceGetForm(p, info.breaks_at))
        << what << ": the table does not break at " << info.breaks_at;
  }
}

struct TableCase {
  const char* cfg;
  bool exact;
};

const TableCase kTableCases[] = {
    {"1; 2 4 10 t", true},
    {"1 1 10 t; 2 4 10 t", true},
    {"1 1 100; 2 2 100; 3 4 100", true},
    {"5 0 100; 1 1 100; 2 2 100", true},
    {"z=1; 1; 1 19 100", true},
    {"1 1 10 t; 1 -1", true},   // Latvian: a range up to the top, from 1
    {"1 1 10; 0 -1", true},     // Macedonian: the catch-all no count takes
    {"1 1 10; 2 2 10; 0 0 20", true},
    {"", true},
    {"0 99", true},
    {"100 -1", true},           // a threshold at 100 itself
    {"2 1", true},              // wraps: every count
    {"0 -1 0 t", true},
    {"1 1 7", false},           // a modulo that does not divide 100
    {"1 1 3; 0 0 10", false},
    {"0 1000", false},          // a range up to 1000
    {"0 100", false},
    {"150 -1", false},
    {"1 1 200", true},               // the table and one exception: n >= 201, n % 200 == 1
    {"z=2; 1; 0 0 1000000", true},   // CLDR's millions: n >= 10^6, n % 10^6 == 0
    {"0 1; 0 0 1000000; 2 9 10", true},
    {"1 1 200; 0 0 300", false},     // two exceptions would be needed
    {"1 1 300; 0 0 7", false},
    {"0 0 1000000; 1 1 1000000", false},
    {"1 1 4294967295", false},       // clamped to n % (2^31 - 1) == 1: 1 and 2^31, no exception
};

TEST(Compiled, WhichRulesATableServes) {
  for (const TableCase& c : kTableCases) {
    Plurals p;
    PluralsReadCfg(&p, c.cfg);
    PluralsCompiled compiled;
    EXPECT_EQ(PluralsCompile(&compiled, &p), c.exact ? 1 : 0) << c.cfg;
    ExpectServes(p, c.cfg);
  }
  PluralsCompiled c;
  Plurals p;
  PluralsReadCfg(&p, "0 1000");
  ASSERT_EQ(PluralsCompile(&c, &p), 0);
  EXPECT_EQ(Info(c).breaks_at, 1001u);
}

// A header no table serves: the selector built from it names the first
// count a table gets wrong, as the record does, whether its rule (once
// searched) serves it (0) or nothing does (-1). CLDR's million header is
// served by the table with its exception (1, nothing breaks).
struct BreakCase {
  const char* header;
  int built;
  uint64_t breaks_at;
};

const BreakCase kBreakCases[] = {
    {"nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", 1, 0},
    {"nplurals=3; plural=n % 1000000 == 0 ? 1 : n % 1000 == 0 ? 2 : 0;", -1, 1000},  // two classes: no one exception
    {"nplurals=2; plural=n > 1000;", 0, 1001},
    {"nplurals=2; plural=n == 150 ? 0 : 1;", 0, 250},  // 150 itself fills the table
    {"nplurals=3; plural=n == 150 ? 0 : n == 1 ? 1 : n == 300 ? 1 : 2;", -1, 250},
};

TEST(Compiled, SelectorsNameWhereATableBreaks) {
  for (const BreakCase& b : kBreakCases) {
    PluralsGettext g;
    ASSERT_GT(PluralsReadGettext(&g, b.header, nullptr), 0) << b.header;
    PluralsGettextInfo info;
    PluralsGettextGetInfo(&g, &info);
    EXPECT_EQ(info.table_breaks_at, b.breaks_at) << b.header;
    EXPECT_EQ(info.covered, 1) << b.header;
    EXPECT_EQ(info.rule_reason, PLURALS_RULE_NOT_SEARCHED) << b.header;
    PluralsGettextFindRule(&g);
    PluralsCompiled c;
    EXPECT_EQ(PluralsCompileGettext(&c, &g), b.built) << b.header;
    EXPECT_EQ(Info(c).breaks_at, b.breaks_at) << b.header;
  }
}

// Every reference rule, every rule of the language table, and records the
// reader would not make.
TEST(Compiled, EveryKnownRuleAndRandomRecords) {
  for (int i = 0; i < kReferenceRules; ++i) {
    Plurals p;
    PluralsReadCfg(&p, cfgs[i]);
    PluralsCompiled c;
    EXPECT_EQ(PluralsCompile(&c, &p), 1) << cfgs[i];
    ExpectServes(p, cfgs[i]);
  }
  int count = 0;
  const PluralsLanguage* table = PluralsListLanguages(&count);
  for (int i = 0; i < count; ++i) {
    Plurals p;
    PluralsReadCfg(&p, table[i].cfg);
    PluralsCompiled c;
    EXPECT_EQ(PluralsCompile(&c, &p), 1) << table[i].code;
    ExpectServes(p, table[i].code);
  }
  std::mt19937 rng(2026);
  const int32_t values[] = {0, 1, 2, 5, 10, 11, 19, 20, 99, 100, 101, -1, 999, 1000};
  const int32_t moduli[] = {0, 0, 10, 100, 20, 7, 3, 1000, 1, 50};
  for (int i = 0; i < 400; ++i) {
    Plurals p{};
    p.count = rng() % 4;
    p.zero_form = static_cast<int32_t>(rng() % 6) - 1;
    for (uint32_t k = 0; k < p.count; ++k)
      p.form[k] = PluralsForm{values[rng() % 14], values[rng() % 14], moduli[rng() % 10], rng() % 3 ? 0 : 't'};
    ExpectServes(p, "random record " + std::to_string(i), FewerCounts());
    if (HasFatalFailure()) return;
  }
}

// Every language through the one path is served by its table, which is
// exact for every 64-bit count: a compiled selector serves it too, beyond
// 2^32 as the expression does.
TEST(Compiled, EveryLanguage) {
  static const std::vector<uint64_t> wide = WideCounts(300);
  for (const PluralsLanguage* lang : AllLanguages()) {
    PluralsGettext g;
    ASSERT_GT(PluralsLanguageRule(lang->code, &g), 0) << lang->code;
    EXPECT_EQ(g.served_by, static_cast<uint32_t>(PLURALS_BY_TABLE)) << lang->code;
    PluralsGettext expression = g;
    plurals_internal::ServeByExpression(expression);
    PluralsCompiled c;
    ASSERT_EQ(PluralsCompileGettext(&c, &g), 1) << lang->code;
    for (uint64_t n : wide)
      if (PluralsCompiledForm(&c, n) != PluralsGettextForm(&expression, n)) {
        ADD_FAILURE() << lang->code << " at " << n << ": compiled " << PluralsCompiledForm(&c, n) << ", expression "
                      << PluralsGettextForm(&expression, n);
        break;
      }
  }
}

// A rule compiled on its own reads beyond 2^32 as its gettext expression
// does (a range without modulo that reaches 2^32 - 1 goes on), table or
// not.
TEST(Compiled, RulesBeyond32Bits) {
  static const std::vector<uint64_t> wide = WideCounts(300);
  for (const TableCase& t : kTableCases) {
    Plurals p;
    PluralsReadCfg(&p, t.cfg);
    PluralsCompiled c;
    PluralsCompile(&c, &p);
    char expression[PLURALS_WRITE_GETTEXT_SIZE];
    ASSERT_GE(PluralsWriteGettext(&p, expression, sizeof expression), 0) << t.cfg;
    PluralsGettext g;
    const std::string header = plurals_internal::Text(p.count + 1, expression);
    ASSERT_GT(PluralsReadGettext(&g, header.c_str(), nullptr), 0) << header;
    plurals_internal::ServeByExpression(g);
    for (uint64_t n : wide)
      if (PluralsCompiledForm(&c, n) != PluralsGettextForm(&g, n)) {
        ADD_FAILURE() << t.cfg << " at " << n << ": compiled " << PluralsCompiledForm(&c, n) << ", " << expression
                      << " " << PluralsGettextForm(&g, n);
        break;
      }
  }
}

// The counts where an exception's test for 32-bit counts (one comparison
// that stands for n >= from and n = from modulo M) can go wrong: on each
// side of every multiple of M plus each residue the rule names; as far
// below each as 2^32 % M, where n - from wraps to a multiple of M (the
// test must still leave it); and around the ends of the 32-bit range.
std::vector<uint64_t> ExceptionCounts(uint64_t modulus, std::vector<uint64_t> residues) {
  std::vector<uint64_t> n;
  residues.push_back(0);
  const uint64_t wrap = (uint64_t{1} << 32) % modulus;
  for (uint64_t k = 0; k <= 5; ++k)
    for (uint64_t r : residues)
      for (uint64_t d = 0; d <= 4; ++d) {
        const uint64_t x = k * modulus + r + d;
        if (x >= 2) n.push_back(x - 2);
        if (x >= 2 + wrap) n.push_back(x - 2 - wrap);
      }
  for (uint64_t d = 0; d <= 300; ++d) n.push_back(4294967295u - d);
  for (uint64_t d = 0; d <= 300; ++d) n.push_back(d);
  return n;
}

// Rules whose table needs its exception, at moduli up to the largest a
// rule text holds (2,147,483,600: two multiples below 2^32), on residue 0
// and on others: the compiled selector gives the rule's form on every
// count where the exception's test could slip.
struct ExceptionCase {
  const char* cfg;
  uint64_t modulus;
  std::vector<uint64_t> residues;
};

TEST(Compiled, TheExceptionTestIn32Bits) {
  const ExceptionCase cases[] = {
      {"1 1 200", 200, {1}},
      {"1 1 300", 300, {1}},
      {"37 37 1000", 1000, {37}},
      {"z=2; 1; 0 0 1000000", 1000000, {1}},
      {"0 1; 0 0 1000000; 2 9 10", 1000000, {2, 9}},
      {"0 0 2147483600", 2147483600u, {}},
      {"1 1 2147483600", 2147483600u, {1}},
      {"99 99 2147483600; 5 5 10", 2147483600u, {5, 99}},
  };
  for (const ExceptionCase& t : cases) {
    Plurals p;
    PluralsReadCfg(&p, t.cfg);
    PluralsCompiled c;
    ASSERT_EQ(PluralsCompile(&c, &p), 1) << t.cfg;
    ASSERT_TRUE(Info(c).excepted) << t.cfg << ": the table needs no exception";
    for (uint64_t n : ExceptionCounts(t.modulus, t.residues)) {
      if (n > 0xFFFFFFFFu) continue;
      const uint32_t m = static_cast<uint32_t>(n);
      ASSERT_EQ(PluralsCompiledForm(&c, n), ReferenceGetForm(p, m)) << t.cfg << " at " << n;
    }
  }
}

// Headers whose exception starts near or beyond 2^32, or whose modulus is
// near 2^32, beside CLDR's: served by the table with its exception, they
// select as the expression does, through PluralsGettextForm and through
// the compiled selector, on 64-bit counts around each multiple.
struct WideExceptionCase {
  const char* header;
  uint64_t modulus;
  std::vector<uint64_t> residues;
};

TEST(Compiled, TheExceptionAroundTwoTo32) {
  const WideExceptionCase cases[] = {
      {"nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", 1000000, {}},
      {"nplurals=3; plural=n == 1 ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", 1000000, {1}},
      {"nplurals=3; plural=n == 1 ? 0 : n >= 4294000000 && n % 1000000 == 0 ? 1 : 2;", 1000000, {1}},
      {"nplurals=3; plural=n == 1 ? 0 : n >= 5000000000 && n % 1000000 == 0 ? 1 : 2;", 1000000, {1}},
      {"nplurals=2; plural=n % 4294967200 == 0 ? 0 : 1;", 4294967200u, {}},
      {"nplurals=2; plural=n % 2147483700 == 3 ? 0 : 1;", 2147483700u, {3}},
  };
  for (const WideExceptionCase& t : cases) {
    PluralsGettext g;
    ASSERT_GT(PluralsReadGettext(&g, t.header, nullptr), 0) << t.header;
    ASSERT_EQ(g.served_by, static_cast<uint32_t>(PLURALS_BY_TABLE)) << t.header;
    PluralsGettext expression = g;
    plurals_internal::ServeByExpression(expression);
    PluralsCompiled c;
    ASSERT_EQ(PluralsCompileGettext(&c, &g), 1) << t.header;
    ASSERT_TRUE(Info(c).excepted) << t.header << ": the table needs no exception";
    std::vector<uint64_t> counts = ExceptionCounts(t.modulus, t.residues);
    for (uint64_t x : {uint64_t{4294000000u}, uint64_t{4295000000u}, uint64_t{5000000000u}, uint64_t{1} << 32})
      for (uint64_t d = 0; d <= 4; ++d) counts.push_back(x + d - 2);
    for (uint64_t n : WideCounts(20)) counts.push_back(n);
    for (uint64_t n : counts) {
      const int want = PluralsGettextForm(&expression, n);
      ASSERT_EQ(PluralsGettextForm(&g, n), want) << t.header << " at " << n;
      ASSERT_EQ(PluralsCompiledForm(&c, n), want) << t.header << " at " << n << " (compiled)";
    }
  }
}

// A header and its rule text build the same exception, whether the record
// keeps it (and the compiled selector takes it from there) or PluralsCompile
// builds it.
TEST(Compiled, TheRecordKeepsTheException) {
  Plurals p;
  PluralsReadCfg(&p, "z=2; 1; 0 0 1000000");
  PluralsCompiled from_rule, from_header;
  ASSERT_EQ(PluralsCompile(&from_rule, &p), 1);
  PluralsGettext g;
  ASSERT_GT(PluralsReadGettext(&g, "nplurals=3; plural=n == 1 ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", nullptr), 0);
  ASSERT_EQ(PluralsCompileGettext(&from_header, &g), 1);
  const PluralsCompiledInfo r = Info(from_rule), h = Info(from_header);
  EXPECT_EQ(std::memcmp(r.form, h.form, sizeof r.form), 0);
  EXPECT_TRUE(r.excepted && h.excepted);
  EXPECT_EQ(r.except_from, h.except_from);
  EXPECT_EQ(r.except_modulus, h.except_modulus);
  EXPECT_EQ(r.except_form, h.except_form);
  EXPECT_EQ(h.except_from, 1000000u);
  EXPECT_EQ(h.except_modulus, 1000000u);
  EXPECT_EQ(h.except_form, 1);
}

// Every real header whose forms repeat every 100 counts is served by its
// table, and the table selects as the expression; the others name a count
// where a table breaks. Four shards, so that ctest runs them side by side.
int RealHeaders(int shard) {
  const auto rows = TsvRows(std::string(PLURALS_DATA) + "/catalog-plural-forms.tsv", 3);
  EXPECT_EQ(rows.size(), 527u);
  int row = 0, tabled = 0;
  for (const std::vector<std::string>& f : rows) {
    if (row++ % 4 != shard) continue;
    const std::string header = plurals_internal::Text(f[1], f[2]);
    PluralsGettext g;
    if (PluralsReadGettext(&g, header.c_str(), nullptr) < 0) continue;
    PluralsGettext expression = g;
    plurals_internal::ServeByExpression(expression);
    if (g.served_by == PLURALS_BY_TABLE) {
      ++tabled;
      for (uint32_t n : Counts())
        if (PluralsGettextForm(&g, n) != PluralsGettextForm(&expression, n)) {
          ADD_FAILURE() << header << " at " << n;
          break;
        }
    } else {
      EXPECT_NE(GettextInfo(g).table_breaks_at, 0u) << header << ": no table, and no count where one breaks";
      const uint32_t n = GettextInfo(g).table_breaks_at;
      EXPECT_NE(PluralsGettextForm(&expression, n), PluralsGettextForm(&expression, 100 + n % 100)) << header;
    }
    PluralsCompiled c;
    const int built = PluralsCompileGettext(&c, &g);
    EXPECT_EQ(built == 1, g.served_by == PLURALS_BY_TABLE) << header;
    // Where no table serves, the selector says where one breaks, as the
    // record does (checked non-zero above).
    if (built != 1) {
      EXPECT_EQ(Info(c).breaks_at, GettextInfo(g).table_breaks_at) << header;
    }
    if (built >= 0) {
      for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{11}, uint64_t{21}, uint64_t{101},
                         uint64_t{111}, uint64_t{1000000}, uint64_t{4294967295u}, uint64_t{1} << 32,
                         uint64_t{4294967296u + 1000000}, uint64_t{5000000000u}, uint64_t{1} << 63, UINT64_MAX,
                         UINT64_MAX - 15})
        EXPECT_EQ(PluralsCompiledForm(&c, n), PluralsGettextForm(&expression, n)) << header << " at " << n;
    }
  }
  return tabled;
}

TEST(Compiled, RealHeadersShard0) { EXPECT_GT(RealHeaders(0), 90); }
TEST(Compiled, RealHeadersShard1) { EXPECT_GT(RealHeaders(1), 90); }
TEST(Compiled, RealHeadersShard2) { EXPECT_GT(RealHeaders(2), 90); }
TEST(Compiled, RealHeadersShard3) { EXPECT_GT(RealHeaders(3), 90); }

}  // namespace
