// Expected-forms strings, the compact reference of the self-test program.
#include <climits>
#include <cstdint>

#include <gtest/gtest.h>

#include "plurals/plurals_test.h"

namespace {

struct StringCase {
  int row;
  int32_t n;
  int form;
};

const StringCase kStringCases[] = {
    // 32 characters, not a multiple of 10: past the end is the last one.
    {10, 20, 3}, {10, 101, 0}, {10, 111, 3}, {10, 112, 3}, {10, 102, 1}, {10, 104, 2},
    // 41 characters, not a multiple of 10.
    {5, 100, 2}, {5, 119, 1}, {5, 20, 2}, {5, 120, 2}, {5, 21, 2}, {5, 99, 2}, {5, 105, 1},
    // 10 characters: the last one stands for 10 and above.
    {8, 9, 2}, {8, 10, 2}, {8, 3, 1}, {8, 1000000, 2},
    // 40 characters: past the end, read by the last digit.
    {9, 21, 2}, {9, 22, 1}, {9, 112, 2}, {9, 122, 1}, {9, 1000022, 1},
    // Negative numbers are read by their magnitude; INT_MIN has none.
    {9, -22, 1}, {9, -1, 0}, {1, -1, 0}, {9, INT32_MIN, 2}, {10, INT32_MIN, 3},
    // The empty string gives form 0 for every number.
    {0, 0, 0}, {0, 5, 0}, {0, INT32_MAX, 0}, {0, INT32_MIN, 0},
};

TEST(ExpectedForms, KnownPositions) {
  for (const StringCase& c : kStringCases)
    EXPECT_EQ(FormFromString(c.n, expected[c.row]), c.form)
        << "row " << c.row << " (\"" << expected[c.row] << "\"), n = " << c.n;
}

TEST(ExpectedForms, EveryRowMatchesItsFormula) {
  for (int i = 0; i < kReferenceRules; ++i)
    for (int32_t n = 0; n < 100000; ++n)
      ASSERT_EQ(FormFromString(n, expected[i]), funcs[i](static_cast<uint32_t>(n)))
          << "row " << i << " (\"" << expected[i] << "\"), n = " << n;
}

}  // namespace
