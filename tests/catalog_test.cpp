// The catalog runtime on catalogs written byte by byte: lookups with
// gettext's semantics in every lookup mode and byte order, the header's
// rule, hostile files, files that are not files, and the locale search.
#include <plurals/plurals_catalog.h>
#include <plurals/plurals_catalog.hpp>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "mo_writer.h"

namespace {

using namespace std::string_literals;

// Three forms: 1 gives form 0, 22 gives form 1 (22%10 is 2 and 22%100 is at least 20), and 112
// gives form 2, because 112%100 is 12.
const char kPolishHeader[] =
    "Content-Type: text/plain; charset=UTF-8\n"
    "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n";

// The s suffix keeps the NULs inside a literal, which separate msgid from msgid_plural and one
// form from the next; a plain literal would end at the first. Tests below rely on there being
// eight entries and on "Open" having index 1, both in this order and when sorted by bytes.
std::vector<MoEntry> Polish() {
  return {{"", kPolishHeader},
          {"Open", "Otwórz"},
          {"file\0files"s, "plik\0pliki\0plików"s},
          {"menu\4Open", "Otwórz menu"},
          {"menu\4file\0files"s, "m-plik\0m-pliki\0m-plików"s},
          {"short\0shorts"s, "krótki"s},  // one form of three
          {"Zebra", "Zebra-pl"},
          {"apple", "jabłko"}};
}

// Opens a catalog over bytes that it holds itself. Lookups return pointers into those bytes, so a
// result is good only while the Opened lives. The destructor closes the catalog before the members
// go; after a failed open c is null, and closing that is fine.
struct Opened {
  PluralsCatalog* c = nullptr;
  PluralsCatalogStatus status{};
  std::string bytes;
  explicit Opened(std::string b) : bytes(std::move(b)) {
    // The pointer is taken from the member, because b has already been moved from here.
    PluralsCatalogOpenMemory(&c, bytes.data(), bytes.size(), &status);
  }
  ~Opened() { PluralsCatalogClose(c); }
};

// One way of writing the same entries, with the lookup method the runtime is expected to choose
// for it.
struct Mode {
  const char* name;
  MoOptions options;
  int lookup;
};

// The braces give byte order, hash table, sorting and hash table size, in that order. A hash table
// is used whenever there is one, even over unsorted strings; without it the order of the strings
// decides between searching them as they are and building an index.
const Mode kModes[] = {
    {"hash", {false, true, true, 0}, PLURALS_CATALOG_BY_HASH},
    {"hash, big-endian", {true, true, true, 0}, PLURALS_CATALOG_BY_HASH},
    {"sorted, no hash", {false, false, true, 0}, PLURALS_CATALOG_BY_SORTED},
    {"sorted, no hash, big-endian", {true, false, true, 0}, PLURALS_CATALOG_BY_SORTED},
    {"unsorted, no hash", {false, false, false, 0}, PLURALS_CATALOG_BY_INDEX},
    {"hash, unsorted", {false, true, false, 0}, PLURALS_CATALOG_BY_HASH},
};

// Every lookup, the same in every mode.
TEST(CatalogLookup, GettextSemanticsInEveryMode) {
  // A null context means a lookup without context, which differs from the empty context "".
  struct Row {
    const char* context;
    const char* msgid;
    const char* plural;  // NULL: a singular lookup
    uint64_t n;
    const char* expected;
  };
  // Counts are chosen to show the rule at work: 22 ends in 2 and takes form 1, while 112 also ends
  // in 2 but falls in the 12..14 exception and takes form 2. 4294967297 is 2^32 + 1, so a count
  // cut to 32 bits would become 1 and wrongly give the singular "gone".
  const Row rows[] = {
      {nullptr, "Open", nullptr, 0, "Otwórz"},
      {nullptr, "apple", nullptr, 0, "jabłko"},
      {nullptr, "Zebra", nullptr, 0, "Zebra-pl"},
      {nullptr, "Ope", nullptr, 0, "Ope"},            // a prefix is a miss
      {nullptr, "Openx", nullptr, 0, "Openx"},        // so is a longer key
      {nullptr, "", nullptr, 0, kPolishHeader},       // "" gives the header, as glibc
      {nullptr, "file", nullptr, 0, "plik"},          // a plural entry's first form
      {nullptr, "file", "files", 1, "plik"},
      {nullptr, "file", "files", 2, "pliki"},
      {nullptr, "file", "files", 5, "plików"},
      {nullptr, "file", "files", 22, "pliki"},
      {nullptr, "file", "files", 112, "plików"},
      {nullptr, "file", "whatever", 3, "pliki"},      // found by msgid alone
      {nullptr, "files", "x", 3, "x"},                // msgid_plural is no key
      {nullptr, "short", "shorts", 5, "krótki"},      // beyond its forms: the first
      {nullptr, "Open", "Opens", 5, "Otwórz"},        // a singular entry, form 2: the first
      {nullptr, "gone", "gones", 1, "gone"},          // misses: msgid when n == 1
      {nullptr, "gone", "gones", 0, "gones"},
      {nullptr, "gone", "gones", 2, "gones"},
      {nullptr, "gone", "gones", 4294967297ull, "gones"},
      {"menu", "Open", nullptr, 0, "Otwórz menu"},
      {"menu", "file", "files", 3, "m-pliki"},
      {"menu", "Zebra", nullptr, 0, "Zebra"},         // not in this context
      {"men", "Open", nullptr, 0, "Open"},
      {"", "Open", nullptr, 0, "Open"},               // an empty context is a context
      {"menu", "gone", "gones", 1, "gone"},
  };
  for (const Mode& mode : kModes) {
    Opened o(WriteMo(Polish(), mode.options));
    // This stops the test on failure, since the checks below read the catalog's info.
    ASSERT_NE(o.c, nullptr) << mode.name << ": " << PluralsCatalogErrorText(o.status.error);
    PluralsCatalogInfo info;
    PluralsCatalogGetInfo(o.c, &info);
    EXPECT_EQ(info.lookup, mode.lookup) << mode.name;
    EXPECT_EQ(info.big_endian, mode.options.big_endian ? 1 : 0) << mode.name;
    // The header entry counts as a message, so the seven real ones make eight.
    EXPECT_EQ(info.messages, 8u) << mode.name;
    EXPECT_EQ(info.plural.status, PLURALS_HEADER_READ) << mode.name;
    EXPECT_EQ(info.nplurals, 3u) << mode.name;
    EXPECT_EQ(std::string(info.charset, info.charset_length), "UTF-8") << mode.name;
    for (const Row& r : rows) {
      // The two null tests pick one of the four lookup functions, so a single table drives them
      // all.
      const char* got =
          r.context ? (r.plural ? PluralsCatalogNpgettext(o.c, r.context, r.msgid, r.plural, r.n)
                                : PluralsCatalogPgettext(o.c, r.context, r.msgid))
                    : (r.plural ? PluralsCatalogNgettext(o.c, r.msgid, r.plural, r.n) : PluralsCatalogGettext(o.c, r.msgid));
      EXPECT_STREQ(got, r.expected) << mode.name << ": " << (r.context ? r.context : "-") << " / " << r.msgid
                                    << " / " << (r.plural ? r.plural : "-") << " n=" << r.n;
    }
  }
}

// A miss returns the caller's own pointer, and no catalog misses everything.
TEST(CatalogLookup, MissesReturnTheCallersStrings) {
  // EXPECT_EQ on two char pointers compares addresses, not text, which is the point here: a caller
  // can tell a miss from a translation equal to its msgid.
  Opened o(WriteMo(Polish()));
  const char* id = "not there";
  const char* plural = "not theres";
  EXPECT_EQ(PluralsCatalogGettext(o.c, id), id);
  EXPECT_EQ(PluralsCatalogNgettext(o.c, id, plural, 1), id);
  EXPECT_EQ(PluralsCatalogNgettext(o.c, id, plural, 7), plural);
  EXPECT_EQ(PluralsCatalogGettext(nullptr, id), id);
  EXPECT_EQ(PluralsCatalogNgettext(nullptr, id, plural, 0), plural);
  EXPECT_EQ(PluralsCatalogPgettext(nullptr, "c", id), id);
  // A hit points into the catalog's bytes.
  const char* hit = PluralsCatalogGettext(o.c, "Open");
  // Together the two bounds show that no copy was made, so the string must not be used after the
  // bytes are gone.
  EXPECT_GE(hit, o.bytes.data());
  EXPECT_LT(hit, o.bytes.data() + o.bytes.size());
}

// Several catalogs: the first that has the message serves it, by its own rule.
TEST(CatalogLookup, SeveralCatalogsInOrder) {
  // "Open" is in both catalogs, so it shows the order; "Extra" and "box" are only in the second,
  // so they show the search going on.
  Opened pl(WriteMo(Polish()));
  Opened mod(WriteMo({{"", "Plural-Forms: nplurals=1; plural=0;\n"},
                      {"Open", "Open (mod)"},
                      {"Extra", "Extra (mod)"},
                      {"box\0boxes"s, "pudełka"}}));
  // The null in the middle stands for a catalog that did not open: it is passed over, and mod
  // after it is still reached.
  const PluralsCatalog* both[] = {pl.c, nullptr, mod.c};
  EXPECT_STREQ(PluralsCatalogsGettext(both, 3, "Open"), "Otwórz");
  EXPECT_STREQ(PluralsCatalogsGettext(both, 3, "Extra"), "Extra (mod)");
  EXPECT_STREQ(PluralsCatalogsNgettext(both, 3, "box", "boxes", 5), "pudełka");
  // Count 5 is form 2 by the Polish rule of the catalog that holds "file"; the one-form rule of
  // mod plays no part.
  EXPECT_STREQ(PluralsCatalogsNgettext(both, 3, "file", "files", 5), "plików");
  EXPECT_STREQ(PluralsCatalogsNgettext(both, 3, "none", "nones", 1), "none");
  EXPECT_STREQ(PluralsCatalogsPgettext(both, 3, "menu", "Open"), "Otwórz menu");
  EXPECT_STREQ(PluralsCatalogsGettext(both, 0, "Open"), "Open");
}

// The header's rule: read, absent, or unreadable (glibc's n != 1 then).
TEST(CatalogHeader, PluralFormsReadOrFallBack) {
  // The last three fields are the forms expected for n = 0, 1 and 5, enough to tell the rules
  // apart: n>1 gives 0, 0, 1 and n!=1 gives 1, 0, 1.
  struct Row {
    const char* name;
    const char* header;  // NULL: no header entry
    int how;
    uint32_t nplurals;
    int form_of_0, form_of_1, form_of_5;
  };
  // ABSENT means there was no rule to read, FALLBACK that there was one but it could not be used.
  // Both end with two forms and n != 1, so only the status tells them apart.
  const Row rows[] = {
      {"Polish", kPolishHeader, PLURALS_HEADER_READ, 3, 2, 0, 2},
      {"French", "Plural-Forms: nplurals=2; plural=n>1;\n", PLURALS_HEADER_READ, 2, 0, 0, 1},
      {"one form", "Plural-Forms: nplurals=1; plural=0;\n", PLURALS_HEADER_READ, 1, 0, 0, 0},
      {"no header", nullptr, PLURALS_HEADER_ABSENT, 2, 1, 0, 1},
      {"no Plural-Forms", "Content-Type: text/plain; charset=UTF-8\n", PLURALS_HEADER_ABSENT, 2, 1, 0, 1},
      {"no nplurals", "Plural-Forms: plural=n>1;\n", PLURALS_HEADER_FALLBACK, 2, 1, 0, 1},
      {"syntax error", "Plural-Forms: nplurals=2; plural=n>>1;\n", PLURALS_HEADER_FALLBACK, 2, 1, 0, 1},
      {"CR LF", "Plural-Forms: nplurals=2; plural=n>1\r\n", PLURALS_HEADER_FALLBACK, 2, 1, 0, 1},
      // glibc dies of SIGFPE on every lookup; form 0 here, as GNU libintl.
      {"division by zero", "Plural-Forms: nplurals=2; plural=n/0;\n", PLURALS_HEADER_TRAPS, 2, 0, 0, 0},
  };
  for (const Row& r : rows) {
    // The entry "x" gives the catalog a message even in the row that has no header.
    std::vector<MoEntry> e = {{"x", "y"}};
    if (r.header) e.push_back({"", r.header});
    Opened o(WriteMo(e));
    ASSERT_NE(o.c, nullptr) << r.name;
    PluralsCatalogInfo info;
    PluralsCatalogGetInfo(o.c, &info);
    EXPECT_EQ(info.plural.status, r.how) << r.name;
    EXPECT_EQ(info.nplurals, r.nplurals) << r.name;
    EXPECT_EQ(info.header != nullptr, r.header != nullptr) << r.name;
    // An unreadable rule also reports a negative code and the place in the header where reading
    // stopped, which has to lie inside the header's text.
    if (r.how == PLURALS_HEADER_FALLBACK) {
      EXPECT_LT(info.plural.code, 0) << r.name;
      EXPECT_LT(info.plural.at, info.header_length) << r.name;
    }
    EXPECT_EQ(PluralsCatalogForm(o.c, 0), r.form_of_0) << r.name;
    EXPECT_EQ(PluralsCatalogForm(o.c, 1), r.form_of_1) << r.name;
    EXPECT_EQ(PluralsCatalogForm(o.c, 5), r.form_of_5) << r.name;
  }
}

// Hostile files: each a clear reason at the right byte, never a crash.
TEST(CatalogOpen, BadInputTable) {
  const std::string good = WriteMo(Polish());
  const std::string nohash = WriteMo(Polish(), {false, false, true, 0});
  // The string is taken by value, so each row damages one word of its own copy and good stays
  // whole for the next.
  auto with = [](std::string s, size_t at, uint32_t w) {
    PutWord(s, at, w);
    return s;
  };
  // The header is seven words, 28 bytes: magic at 0, revision at 4, count at 8, originals at 12,
  // translations at 16, hash size at 20 and hash offset at 24. Each string has a length word and
  // then an offset word, so with eight strings the tables start at 28, 92 and 156.
  const uint32_t orig = 28, n = 8, trans = orig + 8 * n, hash = trans + 8 * n;
  // For NOT_TERMINATED and OVERLAPPING an offset of 0 means that the exact byte is not fixed here;
  // the loop then asks only for one above 0.
  struct Row {
    const char* name;
    std::string bytes;
    int error;
    uint64_t offset;
  };
  std::string unterminated = good;
  unterminated.back() = 'x';  // the last string's NUL
  // "Open" stored as the tail of "menu\4Open": strings sharing bytes are
  // harmless, and accepted.
  std::string overlapping = good;
  // This is the offset word of entry 1, "Open". Adding 5 skips "menu" and the separator, and the
  // length of 4 still ends at the same NUL.
  PutWord(overlapping, orig + 8 * 1 + 4, static_cast<uint32_t>(good.find("menu\4Open") + 5));
  // Three keys in three slots leave none free, and a free slot is what ends the probing for an
  // absent key.
  std::string loop = WriteMo({{"a", "1"}, {"b", "2"}, {"c", "3"}}, {false, true, true, 3});
  // Every translation pointing at the header: each read in full would
  // cost the file's size again.
  std::string shared = WriteMo(Polish());
  // The position is looked up before the loop changes the table; the loop then gives every
  // translation the header's length and offset.
  const uint32_t header_at = static_cast<uint32_t>(shared.find("Content-Type"));
  for (uint32_t i = 0; i < n; ++i) {
    PutWord(shared, trans + 8 * i, static_cast<uint32_t>(std::strlen(kPolishHeader)));
    PutWord(shared, trans + 8 * i + 4, header_at);
  }
  std::string shared_more;
  const uint32_t count_many = 2000;  // the header's bytes, two thousand times
  {
    std::vector<MoEntry> many;
    for (uint32_t i = 0; i < count_many; ++i) many.push_back({"k" + std::to_string(i), "v"});
    // One long string among two thousand short ones: the file stays at tens of thousands of bytes,
    // while its table will claim 2001 * 8000, about 16 million.
    many.push_back({"", std::string(8000, 'h')});
    shared_more = WriteMo(many, {false, false, true, 0});
    // The translation table follows the originals: 28 + 8 * 2001 = 16036. The extra 1 is the
    // header entry, and the loop below runs to count_many inclusive for the same reason.
    const uint32_t t = 28 + 8 * (count_many + 1);
    const uint32_t long_at = static_cast<uint32_t>(shared_more.find(std::string(8000, 'h')));
    for (uint32_t i = 0; i <= count_many; ++i) {
      PutWord(shared_more, t + 8 * i, 8000);
      PutWord(shared_more, t + 8 * i + 4, long_at);
    }
  }
  // A table that does not fit is reported at the header word giving its offset (12, 16 or 24), a
  // string that does not fit at its length word. Several values catch sums done in 32 bits: 28 + 8
  // * 0xffffffff would come to 20, 0xfffffff0 + 0x20 to 16, and 4 * 0x40000000 to 0, all seeming
  // to lie inside the file. A length of 3 for "Open" fails because the byte after it is 'n', not a
  // NUL.
  const Row rows[] = {
      {"empty", "", PLURALS_CATALOG_TRUNCATED, 0},
      {"three bytes", good.substr(0, 3), PLURALS_CATALOG_TRUNCATED, 3},
      {"magic only", good.substr(0, 4), PLURALS_CATALOG_TRUNCATED, 4},
      {"cut in the revision", good.substr(0, 6), PLURALS_CATALOG_TRUNCATED, 6},
      {"cut in the count", good.substr(0, 10), PLURALS_CATALOG_TRUNCATED, 10},
      {"cut in the originals' offset", good.substr(0, 14), PLURALS_CATALOG_TRUNCATED, 14},
      {"cut in the translations' offset", good.substr(0, 18), PLURALS_CATALOG_TRUNCATED, 18},
      {"cut in the hash size", good.substr(0, 22), PLURALS_CATALOG_TRUNCATED, 22},
      {"cut in the hash offset", good.substr(0, 26), PLURALS_CATALOG_TRUNCATED, 26},
      {"cut after the header", good.substr(0, 28), PLURALS_CATALOG_TABLE_OUTSIDE, 12},
      {"cut in the strings", good.substr(0, good.size() - 3), PLURALS_CATALOG_STRING_OUTSIDE, trans + 8 * 7},
      {"bad magic", with(good, 0, 0x12345678), PLURALS_CATALOG_BAD_MAGIC, 0},
      {"revision 2.0", with(good, 4, 0x20000), PLURALS_CATALOG_BAD_REVISION, 4},
      {"count beyond the file", with(good, 8, 0x10000000), PLURALS_CATALOG_TABLE_OUTSIDE, 12},
      {"count wrapping 32 bits", with(good, 8, 0xffffffff), PLURALS_CATALOG_TABLE_OUTSIDE, 12},
      {"originals past the end", with(good, 12, 0xfffffff0), PLURALS_CATALOG_TABLE_OUTSIDE, 12},
      {"translations past the end", with(good, 16, static_cast<uint32_t>(good.size())), PLURALS_CATALOG_TABLE_OUTSIDE, 16},
      {"string offset past the end", with(good, orig + 12, 0x7fffffff), PLURALS_CATALOG_STRING_OUTSIDE, orig + 8},
      {"string length past the end", with(good, orig + 8, 0x7fffffff), PLURALS_CATALOG_STRING_OUTSIDE, orig + 8},
      {"offset + length wrapping 32 bits", with(with(good, trans + 8, 0xfffffff0), trans + 12, 0x20),
       PLURALS_CATALOG_STRING_OUTSIDE, trans + 8},
      {"length missing the NUL", with(good, orig + 8, 3), PLURALS_CATALOG_NOT_TERMINATED, 0},
      {"unterminated last string", unterminated, PLURALS_CATALOG_NOT_TERMINATED, good.size() - 1},
      {"hash table past the end", with(good, 24, 0xfffffff0), PLURALS_CATALOG_TABLE_OUTSIDE, 24},
      {"hash size past the end", with(good, 20, 0x40000000), PLURALS_CATALOG_TABLE_OUTSIDE, 24},
      {"hash slot naming no string", with(good, hash, 99), PLURALS_CATALOG_BAD_HASH_ENTRY, hash},
      {"hash table without a free slot", loop, PLURALS_CATALOG_HASH_FULL, 24},
      {"overlapping strings", overlapping, PLURALS_CATALOG_OK, 0},
      {"every translation the header", shared, PLURALS_CATALOG_OK, 0},
      {"strings sharing far more than the file", shared_more, PLURALS_CATALOG_OVERLAPPING, 0},
      {"hash size 2: ignored, as glibc", with(nohash, 20, 2), PLURALS_CATALOG_OK, 0},
  };
  for (const Row& r : rows) {
    // In a buffer of exactly its size, so that an over-read shows.
    std::vector<char> exact(r.bytes.begin(), r.bytes.end());
    // A pointer that is not null beforehand shows that a failed open really sets it to null;
    // starting from null would prove nothing.
    PluralsCatalog* c = reinterpret_cast<PluralsCatalog*>(1);
    PluralsCatalogStatus st{};
    const int got = PluralsCatalogOpenMemory(&c, exact.data(), exact.size(), &st);
    EXPECT_EQ(got, r.error) << r.name << ": " << PluralsCatalogErrorText(got);
    EXPECT_EQ(st.error, r.error) << r.name;
    // These rows leave the offset open, so it is only required to have been set.
    if ((r.error == PLURALS_CATALOG_NOT_TERMINATED || r.error == PLURALS_CATALOG_OVERLAPPING) && r.offset == 0) {
      EXPECT_GT(st.offset, 0u) << r.name;
    } else if (r.error != PLURALS_CATALOG_OK) {
      EXPECT_EQ(st.offset, r.offset) << r.name;
    }
    EXPECT_EQ(c == nullptr, r.error != PLURALS_CATALOG_OK) << r.name;
    EXPECT_STRNE(PluralsCatalogErrorText(r.error), "unknown error") << r.name;
    // Equal size picks out accepted files that were made by patching good. Their "apple" must
    // still be found; the text is not compared, since in one of them every translation is the
    // header.
    if (c && r.bytes.size() == good.size()) {
      EXPECT_STRNE(PluralsCatalogGettext(c, "apple"), "apple") << r.name;
    }
    // This runs for failed rows too, where c is null.
    PluralsCatalogClose(c);
  }
  // Every prefix of a good file: an error or (the whole file) a catalog.
  for (size_t len = 0; len < good.size(); ++len) {
    std::vector<char> exact(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    PluralsCatalog* c = nullptr;
    // The status pointer may be null when the caller wants only the return value, which is
    // negative for every error.
    EXPECT_LT(PluralsCatalogOpenMemory(&c, exact.data(), exact.size(), nullptr), 0) << "prefix " << len;
    EXPECT_EQ(c, nullptr);
  }
}

// A hash table whose steps never reach its free slot: glibc would search
// forever; the lookup ends as a miss.
TEST(CatalogOpen, HashProbingEndsOnEveryTable) {
  // Size 4 (not prime): a key hashing to step 2 visits two slots only.
  std::vector<MoEntry> e = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
  // The probing step is 1 + hash % (size - 2), so with size 4 it is 1 or 2. Step 2 from slot 0
  // goes to slot 2 and back to 0, and never sees a free slot at 1 or 3. Three keys leave one slot
  // free, so the file is accepted and the lookup itself has to stop.
  std::string mo = WriteMo(e, {false, true, true, 4});
  Opened o(mo);
  ASSERT_NE(o.c, nullptr) << PluralsCatalogErrorText(o.status.error);
  for (const char* k : {"a", "b", "c"}) EXPECT_STRNE(PluralsCatalogGettext(o.c, k), k) << k;
  // Many different absent keys are tried so that the various start slots and steps come up. The
  // comparison is by text: a miss gives back the key.
  for (int i = 0; i < 2000; ++i) {
    const std::string k = "key" + std::to_string(i);
    EXPECT_EQ(PluralsCatalogGettext(o.c, k.c_str()), std::string(k)) << k;
  }
}

// Of two equal keys in a hash table, the one glibc's probing reaches
// first; the key's hash carries out of bit 31 at one byte, which glibc's
// hash drops ("second" is what glibc's dcgettext gives for this file,
// whose table WriteMo lays out with MoHash, which keeps that carry: the
// two equal keys land where glibc's probing meets the second first).
TEST(CatalogLookup, EqualKeysAsGlibcsProbingFindsThem) {
  std::vector<MoEntry> e = {{"", "Content-Type: text/plain; charset=UTF-8\n"},
                            {"dwyhybokos", "first"},
                            {"dwyhybokos", "second"}};
  // The strings are left unsorted to keep "first" before "second" in the file, and the table size
  // of 5 decides where the two keys collide. Changing either could change the expected answer.
  Opened o(WriteMo(e, {false, true, false, 5}));
  ASSERT_NE(o.c, nullptr) << PluralsCatalogErrorText(o.status.error);
  EXPECT_STREQ(PluralsCatalogGettext(o.c, "dwyhybokos"), "second");
}

// Keys alike at the start, middle and end, where the index's hash looks
// first (a hostile file): every one is still found, every other key
// missed, in every mode.
TEST(CatalogLookup, KeysAlikeWhereTheIndexLooks) {
  // The number is padded to eight digits so that every key has the same length, 16 + 8 + 16 + 8 +
  // 16 = 64 bytes, and a difference in length cannot tell two keys apart. The buffer's ninth byte
  // is for the NUL.
  auto key = [](int i) {
    char middle[9];
    std::snprintf(middle, sizeof middle, "%08d", i);
    // 64 bytes: 16 fixed, 8 that differ, 16 fixed, 8 that differ, 16 fixed.
    return std::string(16, 'a') + middle + std::string(16, 'b') + middle + std::string(16, 'c');
  };
  std::vector<MoEntry> e = {{"", "Content-Type: text/plain; charset=UTF-8\n"}};
  for (int i = 0; i < 3000; ++i) e.push_back({key(i), "t" + std::to_string(i)});
  for (const Mode& mode : kModes) {
    Opened o(WriteMo(e, mode.options));
    ASSERT_NE(o.c, nullptr) << mode.name << ": " << PluralsCatalogErrorText(o.status.error);
    // Every seventh key is looked up, 429 in each mode, which samples the whole range without
    // trying all 3000.
    for (int i = 0; i < 3000; i += 7) {
      const std::string k = key(i);
      EXPECT_EQ(std::string(PluralsCatalogGettext(o.c, k.c_str())), "t" + std::to_string(i)) << mode.name << " " << i;
    }
    // The stored numbers end at 2999, so 3001 has the same shape but is not there. It is kept in a
    // variable because the check compares pointers: both sides must come from the same string.
    const std::string absent = key(3001);
    EXPECT_EQ(PluralsCatalogGettext(o.c, absent.c_str()), absent.c_str()) << mode.name;
  }
}

// The names are the same on every run, so a test may find what an earlier run left behind.
std::string TempPath(const std::string& name) { return std::string(TEMP_DIR) + "/catalog_test_" + name; }

// Files: mapped and read; directories, devices and FIFOs refused unread.
TEST(CatalogOpen, FilesAndNotFiles) {
  const std::string path = TempPath("pl.mo");
  {
    // The inner block closes the stream, so the bytes are in the file before the catalog is
    // opened.
    std::ofstream out(path, std::ios::binary);
    out << WriteMo(Polish());
  }
  PluralsCatalog* c = nullptr;
  PluralsCatalogStatus st{};
  ASSERT_EQ(PluralsCatalogOpenFile(&c, path.c_str(), &st), 0) << PluralsCatalogErrorText(st.error);
  EXPECT_STREQ(PluralsCatalogNgettext(c, "file", "files", 4), "pliki");
  PluralsCatalogClose(c);

  // A FIFO left by an earlier run would make mkfifo fail, so it is removed first. Nothing ever
  // writes to this one: a plain blocking open for reading would wait forever, and a hang here
  // means the file's type was not checked in time.
  const std::string fifo = TempPath("fifo");
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Row {
    std::string path;
    int error;
  };
  // /dev/zero never ends and TEMP_DIR is a directory; both exist and are refused for their type. A
  // path that does not exist is an IO error instead.
  const Row rows[] = {
      {fifo, PLURALS_CATALOG_NOT_REGULAR},
      {"/dev/zero", PLURALS_CATALOG_NOT_REGULAR},
      {"/dev/null", PLURALS_CATALOG_NOT_REGULAR},
      {TEMP_DIR, PLURALS_CATALOG_NOT_REGULAR},
      {TempPath("missing.mo"), PLURALS_CATALOG_IO},
  };
  for (const Row& r : rows) {
    // Set to a non-null value for each row, so that the null expected after the failure has to
    // come from the call.
    c = reinterpret_cast<PluralsCatalog*>(1);
    EXPECT_EQ(PluralsCatalogOpenFile(&c, r.path.c_str(), &st), r.error) << r.path;
    EXPECT_EQ(c, nullptr) << r.path;
  }
  ::unlink(fifo.c_str());
  // An empty regular file passes the type check but cannot be mapped, as mmap refuses a length of
  // 0. It still has to be reported as too short, like an empty buffer in memory.
  const std::string empty = TempPath("empty.mo");
  { std::ofstream out(empty, std::ios::binary); }
  EXPECT_EQ(PluralsCatalogOpenFile(&c, empty.c_str(), &st), PLURALS_CATALOG_TRUNCATED);
}

// Entries in the file's order, as stored, for tools that list them.
TEST(CatalogEntries, EveryEntryAsStored) {
  Opened o(WriteMo(Polish()));
  PluralsCatalogInfo info;
  PluralsCatalogGetInfo(o.c, &info);
  size_t seen = 0;
  PluralsCatalogMessage m;
  // PluralsCatalogEntry returns 0 past the last entry, which ends the loop; seen then holds the
  // number of entries.
  for (size_t i = 0; PluralsCatalogEntry(o.c, i, &m); ++i, ++seen) {
    PluralsCatalogMessage found;
    // strlen stops at the first NUL, so a plural entry is looked up by its msgid alone:
    // "file\0files" is 10 bytes long and its key is 4. A context stays part of the key.
    ASSERT_EQ(PluralsCatalogFind(o.c, m.original, std::strlen(m.original), &found), 1) << m.original;
    // Equal pointers show that the search reached this very entry, not another with the same text.
    EXPECT_EQ(found.translation, m.translation);
    // The stored length does not count the final NUL, so reading one byte past it is allowed and
    // must give 0.
    EXPECT_EQ(m.original[m.original_length], '\0');
    EXPECT_EQ(m.translation[m.translation_length], '\0');
  }
  EXPECT_EQ(seen, info.messages);
  EXPECT_EQ(PluralsCatalogEntry(o.c, seen, &m), 0);
  EXPECT_EQ(PluralsCatalogFind(o.c, "Open\0x", 6, &m), 0);  // a key with a NUL is no msgid
}

// Lookups from many threads at once on one catalog agree.
TEST(CatalogLookup, ThreadsShareOneCatalog) {
  Opened o(WriteMo(Polish()));
  std::vector<std::thread> threads;
  // Each thread counts in its own element and the vector never grows, so the counting needs no
  // lock. Only the main thread makes test assertions, after the joins.
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (uint64_t n = 0; n < 20000; ++n) {
        const char* s = PluralsCatalogNgettext(o.c, "file", "files", n);
        // The expected form is worked out here in plain C++, apart from the runtime's reading of
        // the header's rule.
        const char* want = n == 1 ? "plik" : (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20)) ? "pliki" : "plików";
        if (std::strcmp(s, want) != 0) ++wrong[static_cast<size_t>(t)];
      }
    });
  for (std::thread& t : threads) t.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
}

