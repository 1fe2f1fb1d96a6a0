// Every header of header_rows.h as glibc itself reads it: a .mo written
// byte for byte, dcngettext over 0..1000 and larger counts in a child
// process (a trap ends the child, not the test). Needs the C.UTF-8 locale
// (label system).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>

#include "header_rows.h"
#include "oracles/header_catalog.h"

namespace {

using header_rows::kCounts;
using header_rows::Row;
using header_rows::Rows;

std::vector<uint64_t> GlibcCounts() {
  std::vector<uint64_t> counts;
  for (uint64_t n = 0; n <= 1000; ++n) counts.push_back(n);
  for (uint64_t n : {uint64_t{1000000}, uint64_t{2000000}, uint64_t{2147483648u}, uint64_t{4294967295u}})
    counts.push_back(n);
  // Counts beyond 32 bits once the form takes a 64-bit count.
  if (header_rows::kCounts64)
    for (uint64_t n : {uint64_t{4294967296u}, uint64_t{5000000000u}, uint64_t{1000000000000u}, uint64_t{1} << 63,
                       UINT64_MAX})
      counts.push_back(n);
  return counts;
}

TEST(HeaderReaderGlibc, EveryRowAsGlibcReadsIt) {
  if (!header_catalog::UseCatalogLocale()) {
    if (std::getenv("CI")) FAIL() << "the C.UTF-8 locale is missing";
    GTEST_SKIP() << "the C.UTF-8 locale is missing";
  }
  const std::string root = std::string(TEMP_DIR) + "/header_test_catalogs";
  const std::vector<uint64_t> counts = GlibcCounts();
  int index = 0;
  for (const Row& row : Rows()) {
    PluralsGettext g;
    PluralsHeader info;
    PluralsReadHeader(&g, row.header.data(), row.header.size(), &info);
    const std::string domain = "header" + std::to_string(index++);
    const int msgstrs = info.nplurals > 300 ? 300 : info.nplurals < 2 ? 2 : static_cast<int>(info.nplurals);
    ASSERT_TRUE(header_catalog::WriteCatalog(root, domain, row.header, msgstrs)) << row.name;
    const header_catalog::Answer glibc = header_catalog::AskGlibc(domain, counts);
    EXPECT_EQ(glibc.trapped, row.status == PLURALS_HEADER_TRAPS) << row.name;
    if (!glibc.trapped) {
      EXPECT_EQ(glibc.forms.size(), counts.size()) << row.name << ": glibc did not answer";
    }
    for (int form : glibc.forms) ASSERT_GE(form, 0) << row.name << ": glibc did not load the catalog";
    if (!row.like_glibc) {
      // Where this library's bound stops it, glibc still reads the rule.
      ASSERT_FALSE(glibc.forms.empty()) << row.name;
      EXPECT_NE(glibc.forms[0], PluralsGettextForm(&g, 0)) << row.name << ": glibc read it otherwise";
      continue;
    }
    // Every count glibc answered (all, unless it trapped) is answered alike.
    int differences = 0;
    for (std::size_t i = 0; i < glibc.forms.size() && differences < 3; ++i) {
      const int ours = header_rows::FormOf(g, counts[i]);
      if (ours == glibc.forms[i]) continue;
      ++differences;
      ADD_FAILURE() << row.name << ": n = " << counts[i] << " glibc " << glibc.forms[i] << ", here " << ours;
    }
    // And the table's forms are glibc's (or GNU's, where glibc traps).
    std::string from_glibc;
    for (std::size_t k = 0; k < sizeof kCounts / sizeof kCounts[0]; ++k) {
      std::size_t i = 0;
      while (i < counts.size() && counts[i] != kCounts[k]) ++i;
      if (i < glibc.forms.size()) from_glibc += static_cast<char>('0' + glibc.forms[i]);
      else from_glibc += row.forms[k];  // glibc trapped before it: GNU's answer
    }
    EXPECT_EQ(from_glibc, row.forms) << row.name;
  }
}

// The counts where glibc traps on a row's rule: it does, where GNU libintl
// and this library give form 0.
TEST(HeaderReaderGlibc, TrapCountsTrapInGlibc) {
  if (!header_catalog::UseCatalogLocale()) {
    if (std::getenv("CI")) FAIL() << "the C.UTF-8 locale is missing";
    GTEST_SKIP() << "the C.UTF-8 locale is missing";
  }
  const std::string root = std::string(TEMP_DIR) + "/header_test_catalogs";
  int index = 0;
  for (const header_rows::TrapCount& t : header_rows::TrapCounts()) {
    const Row* row = nullptr;
    for (const Row& r : Rows())
      if (std::string(r.name) == t.row) row = &r;
    ASSERT_NE(row, nullptr) << t.row;
    const std::string domain = "header-trap" + std::to_string(index++);
    ASSERT_TRUE(header_catalog::WriteCatalog(root, domain, row->header, 3)) << t.row;
    const header_catalog::Answer before = header_catalog::AskGlibc(domain, {t.count - 1});
    EXPECT_EQ(before.trapped, row->status == PLURALS_HEADER_TRAPS) << t.row << " at " << t.count - 1;
    EXPECT_TRUE(header_catalog::AskGlibc(domain, {t.count}).trapped) << t.row << " at " << t.count;
  }
}

}  // namespace
