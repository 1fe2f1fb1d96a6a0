// Form selection: the rule texts' known answers, hand-built records that the
// reader would not produce, and the reference rules over the whole range.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals.h>

#include "counts.h"
#include "oracles/reference_selection.h"
#include "plurals_test.h"

namespace {

struct SelectCase {
  const char* cfg;
  std::vector<uint32_t> numbers;
  int form;
};

const SelectCase kSelectCases[] = {
    {"1; 2 4 10 t", {1}, 0},
    {"1; 2 4 10 t", {2, 3, 4, 22, 23, 24, 122, 1002, 4294967294u}, 1},
    {"1; 2 4 10 t", {0, 5, 11, 12, 13, 14, 21, 25, 101, 112, 113, 114, 4294967295u}, 2},
    {"1", {1}, 0},
    {"1", {0, 2, 11, 4294967295u}, 1},
    {"1 1 10 t", {1, 21, 101, 121}, 0},
    {"1 1 10 t", {0, 11, 111, 2}, 1},
    {"1 1 100; 2 2 100; 3 4 100", {1, 101}, 0},
    {"1 1 100; 2 2 100; 3 4 100", {102}, 1},
    {"1 1 100; 2 2 100; 3 4 100", {103, 104}, 2},
    {"1 1 100; 2 2 100; 3 4 100", {0, 5, 11, 100}, 3},
    {"z=1; 1; 1 19 100", {0, 5, 119}, 1},
    {"1; 1 19 100", {0}, 2},
    // A zero clause naming the catch-all form applies, even over a range.
    {"z=1; 1", {0}, 1},
    {"z=1; 0 1", {0}, 1},
    {"z=1; 0 1", {1}, 0},
    // A zero clause beyond the catch-all form is ignored.
    {"z=5; 1", {0}, 1},
    {"z=5; 0 1", {0}, 0},
    {"z=-1; 0 1", {0}, 0},
    {"z=0", {0}, 0},
    // A reversed range wraps: it takes b >= 10 and b <= 2.
    {"10 2", {0, 1, 2, 10, 11, 4294967295u}, 0},
    {"10 2", {3, 9}, 1},
    // A negative start wraps too: -5..5 takes 0..5 and 2^32-5 and above.
    {"-5 5", {0, 5, 4294967291u, 4294967295u}, 0},
    {"-5 5", {6, 4294967290u}, 1},
    // Latvian-style catch-all through a wrapping range: 1 -1 takes n >= 1.
    {"1 1 10 t; 1 -1", {1, 21}, 0},
    {"1 1 10 t; 1 -1", {2, 11, 4294967295u}, 1},
    {"1 1 10 t; 1 -1", {0}, 2},
    // Any modulo, including a negative one taken as unsigned.
    {"1 1 7", {1, 8, 15}, 0},
    {"1 1 7", {0, 7, 9}, 1},
    {"0 0 -1", {0, 4294967295u}, 0},
    {"0 0 -1", {1}, 1},
    {"", {0, 1, 2, 4294967295u}, 0},
};

// Each row through the engine and through the plain reference: a row the
// reference disagrees with is a wrong row, not a wrong engine.
TEST(Selection, KnownRules) {
  for (const SelectCase& c : kSelectCases) {
    Plurals p;
    PluralsReadCfg(&p, c.cfg);
    for (uint32_t n : c.numbers) {
      EXPECT_EQ(PluralsGetForm(&p, n), c.form) << "rule \"" << c.cfg << "\", n = " << n;
      EXPECT_EQ(ReferenceGetForm(p, n), c.form) << "reference, rule \"" << c.cfg << "\", n = " << n;
    }
  }
}

struct RecordCase {
  const char* what;
  Plurals record;
  std::vector<uint32_t> numbers;
  int form;
};

// Records the reader would not produce.
const RecordCase kRecordCases[] = {
    {"no ranges, no zero rule", Record(0, -1, {}), {0, 7}, 0},
    {"no ranges, zero clause 0", Record(0, 0, {}), {0, 7}, 0},
    // A count above 3 is not the reader's, but selection stays in the record.
    {"count 7, zero form 6", Record(7, 6, {{0, 0, 0, 0}, {0, 0, 0, 0}, {5, 5, 0, 0}}), {0}, 6},
    {"count 7, zero form 6", Record(7, 6, {{0, 0, 0, 0}, {0, 0, 0, 0}, {5, 5, 0, 0}}), {5}, 2},
    {"count 7, zero form 6", Record(7, 6, {{0, 0, 0, 0}, {0, 0, 0, 0}, {5, 5, 0, 0}}), {9}, 7},
    // The teen window is tested on n itself, whatever the modulo; any
    // non-zero flag value sets it.
    {"every b, flag 1", Record(1, -1, {{0, -1, 0, 1}}), {9, 120, 4294967295u}, 0},
    {"every b, flag 1", Record(1, -1, {{0, -1, 0, 1}}), {10, 119, 4294967211u}, 1},
    {"every b, flag -1", Record(1, -1, {{0, -1, 0, -1}}), {12}, 1},
    {"n mod 7 = 3, flag", Record(1, -1, {{3, 3, 7, 't'}}), {3, 24, 101}, 0},
    {"n mod 7 = 3, flag", Record(1, -1, {{3, 3, 7, 't'}}), {10, 17, 4, 115}, 1},
};

TEST(Selection, HandBuiltRecords) {
  for (const RecordCase& c : kRecordCases)
    for (uint32_t n : c.numbers) {
      EXPECT_EQ(PluralsGetForm(&c.record, n), c.form) << c.what << ", n = " << n;
      EXPECT_EQ(ReferenceGetForm(c.record, n), c.form) << "reference, " << c.what << ", n = " << n;
    }
}

// The reference rules, checked wherever the arithmetic could go wrong: a
// long run from 0, both sides of 2^31 and the top of the 32-bit range, and a
// seeded sample of the whole range.
TEST(Selection, ReferenceRulesOverTheWholeRange) {
  std::vector<uint32_t> numbers;
  for (uint32_t n = 0; n <= 2000000; ++n) numbers.push_back(n);
  for (uint32_t d = 0; d <= 5000; ++d) {
    numbers.push_back(2147483648u - 2500 + d);
    numbers.push_back(4294967295u - d);
  }
  std::mt19937 rng(42);
  for (int i = 0; i < 1000000; ++i) numbers.push_back(static_cast<uint32_t>(rng()));

  for (int i = 0; i < kReferenceRules; ++i) {
    Plurals p;
    ASSERT_EQ(PluralsReadCfg(&p, cfgs[i]), nplurals[i]) << cfgs[i];
    int wrong = 0;
    for (uint32_t n : numbers) {
      const int want = funcs[i](n);
      const int got = PluralsGetForm(&p, n);
      if (got != want && ++wrong <= 5)
        ADD_FAILURE() << "rule \"" << cfgs[i] << "\", n = " << n << ": want " << want << ", got "
                      << got;
    }
    EXPECT_EQ(wrong, 0) << "rule \"" << cfgs[i] << "\"";
  }
}

}  // namespace

// The C test checks the same figures from C99.
static_assert(sizeof(PluralsForm) == 16 && sizeof(Plurals) == 56, "record layout");
static_assert(offsetof(Plurals, count) == 48 && offsetof(Plurals, zero_form) == 52, "record layout");