// The values are passed as arguments, so the test neither reads nor changes the process's
// environment.
TEST(CatalogLocale, MessagesLocaleAsGettextTakesIt) {
  struct Row {
    const char *language, *lc_all, *lc_messages, *lang, *expected;
  };
  // The first of LC_ALL, LC_MESSAGES and LANG that is neither null nor empty names the locale, or
  // "C" if there is none. C and POSIX are final and give "C"; for another locale a non-empty
  // LANGUAGE takes its place. So "pl:de" with LANG fr_FR.UTF-8 gives "pl:de", but "pl" with LC_ALL
  // C gives "C".
  const Row rows[] = {
      {nullptr, nullptr, nullptr, nullptr, "C"},
      {"pl:de", nullptr, nullptr, nullptr, "C"},  // LANGUAGE is ignored in the C locale
      {"pl:de", nullptr, nullptr, "fr_FR.UTF-8", "pl:de"},
      {"", nullptr, nullptr, "fr_FR.UTF-8", "fr_FR.UTF-8"},
      {nullptr, "de_DE.UTF-8", "pl_PL.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"},
      {nullptr, "", "pl_PL.UTF-8", "fr_FR.UTF-8", "pl_PL.UTF-8"},
      {nullptr, "", "", "fr_FR.UTF-8", "fr_FR.UTF-8"},
      {"pl", "C", nullptr, "fr_FR.UTF-8", "C"},
      {"pl", "POSIX", nullptr, nullptr, "C"},
      {"pl", "C.UTF-8", nullptr, nullptr, "pl"},  // C.UTF-8 is not C
  };
  for (const Row& r : rows)
    EXPECT_STREQ(PluralsMessagesLocaleOf(r.language, r.lc_all, r.lc_messages, r.lang), r.expected)
        << (r.language ? r.language : "-") << " " << (r.lc_all ? r.lc_all : "-") << " "
        << (r.lc_messages ? r.lc_messages : "-") << " " << (r.lang ? r.lang : "-");
}

