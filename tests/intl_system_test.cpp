// The system's own programs with plurals' libintl preloaded: coreutils,
// grep, find, diff, make, tar and bash print what they print with glibc's
// gettext, in the languages their catalogs have, through real locales
// made with localedef (legacy codesets too: the catalogs are UTF-8 and
// are converted); and the dynamic linker binds their gettext calls to
// this library. Every plural message of real domains through dcngettext,
// at the counts that tell rules apart, too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intl_fixture.h"
#include "run_program.h"

namespace {

std::string Env(const IntlFixture& f, const std::string& locale) {
  return "env -i PATH=/usr/bin:/bin LOCPATH=" + Quoted(f.locales) + " LANG=" + Quoted(locale) + " ";
}

std::string Preload() { return "LD_PRELOAD=" + Quoted(PLURALS_INTL_PRELOAD) + " "; }

// Whether `program` is installed.
bool Installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(IntlSystem, ProgramsPrintWhatTheyPrintWithGlibc) {
#ifdef PLURALS_INTL_SANITIZED
  GTEST_SKIP() << "a sanitized library cannot be preloaded into the system's programs";
#endif
  const IntlFixture& f = IntlSetUp();
  if (!f.missing.empty()) GTEST_SKIP() << f.missing;
  const std::string scratch = std::string(TEMP_DIR) + "/intl/rm";
  // Each: the program (to check that it is installed), the command (in
  // `scratch`), and the domain whose catalog must exist in the language.
  struct Program {
    const char* name;
    std::string command;
    const char* domain;
  };
  const std::vector<Program> programs = {
      {"ls", "ls --help", "coreutils"},
      {"ls", "ls /nonexistent-intl", "coreutils"},
      {"cp", "cp", "coreutils"},
      {"wc", "wc --help", "coreutils"},
      {"date", "date --help", "coreutils"},
      {"sort", "sort --help", "coreutils"},
      {"rm", "touch a b c d && rm -I a b c d <<< n; ls", "coreutils"},
      {"grep", "grep --help", "grep"},
      {"grep", "grep -E '(' /dev/null", "grep"},
      {"grep", "grep x /nonexistent-intl", "grep"},
      {"find", "find --help", "findutils"},
      {"find", "find /nonexistent-intl", "findutils"},
      {"diff", "diff --help", "diffutils"},
      {"diff", "diff /nonexistent-intl /dev/null", "diffutils"},
      {"make", "make --help", "make"},
      {"make", "make -f /nonexistent-intl", "make"},
      {"tar", "tar --help", "tar"},
      {"tar", "tar -xf /nonexistent-intl", "tar"},
      {"bash", "bash -c 'help cd; help -s printf; nosuchcommand-intl'", "bash"},
  };
  const std::vector<std::string> locales = {"pl_PL.UTF-8", "de_DE.UTF-8", "ru_RU.KOI8-R", "ja_JP.EUC-JP",
                                            "cs_CZ.ISO-8859-2"};
  ASSERT_EQ(std::system(("mkdir -p " + Quoted(scratch)).c_str()), 0);
  int compared = 0, translated = 0;
  for (const Program& p : programs) {
    if (!Installed(p.name)) continue;
    for (const std::string& locale : locales) {
      const std::string lang = locale.substr(0, 2);
      if (!IntlExists("/usr/share/locale/" + lang + "/LC_MESSAGES/" + p.domain + ".mo")) continue;
      SCOPED_TRACE(p.command + " in " + locale);
      // bash runs the command, so that `<<<` and `;` work alike in both.
      const std::string run = "cd " + Quoted(scratch) + " && rm -f a b c d && ";
      const Outcome glibc = RunProgram(Env(f, locale) + "bash -c " + Quoted(run + p.command));
      const Outcome ours = RunProgram(Env(f, locale) + Preload() + "bash -c " + Quoted(run + p.command));
      EXPECT_EQ(ours.exit_code, glibc.exit_code);
      EXPECT_EQ(ours.out, glibc.out);
      EXPECT_EQ(ours.err, glibc.err);
      // Most runs translate (a catalog may lack a text): not English.
      const Outcome english = RunProgram("env -i PATH=/usr/bin:/bin bash -c " + Quoted(run + p.command));
      if (english.out + english.err != glibc.out + glibc.err) ++translated;
      ++compared;
    }
  }
  // A machine whose packages left their catalogs out has nothing to show.
  if (compared == 0) GTEST_SKIP() << "none of these programs has a catalog here";
  EXPECT_GT(translated, compared * 9 / 10);
}

// rm -I asks with ngettext, and the answer "n" keeps the files.
TEST(IntlSystem, RmPromptUsesThePluralForm) {
#ifdef PLURALS_INTL_SANITIZED
  GTEST_SKIP() << "a sanitized library cannot be preloaded into the system's programs";
#endif
  const IntlFixture& f = IntlSetUp();
  if (!f.missing.empty()) GTEST_SKIP() << f.missing;
  if (!IntlExists("/usr/share/locale/pl/LC_MESSAGES/coreutils.mo")) GTEST_SKIP() << "no Polish coreutils catalog";
  const std::string scratch = std::string(TEMP_DIR) + "/intl/rm-plural";
  const std::string run = "mkdir -p " + Quoted(scratch) + " && cd " + Quoted(scratch) +
                          " && touch a b c d e && rm -I a b c d e <<< n; ls | wc -l";
  const Outcome ours = RunProgram(Env(f, "pl_PL.UTF-8") + Preload() + "bash -c " + Quoted(run));
  const Outcome glibc = RunProgram(Env(f, "pl_PL.UTF-8") + "bash -c " + Quoted(run));
  EXPECT_EQ(ours.err, glibc.err);
  EXPECT_NE(ours.err.find("5 argumentów"), std::string::npos) << ours.err;
  EXPECT_EQ(ours.out, "5\n");
}

TEST(IntlSystem, DynamicLinkerBindsGettextToThisLibrary) {
#ifdef PLURALS_INTL_SANITIZED
  GTEST_SKIP() << "a sanitized library cannot be preloaded into the system's programs";
#endif
  const IntlFixture& f = IntlSetUp();
  if (!f.missing.empty()) GTEST_SKIP() << f.missing;
  if (!IntlExists("/usr/share/locale/pl/LC_MESSAGES/coreutils.mo")) GTEST_SKIP() << "no Polish coreutils catalog";
  const Outcome run = RunProgram(Env(f, "pl_PL.UTF-8") + Preload() + "LD_DEBUG=bindings ls --help");
  const std::string lib = std::string(PLURALS_INTL_PRELOAD);
  const std::string library = lib.substr(lib.rfind('/') + 1);
  for (const char* symbol : {"dcgettext", "setlocale", "bindtextdomain", "textdomain"}) {
    bool bound = false;
    for (size_t at = 0; (at = run.err.find(std::string("`") + symbol + "'", at)) != std::string::npos; ++at) {
      const size_t line = run.err.rfind('\n', at);
      const std::string text = run.err.substr(line + 1, at - line);
      if (text.find("binding file ls") != std::string::npos && text.find(library) != std::string::npos) bound = true;
    }
    EXPECT_TRUE(bound) << symbol;
  }
}

// Every plural message of real domains at the counts that tell rules
// apart: what glibc's dcngettext gives.
TEST(IntlSystem, PluralMessagesOfRealDomains) {
#ifdef PLURALS_INTL_SANITIZED
  GTEST_SKIP() << "a sanitized library cannot be preloaded";
#endif
  const IntlFixture& f = IntlSetUp();
  if (!f.missing.empty()) GTEST_SKIP() << f.missing;
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"coreutils", "pl_PL.UTF-8"}, {"coreutils", "ru_RU.UTF-8"}, {"tar", "cs_CZ.ISO-8859-2"},
      {"findutils", "pl_PL.UTF-8"}, {"bash", "ja_JP.EUC-JP"},     {"make", "ru_RU.KOI8-R"},
      {"grep", "de_DE.UTF-8"}};
  int compared = 0;
  for (const auto& row : rows) {
    const std::string file = "/usr/share/locale/" + row.second.substr(0, 2) + "/LC_MESSAGES/" + row.first + ".mo";
    if (!IntlExists(file)) continue;
    SCOPED_TRACE(row.first + " in " + row.second);
    const std::string cmd = Quoted(PLURALS_INTL_FORMS) + " " + row.first + " " + Quoted(file);
    const Outcome glibc = RunProgram(Env(f, row.second) + cmd);
    const Outcome ours = RunProgram(Env(f, row.second) + Preload() + cmd);
    ASSERT_EQ(glibc.exit_code, 0) << glibc.err;
    EXPECT_EQ(ours.exit_code, 0) << ours.err;
    EXPECT_TRUE(ours.out == glibc.out) << "the lookups differ";
    EXPECT_EQ(glibc.out.find(" 0 plural messages"), std::string::npos);
    ++compared;
  }
  if (compared == 0) GTEST_SKIP() << "none of these catalogs is installed";
}

}  // namespace
