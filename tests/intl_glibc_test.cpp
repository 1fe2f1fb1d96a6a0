// plurals' libintl against glibc's gettext: one test client, built once
// against the system's <libintl.h>, linked with glibc and with this
// library (and, over the glibc build, preloaded), run over catalogs that
// msgfmt compiled and locales that localedef made: the same output, byte
// for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "intl_fixture.h"
#include "run_program.h"

namespace {

// One run of the client program, which Command() turns into a command line. Nothing carries over
// between rows: each is a new process, so its locale, bindings and domain start from the defaults
// and its args must set up whatever it looks up.
struct Row {
  const char* name;
  std::vector<std::string> env;   // NAME=value, over an empty environment
  std::vector<std::string> args;  // the client's operations; "@D" is the catalogs' folder
  // Guards against two runs that agree because neither found a catalog. Rows that expect "Open"
  // are those where the untranslated msgid is itself the right answer.
  const char* expect;             // a text glibc's run prints: the row translates something
};

// These are lookup keys, so they must match the catalogs' msgid and msgid_plural byte for byte.
// The client prints answers without formatting them, so "%lu" stays in the output and the count
// shows only in the line's label.
const std::string kFile = "%lu file", kFiles = "%lu files";

std::vector<Row> Rows() {
  // The calls at their edges, with no catalog to find: "(null)" reaches the library as NULL, which
  // asks for the current value, and "" is an empty name. Order matters: textdomain "" goes back to
  // the default "messages", then "foo" is set and read back, and "bar" is queried before and after
  // its codeset is set, to show whether one setting disturbs the other.
  const std::vector<std::string> api = {
      "textdomain", "(null)", "textdomain", "", "textdomain", "foo", "textdomain", "(null)", "bind", "foo", "(null)",
      "bind", "", "/x", "bind", "(null)", "/x", "codeset", "foo", "(null)", "codeset", "bar", "(null)", "bind", "bar",
      "(null)", "codeset", "bar", "UTF-8", "bind", "bar", "(null)", "codeset", "bar", "", "codeset", "", "UTF-8",
      "gettext", "(null)", "gettext", "", "dgettext", "(null)", "x", "ngettext", "(null)", "x", "1", "dgettext", "",
      "x", "dcgettext", "foo", "x", "LC_ALL"};
  // The usual start of a program: setlocale with "" takes the locale from the row's env, and the
  // domain is bound and made current before a lookup.
  const std::vector<std::string> demo = {"setlocale", "LC_ALL", "", "bind", "demo", "@D", "textdomain", "demo"};
  // Holds demo by reference, so it may be called only while Rows() runs; the returned rows own
  // copies of the strings.
  auto with = [&demo](std::vector<std::string> more) {
    std::vector<std::string> all = demo;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // Mixes ids to be found with ids to be missed. A missed lookup returns the caller's own pointer,
  // which the client marks: without a translation, "nope" gives =msgid at count 1 and =plural at
  // count 2. A library returning an equal copy would print the same text without the mark and so
  // differ.
  const std::vector<std::string> common = {"gettext", "Open", "gettext", "Delete", "gettext", "Nope", "gettext", "",
                                           "ngettext", kFile, kFiles, "1", "ngettext", kFile, kFiles, "3",
                                           "ngettext", kFile, kFiles, "5", "ngettext", "Only singular", "x", "5",
                                           "ngettext", "nope", "nopes", "1", "ngettext", "nope", "nopes", "2",
                                           "dcgettext", "demo", "Open", "LC_ALL", "dgettext", "(null)", "Open"};
  // Counts that show a count being narrowed: 4294967297 is 2^32+1, which cut to 32 bits would be 1
  // and take the singular, while in Polish its last digit 7 takes the third form.
  // 18446744073709551615 is the largest 64-bit count. The "forms" ranges include both ends, so
  // they print 201 and 11 lines.
  const std::vector<std::string> big = {"dngettext", "demo", kFile, kFiles, "1000",
                                        "dngettext", "demo", kFile, kFiles, "1000000",
                                        "dngettext", "demo", kFile, kFiles, "4294967297",
                                        "dngettext", "demo", kFile, kFiles, "18446744073709551615",
                                        "forms", "demo", kFile, kFiles, "0", "200",
                                        "forms", "demo", kFile, kFiles, "995", "1005"};
  // The expected texts follow from the locale's charset and the LANGUAGE order. With only
  // LC_MESSAGES set, LC_CTYPE stays "C" and the ó becomes "?", hence "Otw?rz"; "ru:xx:pl" gives
  // Russian because ru comes first. Where the output is not UTF-8, the text sticks to ASCII: "Otw"
  // stops before the ó, and the KOI8-R and EUC-JP rows look for setlocale's answer, which would be
  // NULL if the locale were not installed. "bump" follows a changed LANGUAGE because raising
  // _nl_msg_cat_cntr tells the library to forget earlier answers.
  return {
      {"api_without_catalogs", {}, api, "messages"},
      {"no_setlocale_call", {"LANG=pl_PL.UTF-8"}, {"bind", "demo", "@D", "textdomain", "demo", "gettext", "Open"}, "Open"},
      {"lang_polish", {"LANG=pl_PL.UTF-8"}, with(common), "Otwórz"},
      {"lc_all_over_lang", {"LANG=de_DE.UTF-8", "LC_ALL=pl_PL.UTF-8"}, with(common), "Otwórz"},
      {"lc_messages_only", {"LC_MESSAGES=pl_PL.UTF-8"},
       {"setlocale", "LC_MESSAGES", "", "bind", "demo", "@D", "textdomain", "demo", "gettext", "Open", "setlocale",
        "LC_CTYPE", "C.UTF-8", "gettext", "Open", "bump", "gettext", "Open"}, "Otw?rz"},
      {"c_locale_ignores_language", {"LANGUAGE=pl"}, with(common), "Open"},
      {"c_utf8_takes_language", {"LANG=C.UTF-8", "LANGUAGE=pl"}, with(common), "Otwórz"},
      {"language_list", {"LANG=pl_PL.UTF-8", "LANGUAGE=ru:xx:pl"}, with(common), "Открыть"},
      {"language_list_with_c", {"LANG=pl_PL.UTF-8", "LANGUAGE=de:C:pl"}, with(common), "Öffnen"},
      {"language_aliases", {"LANG=pl_PL.UTF-8", "LANGUAGE=POLISH:czech"}, with(common), "Usuń"},
      {"language_aliases_repeated", {"LANG=pl_PL.UTF-8", "LANGUAGE=xx:czech:polish:POLISH:czech"}, with(common), "Otevřít"},
      {"locale_not_installed", {"LANG=xx_YY.UTF-8", "LANGUAGE=pl"}, with(common), "Open"},
      {"iso_8859_2_catalog_to_utf8", {"LANG=pl_PL.UTF-8", "LANGUAGE=cs"}, with(common), "Otevřít"},
      {"utf8_catalogs_to_iso_8859_2", {"LANG=cs_CZ.ISO-8859-2", "LANGUAGE=ru:pl"}, with(common), "???"},
      {"koi8_r", {"LANG=ru_RU.KOI8-R"}, with({"gettext", "Open", "forms", "demo", kFile, kFiles, "0", "30"}), "setlocale = \"ru_RU.KOI8-R\""},
      {"euc_jp", {"LANG=ja_JP.EUC-JP"}, with({"gettext", "Open", "forms", "demo", kFile, kFiles, "0", "3"}), "setlocale = \"ja_JP.EUC-JP\""},
      {"polish_counts", {"LANG=pl_PL.UTF-8"}, with(big), "plików"},
      {"russian_counts", {"LANG=ru_RU.UTF-8"}, with(big), "файлов"},
      {"czech_counts", {"LANG=pl_PL.UTF-8", "LANGUAGE=cs"}, with(big), "soubory"},
      {"arabic_six_forms", {"LANG=ar_EG.UTF-8"}, with(big), "ملفان"},
      {"japanese_one_form", {"LANG=pl_PL.UTF-8", "LANGUAGE=ja"}, with(big), "個のファイル"},
      {"no_plural_forms", {"LANG=de_DE.UTF-8"}, with(big), "Dateien"},
      {"codesets_bound", {"LC_ALL=C.UTF-8"},
       {"setlocale", "LC_ALL", "", "setlocale", "LC_MESSAGES", "pl_PL.UTF-8", "bind", "demo", "@D", "textdomain",
        "demo", "gettext", "Open", "codeset", "demo", "ASCII", "gettext", "Open", "gettext", "Delete", "gettext", "",
        "codeset", "demo", "ISO-8859-2", "gettext", "Open", "codeset", "demo", "NOSUCH", "gettext", "Open",
        "codeset", "demo", "", "gettext", "Open"}, "Otworz"},
      {"transliteration_in_c", {"LC_ALL=C"},
       {"setlocale", "LC_ALL", "", "setlocale", "LC_MESSAGES", "pl_PL.UTF-8", "bind", "demo", "@D", "textdomain",
        "demo", "gettext", "Open", "codeset", "demo", "ASCII", "gettext", "Delete"}, "Usu?"},
      {"output_charset", {"LANG=pl_PL.UTF-8", "OUTPUT_CHARSET=ISO-8859-2"}, with(common), "Otw"},
      {"category_folder", {"LANG=pl_PL.UTF-8"},
       with({"dcgettext", "demo", "Open", "LC_TIME", "dcgettext", "demo", "Open", "LC_MESSAGES", "dcngettext", "demo",
             kFile, kFiles, "5", "LC_TIME", "dcgettext", "demo", "Open", "LC_NUMERIC"}), "Открыть"},
      {"switches", {"LANG=pl_PL.UTF-8"},
       with({"gettext", "Open", "setenv", "LANGUAGE", "ru", "bump", "gettext", "Open", "gettext", "Delete",
             "unsetenv", "LANGUAGE", "bump", "gettext", "Open", "textdomain", "other", "gettext", "Open", "textdomain",
             "demo", "gettext", "Open", "bind", "demo", "/nonexistent", "gettext", "Open", "bind", "demo", "@D",
             "gettext", "Open", "setlocale", "LC_ALL", "ru_RU.UTF-8", "gettext", "Open", "setlocale", "LC_ALL", "C",
             "gettext", "Open"}), "Открыть"},
      {"relative_folder", {"LANG=pl_PL.UTF-8"},
       {"setlocale", "LC_ALL", "", "chdir", "@D", "bind", "demo", ".", "textdomain", "demo", "gettext", "Open",
        "chdir", "pl", "gettext", "Delete", "chdir", "..", "gettext", "Delete"}, "Usuń"},
      {"thread_locale", {"LANG=pl_PL.UTF-8"},
       with({"gettext", "Open", "uselocale", "ru_RU.UTF-8", "gettext", "Open", "gettext", "Delete", "ngettext", kFile,
             kFiles, "2", "uselocale", "cs_CZ.ISO-8859-2", "gettext", "Delete", "uselocale", "C", "gettext", "Open",
             "uselocale", "ru_RU.UTF-8", "gettext", "Open", "uselocale", "pl_PL.UTF-8", "gettext", "Open",
             "uselocale", "ru_RU.UTF-8", "gettext", "Open", "uselocale", "global", "gettext", "Open", "gettext",
             "Delete"}), "Открыть"},
      {"damaged_catalog", {"LANG=pl_PL.UTF-8", "LANGUAGE=xx:pl"}, with(common), "Otwórz"},
      // Binding again what a domain is bound to changes nothing, nor does
      // it bump the counter; another value does. Many domains, each its own.
      {"rebinding", {"LANG=pl_PL.UTF-8"},
       with({"counter", "bind", "demo", "@D", "counter", "codeset", "demo", "UTF-8", "counter", "codeset", "demo",
             "UTF-8", "counter", "bind", "other", "/nowhere", "bind", "third", "@D", "bind", "other", "/nowhere",
             "counter", "bind", "demo", "/nowhere", "counter", "dgettext", "demo", "Open", "bind", "demo", "@D",
             "bind", "demo", "(null)", "codeset", "demo", "(null)", "bind", "other", "(null)", "dgettext", "demo",
             "Open", "dgettext", "other", "Open", "dgettext", "third", "Open", "codeset", "third", "(null)",
             "counter", "codeset", "fourth", "UTF-8", "counter", "bind", "fourth", "/usr/share/locale", "counter",
             "bind", "fourth", "(null)"}),
       "counter same"},
  };
}

// The prefix is either empty or further NAME=value words with a leading space. It lands among
// env's assignments, so an LD_PRELOAD there applies to the client and not to env itself.
std::string Command(const std::string& prefix, const std::string& client, const Row& row, const IntlFixture& f) {
  // An empty environment keeps the tester's own LANG, LC_* and LANGUAGE from changing the answers;
  // LOCPATH must then be given again for setlocale to find the generated locales.
  std::string cmd = "env -i LOCPATH=" + Quoted(f.locales);
  // The leak checker's suppressions (glibc's own leaks), the same for both.
  cmd += " LSAN_OPTIONS=suppressions=" + Quoted(PLURALS_LSAN_SUPPRESSIONS);
  for (const std::string& e : row.env) cmd += " " + Quoted(e);
  cmd += prefix + " " + Quoted(client);
  // Taken by value, since "@D" is replaced in the copy. Only a whole argument is replaced, not
  // "@D" inside a longer one.
  for (std::string a : row.args) {
    if (a == "@D") a = f.dir;
    cmd += " " + Quoted(a);
  }
  return cmd;
}

// The row's output with glibc (which must translate what it expects),
// and the same from the client linked with this library and preloaded.
void ExpectWhatGlibcPrints(const Row& row, const IntlFixture& f) {
  SCOPED_TRACE(row.name);
  const Outcome glibc = RunProgram(Command("", PLURALS_INTL_CLIENT_GLIBC, row, f));
  // Without a good reference run there is nothing to compare. ASSERT leaves this function only, so
  // the caller goes on to the next row.
  ASSERT_EQ(glibc.exit_code, 0) << glibc.err;
  EXPECT_NE(glibc.out.find(row.expect), std::string::npos) << glibc.out;
  const Outcome linked = RunProgram(Command("", PLURALS_INTL_CLIENT_LINKED, row, f));
  EXPECT_EQ(linked.exit_code, 0) << linked.err;
  // Standard output alone is compared; the exit code is checked apart, so a crash after the last
  // line still shows.
  EXPECT_EQ(linked.out, glibc.out);
#ifndef PLURALS_INTL_SANITIZED
  // The same binary as the reference run: the dynamic linker looks in the preloaded library first,
  // so the gettext calls bind there instead of in glibc.
  const Outcome preloaded =
      RunProgram(Command(" LD_PRELOAD=" + Quoted(PLURALS_INTL_PRELOAD), PLURALS_INTL_CLIENT_GLIBC, row, f));
  EXPECT_EQ(preloaded.exit_code, 0) << preloaded.err;
  EXPECT_EQ(preloaded.out, glibc.out);
#endif
}

TEST(IntlGlibc, ClientPrintsWhatGlibcPrints) {
  const IntlFixture& f = IntlSetUp();
  if (!f.missing.empty()) GTEST_SKIP() << f.missing;
  for (const Row& row : Rows()) ExpectWhatGlibcPrints(row, f);
}

// glibc's process dies of SIGFPE on a rule that divides by zero; here the
// form is 0, and the singular lookups are unaffected.
TEST(IntlGlibc, DivisionByZeroGivesFormZero) {
  const IntlFixture& f = IntlSetUp();
  if (!f.missing.empty()) GTEST_SKIP() << f.missing;
  // LANG names Polish because the fixture makes no Swedish locale; LANGUAGE then picks the Swedish
  // catalog. The singular lookup comes first, so it is answered before the first division. The
  // expect field stays empty because this row does not go through ExpectWhatGlibcPrints.
  const Row row{"sv", {"LANG=pl_PL.UTF-8", "LANGUAGE=sv"},
                {"setlocale", "LC_ALL", "", "bind", "demo", "@D", "textdomain", "demo", "gettext", "Open", "ngettext",
                 kFile, kFiles, "3", "ngettext", kFile, kFiles, "0"}, ""};
  const Outcome glibc = RunProgram(Command("", PLURALS_INTL_CLIENT_GLIBC, row, f));
  EXPECT_NE(glibc.exit_code, 0);
  const Outcome linked = RunProgram(Command("", PLURALS_INTL_CLIENT_LINKED, row, f));
  EXPECT_EQ(linked.exit_code, 0) << linked.err;
  // With no glibc output to compare, the whole text is spelled out. "%lu fil" without "=msgid"
  // shows that form 0 came from the catalog and is not the untranslated "%lu file".
  EXPECT_EQ(linked.out,
            "setlocale = \"pl_PL.UTF-8\"\nbindtextdomain = \"" + f.dir +
                "\"\ntextdomain = \"demo\"\ngettext = \"Öppna\"\nngettext 3 = \"%lu fil\"\nngettext 0 = \"%lu fil\"\n");
}

// A folder whose name is longer than a first lookup's path buffer (the
// catalog's path is then built in memory of its own): found as glibc
// finds it.
TEST(IntlGlibc, LongFolderName) {
  const IntlFixture& f = IntlSetUp();
  if (!f.missing.empty()) GTEST_SKIP() << f.missing;
  std::string dir = f.dir + "/long";
  // Twelve names of 29 bytes, each with its slash, add 360 bytes; many short names are used
  // because file systems limit the length of a single one.
  for (int i = 0; i < 12; ++i) dir += "/a-folder-name-of-thirty-bytes";
  // The link leads the long path to the same catalogs without copying them. The folder is reused
  // between runs: -n makes ln replace an existing link instead of following it and leaving a new
  // link inside the catalogs' folder.
  const std::string make = "mkdir -p " + Quoted(dir) + " && ln -sfn " + Quoted(f.dir) + " " + Quoted(dir + "/d");
  ASSERT_EQ(std::system(make.c_str()), 0);
  dir += "/d";
  ASSERT_GT(dir.size(), 300u);
  // The long path is passed as it is, since "@D" would become the short f.dir.
  const Row row{"long_folder", {"LANG=pl_PL.UTF-8"},
                {"setlocale", "LC_ALL", "", "bind", "demo", dir, "textdomain", "demo", "gettext", "Open", "ngettext",
                 kFile, kFiles, "5"}, "Otwórz"};
  ExpectWhatGlibcPrints(row, f);
}

}  // namespace
