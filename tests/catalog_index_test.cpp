// The catalog runtime from inside: when the index is built, what its build
// costs in probe steps on hand-made files made to be slow, and which
// path the header's plural rule takes. Compiled with the runtime's own
// sources, whose internals a shared library does not export.
#include <plurals/plurals_catalog.h>

#include <gtest/gtest.h>

#include <algorithm>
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

// Opening builds no index (but for a file without a hash table); lookups
// go through the file's table until there are enough of them, hits and
// misses alike: a first miss reads no more of the file than glibc's.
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
  EXPECT_FALSE(plurals_catalog::IndexBuilt(miss.c));
  for (int i = 0; i < 64 + 801 / 8; ++i) EXPECT_STREQ(PluralsCatalogGettext(miss.c, "absent"), "absent");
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
    ASSERT_EQ(plurals_catalog::BuildIndexNow(o.c), 0);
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
        if (idx >= n) break;  // the free slot: glibc misses
        if (idx / 2 == i) {
          expected = (idx % 2 ? "second " : "first ") + std::to_string(i);
          break;
        }
        const uint32_t incr = 1 + h % (slots - 2);
        idx = idx >= slots - incr ? idx - (slots - incr) : idx + incr;
      }
      EXPECT_EQ(PluralsCatalogGettext(o.c, key.c_str()), expected) << key;
    }
  }
}

// A hand-made table naming entries where their keys' probing never looks
// (a free slot first), and two keys at the end of probings of twenty
// taken slots (one found, one past a free slot): each lookup
// finds what glibc's probing finds, before the index, through it the
// first time (which asks the file's table) and after.
TEST(CatalogIndex, FindsWhatTheFilesTableFinds) {
  std::vector<MoEntry> e = {{"", "Content-Type: text/plain; charset=UTF-8\n"}};
  for (int i = 0; i < 40; ++i) e.push_back({"k" + std::to_string(i), "v" + std::to_string(i)});
  const std::string found_far = "found far", lost_far = "lost far";
  e.push_back({found_far, "t found far"});
  e.push_back({lost_far, "t lost far"});
  const uint32_t n = static_cast<uint32_t>(e.size()), slots = 211;  // prime
  std::string mo = WriteMo(e, {false, true, true, slots});
  std::vector<std::string> originals;  // in the file's order (WriteMo sorts)
  for (const MoEntry& m : e) originals.push_back(m.original);
  std::sort(originals.begin(), originals.end());
  auto number = [&](const std::string& key) {  // entry + 1, as a slot names it
    return static_cast<uint32_t>(std::find(originals.begin(), originals.end(), key) - originals.begin()) + 1;
  };
  auto probing = [&](const std::string& key, uint32_t steps) {
    std::vector<uint32_t> at;
    const uint32_t h = MoHash(key), incr = 1 + h % (slots - 2);
    for (uint32_t idx = h % slots; at.size() < steps; idx = idx >= slots - incr ? idx - (slots - incr) : idx + incr)
      at.push_back(idx);
    return at;
  };
  std::vector<uint32_t> t(slots, 0);
  for (int i = 0; i < 40; ++i) {
    const std::string key = "k" + std::to_string(i);
    // Every other key two steps on along its probing, its first slot left free.
    t[probing(key, 3)[i % 2 == 1 ? 2 : 0]] = number(key);
  }
  t[probing("", 1)[0]] = number("");
  // 20 taken slots (naming the header) before each far key's own slot; a
  // free one before the lost key's.
  const std::vector<uint32_t> found_path = probing(found_far, 21), lost_path = probing(lost_far, 22);
  for (int i = 0; i < 20; ++i) t[found_path[i]] = t[lost_path[i]] = number("");
  t[found_path[20]] = number(found_far);
  t[lost_path[20]] = 0;
  t[lost_path[21]] = number(lost_far);
  const uint32_t table = 28 + 16 * n;
  for (uint32_t i = 0; i < slots; ++i) PutWord(mo, table + 4 * i, t[i]);
  // glibc's answer by its own probing.
  auto glibc = [&](const MoEntry& m) {
    for (uint32_t idx : probing(m.original, slots)) {
      if (t[idx] == 0) return m.original;
      if (originals[t[idx] - 1] == m.original) return m.translation;
    }
    return m.original;
  };
  size_t named_but_missed = 0;
  for (const MoEntry& m : e)
    named_but_missed += std::count(t.begin(), t.end(), number(m.original)) > 0 && glibc(m) == m.original;
  ASSERT_GE(named_but_missed, 10u);
  ASSERT_EQ(glibc(e[e.size() - 2]), "t found far");
  ASSERT_EQ(glibc(e.back()), lost_far);
  Opened o(mo);
  ASSERT_NE(o.c, nullptr) << PluralsCatalogErrorText(o.status.error);
  for (int pass = 0; pass < 3; ++pass) {
    if (pass == 1) {
      ASSERT_EQ(plurals_catalog::BuildIndexNow(o.c), 0);
    }
    for (const MoEntry& m : e) {
      if (m.original.empty()) continue;
      EXPECT_EQ(PluralsCatalogGettext(o.c, m.original.c_str()), glibc(m)) << m.original << ", pass " << pass;
    }
  }
}

