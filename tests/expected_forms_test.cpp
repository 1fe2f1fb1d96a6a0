// Expected-forms strings, the compact reference of the self-test program.
#include <climits>
#include <cstdint>

#include <gtest/gtest.h>

#include "plurals_test.h"

namespace {

struct StringCase {
  ReferenceRow row;
  int32_t n;
  int form;
};

const StringCase kStringCases[] = {
    // 32 characters, not a multiple of 10: past the end is the last one.
    {kRowHundreds, 20, 3}, {kRowHundreds, 101, 0}, {kRowHundreds, 111, 3}, {kRowHundreds, 112, 3},
    {kRowHundreds, 102, 1}, {kRowHundreds, 104, 2},
    // 41 characters, not a multiple of 10.
    {kRowRomanian, 100, 2}, {kRowRomanian, 119, 1}, {kRowRomanian, 20, 2}, {kRowRomanian, 120, 2},
    {kRowRomanian, 21, 2}, {kRowRomanian, 99, 2}, {kRowRomanian, 105, 1},
    // 10 characters: the last one stands for 10 and above.
    {kRowCzech, 9, 2}, {kRowCzech, 10, 2}, {kRowCzech, 3, 1}, {kRowCzech, 1000000, 2},
    // 40 characters: past the end, read by the last digit.
    {kRowPolish, 21, 2}, {kRowPolish, 22, 1}, {kRowPolish, 112, 2}, {kRowPolish, 122, 1},
    {kRowPolish, 1000022, 1},
    // Negative numbers are read by their magnitude; INT_MIN has none.
    {kRowPolish, -22, 1}, {kRowPolish, -1, 0}, {kRowEnglish, -1, 0}, {kRowPolish, INT32_MIN, 2},
    {kRowHundreds, INT32_MIN, 3},
    // The empty string gives form 0 for every number.
    {kRowOneForm, 0, 0}, {kRowOneForm, 5, 0}, {kRowOneForm, INT32_MAX, 0}, {kRowOneForm, INT32_MIN, 0},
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