// Asks for candidate 0, 1, 2 and so on until the length is 0, and keeps just the locale part of
// each path. In "/d/pl/LC_MESSAGES/app.mo", 24 characters, 3 go at the front and 19 at the end,
// leaving "pl".
std::vector<std::string> Paths(const char* locales) {
  std::vector<std::string> out;
  char buf[512];
  for (size_t i = 0;; ++i) {
    const size_t len = PluralsCatalogPath("/d", locales, "app", i, buf, sizeof buf);
    if (len == 0) break;
    // The returned length leaves out the NUL. It would also differ from the text if a path did not
    // fit in the buffer.
    EXPECT_EQ(std::strlen(buf), len);
    out.push_back(std::string(buf).substr(3, len - 3 - std::strlen("/LC_MESSAGES/app.mo")));
  }
  return out;
}

// The order glibc tries (as strace shows it on this system).
TEST(CatalogLocale, CandidatePathsInGettextsOrder) {
  struct Row {
    const char* locales;
    std::vector<std::string> expected;
  };
  // The codeset is tried as written and then normalized (UTF-8 as utf8, 8859-5 as iso88595), and
  // then left out; after that the territory goes, and the modifier last. The long Portuguese name
  // thus gives 3 * 2 * 2 = 12 candidates. A name already in normal form is not listed twice, empty
  // parts are skipped, and C or POSIX ends the list, so "fr" after it is never tried.
  const Row rows[] = {
      {"pl", {"pl"}},
      {"pl_PL", {"pl_PL", "pl"}},
      {"pt_BR.UTF-8@mod:de:C:fr",
       {"pt_BR.UTF-8@mod", "pt_BR.utf8@mod", "pt_BR@mod", "pt.UTF-8@mod", "pt.utf8@mod", "pt@mod", "pt_BR.UTF-8",
        "pt_BR.utf8", "pt_BR", "pt.UTF-8", "pt.utf8", "pt", "de"}},
      {"sr@latin", {"sr@latin", "sr"}},
      {"de_DE.utf8", {"de_DE.utf8", "de_DE", "de.utf8", "de"}},
      {"ru_RU.8859-5", {"ru_RU.8859-5", "ru_RU.iso88595", "ru_RU", "ru.8859-5", "ru.iso88595", "ru"}},
      {"::fr::", {"fr"}},
      {"POSIX:fr", {}},
      {"C", {}},
      {"", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(Paths(r.locales), r.expected) << r.locales;
  // The call returns the length it needs, 24, so a caller can find the right buffer size and ask
  // again.
  char small[8] = "xxxxxxx";
  EXPECT_EQ(PluralsCatalogPath("/d", "pl", "app", 0, small, sizeof small), std::strlen("/d/pl/LC_MESSAGES/app.mo"));
  EXPECT_STREQ(small, "xxxxxxx");  // too small: untouched
}

TEST(CatalogLocale, OpenDomainFindsEveryExistingFallback) {
  const std::string root = TempPath("locale");
  for (const char* dir : {"/pt_BR/LC_MESSAGES", "/pt/LC_MESSAGES", "/de/LC_MESSAGES"}) {
    std::string d = root;
    ::mkdir(d.c_str(), 0700);
    std::string part = dir;
    // mkdir makes one level at a time, so every prefix that ends before a slash or at the end is
    // created in turn: "/pt", then "/pt/LC_MESSAGES". Directories left by an earlier run make it
    // fail harmlessly, so the result is not checked.
    for (size_t at = 1; at <= part.size(); ++at)
      if (at == part.size() || part[at] == '/') ::mkdir((root + part.substr(0, at)).c_str(), 0700);
  }
  // The stream closes when the lambda returns, so each catalog is complete before the domain is
  // opened.
  auto put = [&](const std::string& rel, std::vector<MoEntry> e) {
    std::ofstream out(root + rel, std::ios::binary);
    out << WriteMo(std::move(e));
  };
  put("/pt_BR/LC_MESSAGES/app.mo", {{"Open", "Abrir (BR)"}});
  put("/pt/LC_MESSAGES/app.mo", {{"Open", "Abrir"}, {"Close", "Fechar"}});
  put("/de/LC_MESSAGES/app.mo", {{"Open", "Öffnen"}, {"Save", "Speichern"}});
  PluralsCatalog* found[8];
  // Seven names are candidates here, from pt_BR.UTF-8 down to de, and three have a file. They fill
  // the front of the array in search order; the elements from n on are not set.
  const size_t n = PluralsCatalogOpenDomain(found, 8, root.c_str(), "pt_BR.UTF-8:de", "app", nullptr);
  ASSERT_EQ(n, 3u);
  const PluralsCatalog* const* list = found;
  // "Open" is in all three catalogs and comes from the most specific; "Close" and "Save" show the
  // fallback to pt and then to de.
  EXPECT_STREQ(PluralsCatalogsGettext(list, n, "Open"), "Abrir (BR)");
  EXPECT_STREQ(PluralsCatalogsGettext(list, n, "Close"), "Fechar");
  EXPECT_STREQ(PluralsCatalogsGettext(list, n, "Save"), "Speichern");
  EXPECT_STREQ(PluralsCatalogsGettext(list, n, "Quit"), "Quit");
  // The catalogs belong to the caller and are closed one by one, unlike those of the C++ class
  // below, which needs no such call.
  for (size_t i = 0; i < n; ++i) PluralsCatalogClose(found[i]);

  // The list starts at plain "pt", so the pt_BR catalog is not a candidate and "Open" is now
  // "Abrir".
  plurals::Catalogs cpp = plurals::Catalogs::ForDomain(root, "app", "pt:de");
  EXPECT_EQ(cpp.size(), 2u);
  EXPECT_STREQ(cpp.Gettext("Open"), "Abrir");
  EXPECT_STREQ(cpp.Gettext("Save"), "Speichern");
}

TEST(CatalogCpp, OwnsAndReports) {
  const std::string bytes = WriteMo(Polish());
  plurals::Catalog c = plurals::Catalog::FromMemory(bytes);
  ASSERT_TRUE(c);
  EXPECT_STREQ(c.Ngettext("file", "files", 2), "pliki");
  EXPECT_STREQ(c.Npgettext("menu", "file", "files", 5), "m-plików");
  // After the move the source tests false and the new object answers, so exactly one of them holds
  // the catalog.
  plurals::Catalog moved = std::move(c);
  EXPECT_FALSE(c);
  EXPECT_STREQ(moved.Gettext("Open"), "Otwórz");
  PluralsCatalogMessage m;
  // Find takes the whole stored key, with context and separator, where the gettext-style calls
  // take the two apart.
  EXPECT_TRUE(moved.Find(std::string_view("menu\4Open"), m));
  // Twenty bytes hold five of the header's seven words, so the error is at byte 20, where the data
  // stops. An object that failed to open can still be asked, and gives back the msgid.
  plurals::Catalog bad = plurals::Catalog::FromMemory(std::string_view(bytes).substr(0, 20));
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.Error(), "the file ends inside its header at byte 20");
  EXPECT_STREQ(bad.Gettext("Open"), "Open");
}

}  // namespace
