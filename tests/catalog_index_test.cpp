// The catalog runtime from inside: when the index is built, what its build
// costs in probe steps on hand-made files made to be slow, and which
// path the header's plural rule takes. Compiled with the runtime's own
// sources, whose internals a shared library does not export.
#include <plurals/plurals_catalog.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/catalog.h"
#include "mo_writer.h"
#include "test_data.h"

namespace {

struct Opened {
  PluralsCatalog* c = nullptr;
  PluralsCatalogStatus status{};
  std::string bytes;
  explicit Opened(std::string b) : bytes(std::move(b)) {
    PluralsCatalogOpenMemory(&c, bytes.data(), bytes.size(), &status);
  }
  ~Opened() { PluralsCatalogClose(c); }
};

// Opening builds no index (but for a file without a hash table); hits go
// through the file's table until there are enough of them, a miss builds
// it at once.
TEST(CatalogIndex, BuiltWhenALookupNeedsIt) {
  std::vector<MoEntry> e = {{"", "Content-Type: text/plain; charset=UTF-8\n"}};
  for (int i = 0; i < 800; ++i) e.push_back({"k" + std::to_string(i), "v" + std::to_string(i)});
  Opened o(WriteMo(e));
  ASSERT_NE(o.c, nullptr);
  EXPECT_FALSE(plurals_catalog::IndexBuilt(o.c));
  EXPECT_STREQ(PluralsCatalogGettext(o.c, "k1"), "v1");
  EXPECT_FALSE(plurals_catalog::IndexBuilt(o.c));
  for (int i = 0; i < 64 + 801 / 8; ++i) EXPECT_STREQ(PluralsCatalogGettext(o.c, "k2"), "v2");
  EXPECT_TRUE(plurals_catalog::IndexBuilt(o.c));
  Opened miss(WriteMo(e));
  EXPECT_STREQ(PluralsCatalogGettext(miss.c, "absent"), "absent");
  EXPECT_TRUE(plurals_catalog::IndexBuilt(miss.c));
  Opened sorted(WriteMo(e, {false, false, true, 0}));
  EXPECT_TRUE(plurals_catalog::IndexBuilt(sorted.c));
}

// A hand-made table naming pairs of equal msgids in one slot after another,
// with a few free slots at its end: glibc's probing for a key walks much
// of the table, and settling each pair by it when building the index took time
// in the square of the file's size. The build now takes probe steps in
// proportion to the entries, and lookups still give glibc's entry of each
// pair (the one its probing meets first).
TEST(CatalogIndex, BuildIsLinearOnPairsOfEqualKeys) {
  for (uint32_t pairs : {2000u, 20000u}) {
    std::vector<MoEntry> e;
    for (uint32_t i = 0; i < pairs; ++i) {
      e.push_back({"key " + std::to_string(i), "first " + std::to_string(i)});
      e.push_back({"key " + std::to_string(i), "second " + std::to_string(i)});
    }
    const uint32_t n = 2 * pairs;
    uint32_t slots = n + 1;  // prime, as msgfmt's (WriteMo lays out its own table first)
    auto prime = [](uint32_t x) {
      for (uint32_t d = 2; d * d <= x; ++d)
        if (x % d == 0) return false;
      return true;
    };
    while (!prime(slots)) ++slots;
    std::string mo = WriteMo(e, {false, true, false, slots});
    const uint32_t table = 28 + 16 * n;
    for (uint32_t i = 0; i < slots; ++i) PutWord(mo, table + 4 * i, i < n ? i + 1 : 0);
    Opened o(mo);
    ASSERT_NE(o.c, nullptr) << PluralsCatalogErrorText(o.status.error);
    EXPECT_STREQ(PluralsCatalogGettext(o.c, "absent"), "absent");  // builds the index
    ASSERT_TRUE(plurals_catalog::IndexBuilt(o.c));
    EXPECT_LE(plurals_catalog::IndexSteps(o.c), 4 * uint64_t{n}) << pairs << " pairs";
    // glibc's answer, by its own probing: the format's hash and step.
    for (uint32_t i = 0; i < pairs; i += pairs / 20) {
      const std::string key = "key " + std::to_string(i);
      uint32_t h = 0;
      for (unsigned char ch : key) {
        const uint32_t t = h * 16 + ch;
        h = (t & 0x0fffffffu) ^ ((t >> 24) & 0xf0u);
      }
      std::string expected = key;
      for (uint32_t idx = h % slots, probes = 0; probes < slots; ++probes) {
        if (idx >= n) break;  // the free slot: glibc misses, the index keeps the first
        if (idx / 2 == i) {
          expected = (idx % 2 ? "second " : "first ") + std::to_string(i);
          break;
        }
        const uint32_t incr = 1 + h % (slots - 2);
        idx = idx >= slots - incr ? idx - (slots - incr) : idx + incr;
      }
      if (expected == key) expected = "first " + std::to_string(i);
      EXPECT_EQ(PluralsCatalogGettext(o.c, key.c_str()), expected) << key;
    }
  }
}

// Keys alike where the sampled hash looks: the build starts again hashing
// every byte, still in steps in proportion to the entries.
TEST(CatalogIndex, BuildIsLinearOnKeysAlikeWhereTheHashSamples) {
  std::vector<MoEntry> e;
  for (int i = 0; i < 20000; ++i) {
    char middle[9];
    std::snprintf(middle, sizeof middle, "%08d", i);
    // 64 bytes, the same at 0, 8, the middle and the end.
    const std::string key = std::string(17, 'a') + middle + std::string(7, 'b') + std::string(16, 'b') +
                            middle + std::string(8, 'c');
    e.push_back({key, "t" + std::to_string(i)});
  }
  Opened o(WriteMo(e));
  ASSERT_NE(o.c, nullptr);
  EXPECT_STREQ(PluralsCatalogGettext(o.c, "absent"), "absent");
  EXPECT_LE(plurals_catalog::IndexSteps(o.c), 16 * uint64_t{20000} + 1024 + 4 * uint64_t{20000});
  EXPECT_EQ(PluralsCatalogGettext(o.c, e[12345].original.c_str()), std::string("t12345"));
}

// Every rule of the real catalogs is served by its known table (the path
// as fast as the engine's compiled selector), not by the expression.
TEST(CatalogPlural, RealRulesTakeTheirKnownTables) {
  size_t rows = 0;
  for (const auto& row : TsvRows(std::string(PLURALS_DATA) + "/catalog-plural-forms.tsv", 3)) {
    if (row.size() < 3 || row[1] == "nplurals" || row[1].empty()) continue;
    Opened o(WriteMo({{"", "Plural-Forms: nplurals=" + row[1] + "; plural=" + row[2] + ";\n"}}));
    ASSERT_NE(o.c, nullptr);
    EXPECT_EQ(o.c->plural_kind, plurals_catalog::kPluralKnown) << row[2];
    ++rows;
  }
  EXPECT_GT(rows, 300u);
  Opened other(WriteMo({{"", "Plural-Forms: nplurals=3; plural=n%7%3;\n"}}));
  EXPECT_EQ(other.c->plural_kind, plurals_catalog::kPluralExpression);
}

}  // namespace
