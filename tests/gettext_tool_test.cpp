// plurals-gettext against GNU's gettext and ngettext programs: the same
// arguments and environment give the same bytes and exit status, on real
// catalogs of the system and on the options' corner cases.
#include <plurals/plurals_catalog.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a shell command leaves behind: the bytes of its standard output and its exit code. Standard
// error is dropped by RunShell, so two programs may word their complaints differently and still
// compare equal here.
struct Output {
  std::string out;
  // Exit code from 0 to 255, or -1 when the shell could not be started or did not exit normally.
  int status;
  bool operator==(const Output& o) const { return out == o.out && status == o.status; }
};

// The string goes to the shell as it stands, so callers can put NAME=value assignments before the
// program, and must quote any argument that holds blanks or shell characters.
Output RunShell(const std::string& command) {
  Output r{"", -1};
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t k;
  while ((k = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, k);
  // Waits only after fread has reached the end of output: a child blocked on a full pipe would
  // never exit if the wait came first.
  const int st = pclose(p);
  // pclose gives a wait status rather than the exit code, and WEXITSTATUS is meaningful only when
  // WIFEXITED holds.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Makes one shell word of any text without NUL. Nothing is special inside single quotes but the
// quote itself, so that one closes the word, adds an escaped quote and opens it again: it's
// becomes 'it'\''s'. An empty string becomes '', which still counts as an argument.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The shell exits with 127 when it cannot find a program, so a missing one shows up as a nonzero
// status.
bool HaveGnu() { return RunShell("gettext --version").status == 0 && RunShell("ngettext --version").status == 0; }

// A macro because FAIL and GTEST_SKIP return from the function they stand in: inside a helper they
// would leave only the helper, and the test would run on. Under CI a missing program is a failure,
// so the comparison cannot drop out unnoticed.
#define NEED_GNU()                                                            \
  do {                                                                        \
    if (!HaveGnu()) {                                                         \
      if (std::getenv("CI")) FAIL() << "GNU gettext's programs are missing"; \
      GTEST_SKIP() << "GNU gettext's programs are missing";                   \
    }                                                                         \
  } while (0)

// The twin under GNU's names, where its name fixes the mode as theirs
// does (under its own name, three or four arguments mean ngettext).
std::string Twin(const std::string& gnu) {
  const std::string dir = std::string(TEMP_DIR) + "/gettext_tool_bin";
  fs::create_directories(dir);
  const std::string link = dir + "/" + gnu;
  // A link left by an earlier call or run is reused, since create_symlink throws when the name is
  // taken.
  if (!fs::exists(link)) fs::create_symlink(PLURALS_GETTEXT, link);
  return link;
}

// Runs GNU's program and the twin with the same environment and arguments.
void ExpectSame(const std::string& env, const std::string& gnu, const std::string& args, const std::string& what) {
  // The environment stands before the program's name, so it holds for this one command and leaves
  // the test process alone.
  const Output want = RunShell(env + " " + gnu + " " + args);
  const Output got = RunShell(env + " " + Twin(gnu) + " " + args);
  // Output and status are checked separately and without stopping, so one run reports both
  // differences and goes on to the next case.
  EXPECT_EQ(got.out, want.out) << what << ": " << gnu << " " << args;
  EXPECT_EQ(got.status, want.status) << what << ": " << gnu << " " << args;
}

// Entries of real catalogs: singular, plural and with context, through
// both programs, in the locale directory as scripts use it.
TEST(GettextTool, RealCatalogsAsGnuPrograms) {
  NEED_GNU();
  const char* picks[] = {"pl/LC_MESSAGES/coreutils.mo", "ru/LC_MESSAGES/glib20.mo", "ar/LC_MESSAGES/gtk30.mo",
                         "fr/LC_MESSAGES/bash.mo",      "ja/LC_MESSAGES/sed.mo",    "de/LC_MESSAGES/gtk30.mo",
                         "pt_BR/LC_MESSAGES/tar.mo",    "cs/LC_MESSAGES/grep.mo",   "ga/LC_MESSAGES/coreutils.mo"};
  // Which catalogs are installed differs between systems: absent ones are passed over, and the
  // test counts as skipped only if this stays 0.
  int catalogs = 0;
  for (const char* pick : picks) {
    const std::string path = std::string("/usr/share/locale/") + pick;
    if (!fs::exists(path)) continue;
    ++catalogs;
    // The path gives both names: "pt_BR/LC_MESSAGES/tar.mo" yields the language "pt_BR" and the
    // domain "tar".
    const std::string lang = std::string(pick).substr(0, std::string(pick).find('/'));
    const std::string domain = fs::path(pick).stem().string();
    const std::string env = "LC_ALL=C.UTF-8 LANGUAGE=" + lang + " TEXTDOMAINDIR=/usr/share/locale";
    PluralsCatalog* c = nullptr;
    // The library's own reader lists the msgids to ask for; the expected translations still come
    // from GNU's programs.
    ASSERT_EQ(PluralsCatalogOpenFile(&c, path.c_str(), nullptr), 0) << path;
    int singular = 0, plural = 0, context = 0;
    PluralsCatalogMessage m;
    // Takes indexes 1, 8, 15 and so on until there is no such entry, which spreads the few picks
    // over the catalog. The limits below (3 with context, 4 plural, 6 singular) matter because
    // each comparison starts two programs.
    for (size_t i = 1; PluralsCatalogEntry(c, i, &m); i += 7) {
      // Built from pointer and length, since a plural entry holds a NUL in the middle: "file",
      // NUL, "files".
      std::string o(m.original, m.original_length);
      std::string ctx;
      const size_t eot = o.find('\4');
      // Byte 4 ends a context only when it comes before the first NUL; later it would belong to
      // the plural text. Without a NUL, find gives npos, the largest size_t, so the comparison
      // still holds.
      if (eot != std::string::npos && eot < o.find('\0')) {
        if (context >= 3) continue;
        ctx = "-c " + Quote(o.substr(0, eot)) + " ";
        // Drops the context and its separator, which leaves the bare msgid for the programs'
        // arguments. The NUL is searched for afterwards because this moves it.
        o.erase(0, eot + 1);
        ++context;
      }
      const size_t nul = o.find('\0');
      if (nul != std::string::npos) {
        if (plural >= 4) continue;
        ++plural;
        // These counts fall into different forms. By the Polish rule in the next test, 1 takes
        // form 0, 2 and 22 take form 1, and 0, 5, 101 and 1000000 take form 2.
        for (const char* n : {"0", "1", "2", "5", "22", "101", "1000000"})
          ExpectSame(env, "ngettext", ctx + "-d " + domain + " " + Quote(o.substr(0, nul)) + " " +
                                          Quote(o.substr(nul + 1)) + " " + n, path);
      } else {
        if (singular >= 6) continue;
        ++singular;
        ExpectSame(env, "gettext", ctx + domain + " " + Quote(o), path);
        // The msgid is given twice so that -s has to translate each argument and join the results.
        ExpectSame(env, "gettext", ctx + "-s -d " + domain + " " + Quote(o) + " " + Quote(o), path);
      }
    }
    PluralsCatalogClose(c);
    // Messages the catalog lacks: the programs fall back to the arguments, and for ngettext the
    // count picks between them.
    ExpectSame(env, "gettext", "-d " + domain + " 'not a message here'", path);
    ExpectSame(env, "ngettext", "-d " + domain + " 'not here' 'not heres' 1", path);
    ExpectSame(env, "ngettext", "-d " + domain + " 'not here' 'not heres' 7", path);
  }
  if (catalogs == 0) GTEST_SKIP() << "none of the sample catalogs is installed";
}

// The options and the environment, on a catalog compiled here.
TEST(GettextTool, OptionsAndEnvironmentAsGnuPrograms) {
  NEED_GNU();
  const std::string root = std::string(TEMP_DIR) + "/gettext_tool";
  fs::create_directories(root + "/xx/LC_MESSAGES");
  {
    // The inner block closes the stream, so the whole file is on disk before msgfmt reads it.
    std::ofstream po(root + "/t.po");
    po << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
          "\"Plural-Forms: nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;\\n\"\n\n"
          "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"plik\"\nmsgstr[1] \"pliki\"\nmsgstr[2] \"plików\"\n\n"
          "msgid \"one\"\nmsgstr \"jeden\"\n\nmsgid \"a\\tb\"\nmsgstr \"A-tab-B\"\n\n"
          "msgctxt \"ctx\"\nmsgid \"one\"\nmsgstr \"ctx-jeden\"\n";
  }
  if (RunShell("msgfmt -o " + root + "/xx/LC_MESSAGES/t.mo " + root + "/t.po").status != 0) {
    if (std::getenv("CI")) FAIL() << "msgfmt is missing";
    GTEST_SKIP() << "msgfmt is missing";
  }
  const std::string env = "LC_ALL=C.UTF-8 LANGUAGE=xx TEXTDOMAINDIR=" + root;
  struct Row {
    const char* program;
    // Shell text, already quoted. A doubled backslash in the C++ literal reaches the shell as one.
    const char* args;
  };
  // No expected output is listed, as GNU's program supplies it for each row. The counts probe the
  // rule: 112 ends in 2 but 112 % 100 is 12, so it takes form 2, not 1. 5000000002 takes form 1,
  // but cut to 32 bits it would be 705032706 and take form 2. The gone rows have no entry, so they
  // show whether a count was read as 1.
  const Row rows[] = {
      {"gettext", "-d t one"},
      {"gettext", "t one"},
      {"gettext", "--domain=t one"},
      {"gettext", "-dt one"},
      {"gettext", "-d t -c ctx one"},
      {"gettext", "-d t --context=ctx one"},
      {"gettext", "-d t -c nope one"},
      {"gettext", "-d t -s one two one"},
      {"gettext", "-d t -s -n one"},
      {"gettext", "-s"},
      {"gettext", "-d t -e 'a\\tb'"},
      {"gettext", "-d t -E 'a\\tb'"},
      {"gettext", "-e 'x\\ny\\101\\0102\\q\\\\'"},
      {"gettext", "-s -e 'a\\cb' c"},
      {"gettext", "-d t ''"},
      {"gettext", "one"},
      {"gettext", ""},
      {"gettext", "-d t"},
      {"gettext", "a b c"},
      {"gettext", "one -d t"},
      {"gettext", "-x one"},
      {"gettext", "-- -d"},
      {"ngettext", "-d t file files 1"},
      {"ngettext", "-d t file files 3"},
      {"ngettext", "-d t file files 25"},
      {"ngettext", "t file files 112"},
      {"ngettext", "-d t file files x"},
      {"ngettext", "-d t file files ''"},
      {"ngettext", "-d t file files ' 22'"},
      {"ngettext", "-d t file files 2x"},
      {"ngettext", "-d t file files 18446744073709551617"},
      {"ngettext", "-d t file files -1"},
      {"ngettext", "-d t file files 5000000002"},
      {"ngettext", "-d t gone gones 1"},
      {"ngettext", "-d t gone gones 0"},
      {"ngettext", "-d t gone gones +1"},
      {"ngettext", "-d t gone gones 0x1"},
      {"ngettext", "-d t -c ctx one ones 5"},
      {"ngettext", "-e 'a\\tb' c 1"},
      {"ngettext", "-e '%d fi\\cle' '%d fi\\cles' 2"},  // ngettext knows no \\c: it stays
      {"ngettext", "-e '%d fi\\cle' '%d fi\\cles' 1"},
      {"gettext", "-e 'fi\\cle'"},
      {"ngettext", "-d t a b"},
      {"ngettext", "-d t a b c d e"},
  };
  for (const Row& r : rows) ExpectSame(env, r.program, r.args, "options");
  // The environment: TEXTDOMAIN, the C locale, LANGUAGE lists, LANG.
  const std::string dir = " TEXTDOMAINDIR=" + root;
  // Only xx has a catalog: zz has to be passed over, and xx_YY.UTF-8 has to be reduced to xx. An
  // empty LC_ALL counts as unset, which lets LANG decide.
  const char* envs[] = {"LC_ALL=C.UTF-8 LANGUAGE=xx TEXTDOMAIN=t", "LC_ALL=C LANGUAGE=xx TEXTDOMAIN=t",
                        "LC_ALL=C.UTF-8 LANGUAGE=zz:xx TEXTDOMAIN=t", "LC_ALL=C.UTF-8 LANGUAGE=C:xx TEXTDOMAIN=t",
                        "LC_ALL=C.UTF-8 LANGUAGE= TEXTDOMAIN=t", "LC_ALL= LANG=C.UTF-8 LANGUAGE=xx_YY.UTF-8 TEXTDOMAIN=t",
                        "LC_ALL= LANG=xx.UTF-8 LANGUAGE= TEXTDOMAIN=t"};
  for (const char* e : envs) {
    ExpectSame(std::string(e) + dir, "gettext", "one", e);
    ExpectSame(std::string(e) + dir, "ngettext", "file files 4", e);
  }
  // Under its own name, the number of arguments decides.
  EXPECT_EQ(RunShell(env + " " + PLURALS_GETTEXT + " t file files 5").out, "plików");
  // GNU has no program that chooses its mode this way, so the answers are written out: by the rule
  // above, 5 is form 2 and 1 is form 0.
  EXPECT_EQ(RunShell(env + " " + PLURALS_GETTEXT + " -d t file files 1").out, "plik");
  EXPECT_EQ(RunShell(env + " " + PLURALS_GETTEXT + " t one").out, "jeden");
  // --catalog names the file itself.
  const Output direct = RunShell(std::string(PLURALS_GETTEXT) + " --catalog " + root + "/xx/LC_MESSAGES/t.mo file files 5");
  EXPECT_EQ(direct.out, "plików");
  // The .po source exists and can be read, but it is text and not a compiled catalog.
  const Output bad = RunShell(std::string(PLURALS_GETTEXT) + " --catalog " + root + "/t.po one");
  EXPECT_EQ(bad.status, 1);
}

// Each translation in the charset of the catalog that serves it: a
// Latin-1 catalog and a UTF-8 one searched in turn (LANGUAGE=xx:yy), in
// either order within one -s call.
TEST(GettextTool, EachCatalogsCharsetAsGnuPrograms) {
  NEED_GNU();
  const std::string root = std::string(TEMP_DIR) + "/gettext_tool_charsets";
  struct Catalog {
    const char* locale;
    const char* charset;
    // Raw bytes in the catalog's own charset, written to the .po unconverted.
    const char* entry;
  };
  // Each catalog lacks the other's msgid, so "two" is found only after the search has passed xx.
  const Catalog catalogs[] = {{"xx", "ISO-8859-1", "msgid \"one\"\nmsgstr \"caf\xe9\"\n"},
                              {"yy", "UTF-8", "msgid \"two\"\nmsgstr \"\xc5\xbc\xc3\xb3\xc5\x82w\"\n"}};
  for (const Catalog& c : catalogs) {
    const std::string dir = root + "/" + c.locale + "/LC_MESSAGES";
    fs::create_directories(dir);
    {
      std::ofstream po(dir + "/m.po", std::ios::binary);
      po << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" << c.charset << "\\n\"\n\n" << c.entry;
    }
    if (RunShell("msgfmt -o " + dir + "/m.mo " + dir + "/m.po").status != 0) {
      if (std::getenv("CI")) FAIL() << "msgfmt is missing";
      GTEST_SKIP() << "msgfmt is missing";
    }
  }
  const std::string env = "LC_ALL=C.UTF-8 LANGUAGE=xx:yy TEXTDOMAIN=m TEXTDOMAINDIR=" + root;
  // Both orders matter: a conversion set up for the first catalog and kept for the second would
  // garble one of them.
  for (const char* args : {"-s one two", "-s two one", "one", "two"}) ExpectSame(env, "gettext", args, "charsets");
  // Latin-1 byte e9 has to arrive as c3 a9, while the UTF-8 text stays as it is. Writing the bytes
  // out also fixes the answer itself, beyond agreement with GNU.
  EXPECT_EQ(RunShell(env + " " + PLURALS_GETTEXT + " -s one two").out, "caf\xc3\xa9 \xc5\xbc\xc3\xb3\xc5\x82w\n");
}

// Compiles a one-message catalog `domain` for `locale` under `root`, in
// `charset`; false when msgfmt is missing.
bool Compile(const std::string& root, const std::string& locale, const std::string& domain, const std::string& entry,
             const std::string& charset = "UTF-8") {
  const std::string dir = root + "/" + locale + "/LC_MESSAGES";
  fs::create_directories(dir);
  {
    std::ofstream po(dir + "/" + domain + ".po", std::ios::binary);
    po << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" << charset
       << "\\n\"\n\"Plural-Forms: nplurals=2; plural=n != 1;\\n\"\n\n"
       << entry;
  }
  return RunShell("msgfmt -o " + dir + "/" + domain + ".mo " + dir + "/" + domain + ".po").status == 0;
}

// Variadic, so that the commas between Compile's arguments pass through and its default charset
// can be left out.
#define COMPILE_OR_SKIP(...)                                  \
  do {                                                        \
    if (!Compile(__VA_ARGS__)) {                              \
      if (std::getenv("CI")) FAIL() << "msgfmt is missing";   \
      GTEST_SKIP() << "msgfmt is missing";                    \
    }                                                         \
  } while (0)

// LANGUAGE lists longer than any fixed count of catalogs, and names
// repeated: every catalog is searched, as GNU searches them.
TEST(GettextTool, LongLanguageListsAsGnuPrograms) {
  NEED_GNU();
  const std::string root = std::string(TEMP_DIR) + "/gettext_tool_many";
  std::string distinct, repeated;
  for (int i = 0; i < 64; ++i) {
    // Gives l100 to l163. None of these catalogs has "file", so that lookup must get through the
    // whole list to reach "last".
    const std::string name = "l" + std::to_string(100 + i);
    COMPILE_OR_SKIP(root, name, "m", "msgid \"other\"\nmsgstr \"inna\"\n");
    distinct += name + ":";
    repeated += "l100:";
  }
  COMPILE_OR_SKIP(root, "last", "m", "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"plik\"\nmsgstr[1] \"pliki\"\n");
  for (const std::string& list : {distinct, repeated}) {
    const std::string env = "LC_ALL=C.UTF-8 LANGUAGE=" + list + "last TEXTDOMAIN=m TEXTDOMAINDIR=" + root;
    // The first ten characters tell the lists apart in a failure: "l100:l101:" or "l100:l100:".
    ExpectSame(env, "ngettext", "file files 5", list.substr(0, 10));
    ExpectSame(env, "gettext", "other", list.substr(0, 10));
    // The header Compile writes has plural=n != 1, so 5 takes form 1.
    EXPECT_EQ(RunShell(env + " " + Twin("ngettext") + " file files 5").out, "pliki") << list.substr(0, 10);
  }
}

// A catalog whose charset iconv does not know is passed over (the next
// catalog serves, or the msgid); a translation the locale's charset cannot
// show is transliterated ("Cze??" on an ASCII terminal).
TEST(GettextTool, CharsetsTheLocaleCannotTakeAsGnuPrograms) {
  NEED_GNU();
  const std::string root = std::string(TEMP_DIR) + "/gettext_tool_unknown_charset";
  const std::string entries =
      "msgid \"hi\"\nmsgstr \"Cze\xc5\x9b\xc4\x87\"\n\n"
      "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"plik\xc3\xb3\"\nmsgstr[1] \"pliki\xc3\xb3\"\n";
  COMPILE_OR_SKIP(root, "xx", "m", entries);
  COMPILE_OR_SKIP(root, "yy", "m", entries);
  // msgfmt refuses a charset iconv does not know: the same name length,
  // written over the compiled one.
  const std::string mo = root + "/yy/LC_MESSAGES/m.mo";
  // A .mo locates its strings by offset and length, so a name of another length would put the
  // tables out of step with the text.
  ASSERT_EQ(RunShell("sed -i 's/charset=UTF-8/charset=QQQ-8/' " + mo).status, 0);
  std::ifstream in(mo, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // sed exits with 0 even when it replaced nothing, so the bytes themselves are checked.
  ASSERT_NE(bytes.find("charset=QQQ-8"), std::string::npos);
  const std::string dir = " TEXTDOMAIN=m TEXTDOMAINDIR=" + root;
  // env -i clears the caller's variables: an inherited LC_ALL would override LC_CTYPE and
  // LC_MESSAGES. The last two rows split these, so output is ASCII while messages are still
  // translated.
  const char* envs[] = {"env -i LANG=C.UTF-8 LANGUAGE=yy", "env -i LANG=C.UTF-8 LANGUAGE=yy:xx",
                        "env -i LC_CTYPE=C LC_MESSAGES=C.UTF-8 LANGUAGE=xx",
                        "env -i LC_CTYPE=C LC_MESSAGES=C.UTF-8 LANGUAGE=yy:xx"};
  for (const char* e : envs) {
    ExpectSame(std::string(e) + dir, "gettext", "hi", e);
    ExpectSame(std::string(e) + dir, "ngettext", "file files 1", e);
    ExpectSame(std::string(e) + dir, "ngettext", "file files 2", e);
  }
  EXPECT_EQ(RunShell(std::string(envs[0]) + dir + " " + Twin("gettext") + " hi").out, "hi");
  // The two letters after "Cze" take two bytes each in UTF-8, yet each becomes a single question
  // mark.
  EXPECT_EQ(RunShell(std::string(envs[2]) + dir + " " + Twin("gettext") + " hi").out, "Cze??");
}

// --catalog on a file that cannot be opened says the system's reason.
TEST(GettextTool, CatalogThatCannotBeOpenedSaysWhy) {
  const std::string root = std::string(TEMP_DIR) + "/gettext_tool_unreadable";
  fs::create_directories(root);
  // Clears links left by an earlier run, since create_symlink throws on an existing name. remove
  // acts on the link itself and accepts a missing one.
  fs::remove(root + "/loop-a");
  fs::remove(root + "/loop-b");
  // A link may point to a name that does not exist yet, so the loop can be closed by the second
  // call.
  fs::create_symlink(root + "/loop-b", root + "/loop-a");
  fs::create_symlink(root + "/loop-a", root + "/loop-b");
  struct Row {
    std::string file;
    int error;
  };
  const Row rows[] = {{root + "/missing.mo", ENOENT}, {root + "/loop-a", ELOOP}};
  for (const Row& r : rows) {
    // Runs popen directly, because RunShell throws standard error away and the message is what
    // matters here.
    FILE* p = popen((std::string(PLURALS_GETTEXT) + " --catalog " + r.file + " one 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string said;
    char buf[512];
    for (size_t k; (k = fread(buf, 1, sizeof buf, p)) > 0;) said.append(buf, k);
    const int st = pclose(p);
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 1) << r.file;
    EXPECT_NE(said.find(r.file + ": "), std::string::npos) << said;
    EXPECT_NE(said.find(std::strerror(r.error)), std::string::npos) << said;
    // Nothing was read from the file, so the message must not speak of a position in it.
    EXPECT_EQ(said.find("at byte"), std::string::npos) << said;
  }
}

}  // namespace