// A hand-made table whose probings are long (every slot names the
// header: glibc would search a miss forever) builds the index at the
// first such lookup; originals that share bytes far beyond the file's
// size (2,000 entries naming one 8,000-byte original) are never indexed,
// and the file's table answers every lookup as before.
TEST(CatalogIndex, LongProbingsAndOverlappingOriginals) {
  std::vector<MoEntry> e = {{"", "Content-Type: text/plain; charset=UTF-8\n"}};
  for (int i = 0; i < 40; ++i) e.push_back({"k" + std::to_string(i), "v" + std::to_string(i)});
  std::string full = WriteMo(e, {false, true, true, 211});
  const uint32_t n = static_cast<uint32_t>(e.size());
  for (uint32_t i = 0; i < 211; ++i) PutWord(full, 28 + 16 * n + 4 * i, 1);
  // Opened as a file is (OpenMemory refuses a table without a free slot).
  PluralsCatalog* crowded = nullptr;
  PluralsCatalogStatus status{};
  ASSERT_EQ(plurals_catalog::OpenBytes(&crowded, full.data(), full.size(), false, &status), 0);
  EXPECT_FALSE(plurals_catalog::IndexBuilt(crowded));
  EXPECT_STREQ(PluralsCatalogGettext(crowded, "k1"), "k1");  // not named: glibc never finds it
  EXPECT_TRUE(plurals_catalog::IndexBuilt(crowded));
  EXPECT_STREQ(PluralsCatalogGettext(crowded, "k1"), "k1");
  PluralsCatalogClose(crowded);

  std::vector<MoEntry> many = {{"", "Content-Type: text/plain; charset=UTF-8\n"}};
  const std::string long_key(8000, 'h');
  many.push_back({long_key, "found"});
  for (int i = 0; i < 2000; ++i) many.push_back({"k" + std::to_string(i), "v"});
  std::string shared = WriteMo(many);
  const uint32_t m = static_cast<uint32_t>(many.size());
  const uint32_t long_at = static_cast<uint32_t>(shared.find(long_key));
  for (uint32_t i = 2; i < m; ++i) {  // after "" and the long key, as WriteMo sorts them
    PutWord(shared, 28 + 8 * i, 8000);
    PutWord(shared, 28 + 8 * i + 4, long_at);
  }
  PluralsCatalog* c = nullptr;
  ASSERT_EQ(plurals_catalog::OpenBytes(&c, shared.data(), shared.size(), false, &status), 0);
  for (int i = 0; i < 400; ++i) {
    ASSERT_STREQ(PluralsCatalogGettext(c, long_key.c_str()), "found") << i;
    ASSERT_STREQ(PluralsCatalogGettext(c, "absent"), "absent") << i;
  }
  EXPECT_FALSE(plurals_catalog::IndexBuilt(c));
  PluralsCatalogClose(c);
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
  ASSERT_EQ(plurals_catalog::BuildIndexNow(o.c), 0);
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
