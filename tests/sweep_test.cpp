// Every one of the 2^32 counts, for a few real headers: the proof of
// equality says the rule found for a header and its form table select as
// the header's expression does for every count, and the compiled
// expression as the expression; this holds all three, and the compiled
// selector built from the header, to hard-coded formulas everywhere. Slow (a
// minute of processor time a header), so it runs only when PLURALS_SWEEP
// is set: CI sets it for one Release build.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals_compiled.h>

#include "gettext_info.h"
#include "internal/record.h"
#include <plurals/plurals_gettext.h>

namespace {

struct Sweep {
  const char* name;
  const char* header;
  int (*formula)(uint32_t);
  uint32_t served_by;
};

int Polish(uint32_t n) { return n == 1 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2; }
int Slovenian(uint32_t n) { return n % 100 == 1 ? 1 : n % 100 == 2 ? 2 : n % 100 == 3 || n % 100 == 4 ? 3 : 0; }
int Million(uint32_t n) { return n == 1 ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2; }
int Arabic(uint32_t n) {
  return n == 0 ? 0 : n == 1 ? 1 : n == 2 ? 2 : n % 100 >= 3 && n % 100 <= 10 ? 3 : n % 100 >= 11 ? 4 : 5;
}

const Sweep kSweeps[] = {
    {"Polish", "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);", Polish,
     PLURALS_BY_TABLE},
    {"Slovenian", "nplurals=4; plural=(n%100==1 ? 1 : n%100==2 ? 2 : n%100==3 || n%100==4 ? 3 : 0);", Slovenian,
     PLURALS_BY_TABLE},
    {"Spanish, CLDR", "nplurals=3; plural=n == 1 ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", Million,
     PLURALS_BY_TABLE},  // with its exception: n >= 10^6, n % 10^6 == 0
    {"Arabic", "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;",
     Arabic, PLURALS_BY_TABLE},
};

void PrintTo(const Sweep& s, std::ostream* os) { *os << s.name; }

class EveryCount : public ::testing::TestWithParam<Sweep> {};

TEST_P(EveryCount, RuleAndExpressionAgreeWithTheFormula) {
  if (!std::getenv("PLURALS_SWEEP")) GTEST_SKIP() << "set PLURALS_SWEEP=1 to check all 2^32 counts";
  const Sweep& s = GetParam();
  PluralsGettext served;
  ASSERT_GT(PluralsReadGettext(&served, s.header, nullptr), 0) << s.header;
  ASSERT_EQ(served.served_by, s.served_by) << s.header;
  PluralsGettextFindRule(&served);
  PluralsGettext expression = served, rule = served;
  plurals_internal::ServeByExpression(expression);
  // The rule proven equal, where there is one; else the expression again.
  plurals_internal::ServeByExpression(rule);
  if (GettextInfo(served).rule_reason == PLURALS_RULE_FOUND) rule.served_by = PLURALS_BY_RULE;
  PluralsCompiled compiled;
  ASSERT_GE(PluralsCompileGettext(&compiled, &served), 0) << s.header;
  const unsigned threads = std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 2;
  std::atomic<uint64_t> first_wrong{UINT64_MAX};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      const uint64_t begin = (uint64_t{1} << 32) * t / threads, end = (uint64_t{1} << 32) * (t + 1) / threads;
      for (uint64_t i = begin; i < end; ++i) {
        const uint32_t n = static_cast<uint32_t>(i);
        const int want = s.formula(n);
        if (PluralsGettextForm(&served, n) != want || PluralsGettextForm(&expression, n) != want ||
            PluralsGettextForm(&rule, n) != want || PluralsCompiledForm(&compiled, n) != want) {
          uint64_t seen = first_wrong.load();
          while (i < seen && !first_wrong.compare_exchange_weak(seen, i)) {
          }
          return;
        }
      }
    });
  for (std::thread& t : pool) t.join();
  EXPECT_EQ(first_wrong.load(), UINT64_MAX) << s.name << ": first wrong count " << first_wrong.load();
}

INSTANTIATE_TEST_SUITE_P(RealHeaders, EveryCount, ::testing::ValuesIn(kSweeps),
                         [](const ::testing::TestParamInfo<Sweep>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c && *c != ','; ++c)
                             if (*c != ' ') name += *c;
                           return name;
                         });

}  // namespace
