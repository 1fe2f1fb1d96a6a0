// How the counts split between two rules, exactly: PluralsGettextOverlap
// held to counts worked out by hand over all 2^32 counts.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals_gettext.h>

#include "gettext_info.h"

namespace {

constexpr uint64_t kAll = uint64_t{1} << 32;

// How many counts below 2^32 are r modulo m (r < m).
uint64_t Residues(uint64_t r, uint64_t m) { return (kAll - r + m - 1) / m; }

// Polish: one for 1, few for n % 10 in 2..4 but not n % 100 in 12..14.
uint64_t PolishFew() {
  uint64_t total = 0;
  for (uint64_t r = 0; r < 100; ++r)
    if (r % 10 >= 2 && r % 10 <= 4 && (r < 12 || r > 14)) total += Residues(r, 100);
  return total;
}

struct OverlapCase {
  const char* name;
  const char* a;
  const char* b;
  std::vector<uint64_t> overlap;  // a.nplurals rows of b.nplurals
};

const OverlapCase kCases[] = {
    {"English to itself", "nplurals=2; plural=n != 1;", "nplurals=2; plural=(n==1) ? 0 : 1;", {1, 0, 0, kAll - 1}},
    {"English to Polish", "nplurals=2; plural=n != 1;",
     "nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;",
     {1, 0, 0, 0, PolishFew(), kAll - 1 - PolishFew()}},
    {"French 2 to CLDR 3", "nplurals=2; plural=n > 1;",
     "nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;",
     {2, 0, 0, 0, kAll / 1000000, kAll - 2 - kAll / 1000000}},
    {"Slovenian renumbered", "nplurals=4; plural=n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3;",
     "nplurals=4; plural=n%100==1 ? 1 : n%100==2 ? 2 : n%100==3 || n%100==4 ? 3 : 0;",
     {0, Residues(1, 100), 0, 0,  //
      0, 0, Residues(2, 100), 0,  //
      0, 0, 0, Residues(3, 100) + Residues(4, 100),
      kAll - Residues(1, 100) - Residues(2, 100) - Residues(3, 100) - Residues(4, 100), 0, 0, 0}},
};

TEST(GettextOverlap, ExactCounts) {
  for (const OverlapCase& c : kCases) {
    PluralsGettext a, b;
    ASSERT_GT(PluralsReadGettext(&a, c.a, nullptr), 0) << c.name;
    ASSERT_GT(PluralsReadGettext(&b, c.b, nullptr), 0) << c.name;
    std::vector<uint64_t> got(a.nplurals * b.nplurals, 7);
    EXPECT_EQ(PluralsGettextOverlap(&a, &b, got.data(), got.size()), 1) << c.name;
    EXPECT_EQ(got, c.overlap) << c.name;
    uint64_t sum = 0;
    for (uint64_t v : got) sum += v;
    EXPECT_EQ(sum, kAll) << c.name;
    EXPECT_EQ(PluralsGettextOverlap(&a, &b, got.data(), got.size() - 1), -1) << c.name;
  }
}

// Where the proof does not reach, the table says which pairs occur and
// the result says it is not exact.
TEST(GettextOverlap, UnprovenSaysSo) {
  PluralsGettext a, b;
  ASSERT_GT(PluralsReadGettext(&a, "nplurals=2; plural=n*n%7 != 1;", nullptr), 0);
  ASSERT_GT(PluralsReadGettext(&b, "nplurals=2; plural=n != 1;", nullptr), 0);
  if (GettextInfo(a).covered) GTEST_SKIP() << "the proof covers n*n";
  uint64_t got[4];
  EXPECT_EQ(PluralsGettextOverlap(&a, &b, got, 4), 0);
  EXPECT_GT(got[1 * 2 + 1], 0u);
  EXPECT_GT(got[0 * 2 + 1], 0u);
}

}  // namespace
