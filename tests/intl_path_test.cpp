// The path search libintl needs from the catalog runtime: any category's
// folder, and locale.alias expanded as glibc expands it (what glibc
// opens for these names was read off strace; the glibc comparison tests
// hold the library to it end to end).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <plurals/plurals_catalog.h>

namespace {

// A piece of the system's locale.alias, and lines that test its format.
const char kAliases[] =
    "# Locale name alias data base.\n"
    "bokmal\t\tnb_NO.ISO-8859-1\n"
    "  czech\t\tcs_CZ.ISO-8859-2   trailing words are ignored\n"
    "japanese\tja_JP.eucJP\n"
    "polish          pl_PL.ISO-8859-2\n"
    "#russian ru_RU.KOI8-R\n"
    "novalue\n"
    "polish pl_PL.UTF-8\n"
    "last\tde_DE";

std::vector<std::string> Paths(const char* locales, const char* category, const char* aliases) {
  std::vector<std::string> out;
  char buf[256];
  const size_t length = aliases ? sizeof kAliases - 1 : 0;
  for (size_t i = 0;; ++i) {
    const size_t n = PluralsCatalogCategoryPath("/d", locales, category, "dom", aliases, length, i, buf, sizeof buf);
    if (n == 0) break;
    EXPECT_EQ(n, std::string(buf).size());
    out.push_back(buf);
  }
  return out;
}

TEST(IntlPath, AliasesAsGlibcReadsThem) {
  struct Row {
    const char* name;
    const char* value;  // NULL: none
  } rows[] = {
      {"polish", "pl_PL.ISO-8859-2"},  // the first line that names it
      {"POLISH", "pl_PL.ISO-8859-2"},  // case does not matter
      {"Czech", "cs_CZ.ISO-8859-2"},   // leading blanks, words after the value
      {"bokmal", "nb_NO.ISO-8859-1"},
      {"russian", nullptr},  // a comment
      {"novalue", nullptr},  // no value
      {"last", "de_DE"},     // no newline at the end
      {"pol", nullptr},      // a prefix is not the name
      {"polish.UTF-8", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    size_t n = 99;
    const char* v = PluralsLocaleAlias(kAliases, sizeof kAliases - 1, r.name, std::strlen(r.name), &n);
    if (r.value == nullptr) {
      EXPECT_EQ(v, nullptr);
      EXPECT_EQ(n, 0u);
    } else {
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(std::string(v, n), r.value);
    }
  }
  EXPECT_EQ(PluralsLocaleAlias(nullptr, 0, "polish", 6, nullptr), nullptr);
  EXPECT_EQ(PluralsLocaleAlias(kAliases, sizeof kAliases - 1, "", 0, nullptr), nullptr);
}

TEST(IntlPath, CategoryFoldersAndAliases) {
  struct Row {
    const char* locales;
    const char* category;
    bool aliases;
    std::vector<std::string> paths;
  } rows[] = {
      // glibc's order for an alias: the value's variants; the alias itself is not tried.
      {"polish", nullptr, true,
       {"/d/pl_PL.ISO-8859-2/LC_MESSAGES/dom.mo", "/d/pl_PL.iso88592/LC_MESSAGES/dom.mo", "/d/pl_PL/LC_MESSAGES/dom.mo",
        "/d/pl.ISO-8859-2/LC_MESSAGES/dom.mo", "/d/pl.iso88592/LC_MESSAGES/dom.mo", "/d/pl/LC_MESSAGES/dom.mo"}},
      {"polish", nullptr, false, {"/d/polish/LC_MESSAGES/dom.mo"}},
      // Only the whole name is an alias.
      {"polish_PL", "LC_MESSAGES", true, {"/d/polish_PL/LC_MESSAGES/dom.mo", "/d/polish/LC_MESSAGES/dom.mo"}},
      {"japanese", "LC_TIME", true,
       {"/d/ja_JP.eucJP/LC_TIME/dom.mo", "/d/ja_JP.eucjp/LC_TIME/dom.mo", "/d/ja_JP/LC_TIME/dom.mo",
        "/d/ja.eucJP/LC_TIME/dom.mo", "/d/ja.eucjp/LC_TIME/dom.mo", "/d/ja/LC_TIME/dom.mo"}},
      // Each name of a list on its own; C ends it before any alias.
      {"de:czech:C:polish", "LC_NUMERIC", true,
       {"/d/de/LC_NUMERIC/dom.mo", "/d/cs_CZ.ISO-8859-2/LC_NUMERIC/dom.mo", "/d/cs_CZ.iso88592/LC_NUMERIC/dom.mo",
        "/d/cs_CZ/LC_NUMERIC/dom.mo", "/d/cs.ISO-8859-2/LC_NUMERIC/dom.mo", "/d/cs.iso88592/LC_NUMERIC/dom.mo",
        "/d/cs/LC_NUMERIC/dom.mo"}},
      {"C.UTF-8", nullptr, true,
       {"/d/C.UTF-8/LC_MESSAGES/dom.mo", "/d/C.utf8/LC_MESSAGES/dom.mo", "/d/C/LC_MESSAGES/dom.mo"}},
      {"POSIX:de", nullptr, true, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.locales);
    EXPECT_EQ(Paths(r.locales, r.category, r.aliases ? kAliases : nullptr), r.paths);
  }
}

// The LC_MESSAGES case without aliases is PluralsCatalogPath itself; a
// buffer too small gets nothing, and the length says what it needs.
TEST(IntlPath, SameAsCatalogPathAndBoundedByTheBuffer) {
  for (const char* locales : {"pl_PL.UTF-8@euro", "de_AT:de", "sr@latin", ".x", "_x"}) {
    SCOPED_TRACE(locales);
    for (size_t i = 0; i < 12; ++i) {
      char a[128] = "", b[128] = "";
      const size_t n = PluralsCatalogPath("/d", locales, "dom", i, a, sizeof a);
      EXPECT_EQ(PluralsCatalogCategoryPath("/d", locales, nullptr, "dom", nullptr, 0, i, b, sizeof b), n);
      EXPECT_STREQ(a, b);
    }
  }
  char small[8] = "keep";
  const size_t n = PluralsCatalogCategoryPath("/d", "polish", nullptr, "dom", kAliases, sizeof kAliases - 1, 0,
                                              small, sizeof small);
  EXPECT_EQ(n, std::string("/d/pl_PL.ISO-8859-2/LC_MESSAGES/dom.mo").size());
  EXPECT_STREQ(small, "keep");
  EXPECT_EQ(PluralsCatalogCategoryPath(nullptr, "pl", nullptr, "dom", nullptr, 0, 0, small, sizeof small), 0u);
}

}  // namespace
