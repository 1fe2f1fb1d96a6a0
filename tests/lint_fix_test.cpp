// plurals-lint --fix: migrations checked through glibc and msgmerge, what
// is reported and counted, how the file is written, and the exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals_gettext.h>

#include "counts.h"
#include "lint_fix_checks.h"
#include "lint_tool.h"
#include "mo_reader.h"
#include "oracles/gettext_catalog.h"
#include "run_program.h"

namespace {

using namespace lint_tool;
using namespace lint_fix_checks;

const std::string kFixFixtures = std::string(PLURALS_TEST_DATA) + "/lint-fix";

// --fix: migrations checked through glibc. Each catalog is compiled as it
// was and as fixed; every non-fuzzy plural entry (msgfmt leaves fuzzy ones
// out of the .mo) must give, for every count checked, the same string from
// the fixed catalog under its new header as from the original under its
// own. msgfmt -c accepts every result, a second --fix changes nothing, and
// outside the Plural-Forms value, the msgstr[k] lines (obsolete ones too)
// and the "#," flags not a byte moved. Every translation the result no
// longer holds is counted in the summary, whose counts give the exit
// status, and every entry the report names stands at that line of the
// file as written.
struct FixCase {
  std::string name;  // the fixture in tests/data/lint-fix, or "LANG/DOMAIN" for a system catalog
  std::string args;  // --to ..., or ""
  bool fuzzy;        // some entry is marked for review
};

const char kPolishFour[] =
    "nplurals=4; plural=(n==1 ? 0 : (n%10>=2 && n%10<=4) && (n%100<12 || n%100>14) ? 1 : "
    "n!=1 && (n%10>=0 && n%10<=1) || (n%10>=5 && n%10<=9) || (n%100>=12 && n%100<=14) ? 2 : 3);";

// The file without what --fix may change: the header's Plural-Forms
// lines, every msgstr[k] line with its continuation lines, "#," lines.
std::string Unfixable(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string kept, line;
  bool in_msgstr = false, in_forms = false;
  while (std::getline(in, line)) {
    const bool continuation = !line.empty() && line[0] == '"';
    if (in_forms) {
      in_forms = line.find("\\n") == std::string::npos;
      continue;
    }
    if (continuation && line.rfind("\"Plural-Forms:", 0) == 0) {
      in_forms = line.find("\\n") == std::string::npos;
      continue;
    }
    if (line.rfind("msgstr[", 0) == 0 || line.rfind("#~ msgstr[", 0) == 0) {
      in_msgstr = true;
      continue;
    }
    if (in_msgstr && (continuation || line.rfind("#~ \"", 0) == 0)) continue;
    in_msgstr = false;
    if (line.rfind("#,", 0) == 0) continue;
    kept += line + "\n";
  }
  return kept;
}


class FixTool : public LintTool {};

TEST_F(FixTool, MigrationsLoseNothing) {
  if (!UseCatalogLocale()) {
    if (std::getenv("CI")) FAIL() << "no C.UTF-8 locale";
    GTEST_SKIP() << "no C.UTF-8 locale";
  }
  std::vector<FixCase> cases = {
      {"sl-four.po", "", false},                       // Slovenian's other order: exact
      {"pl-three.po", "--to '" + std::string(kPolishFour) + "'", false},  // Polish 3 -> 4
      {"pl-four.po", "", false},                       // Polish 4 -> 3
      {"fr-two.po", "--to cldr", true},                // French 2 -> 3: "many" is new
      {"he-four.po", "--to cldr", true},               // Hebrew 4 -> 3: "many" goes
      {"he-four-crlf.po", "--to cldr", true},          // the same with CR LF line ends, kept
      {"lt-four.po", "", false},                       // Lithuanian 4 -> 3
  };
  // Real catalogs, turned back into .po: the first of each language.
  for (const char* language : {"pl", "sl", "fr", "he", "lt", "ru", "cs"}) {
    std::error_code ec;
    std::vector<std::string> found;
    for (const auto& f : std::filesystem::directory_iterator("/usr/share/locale/" + std::string(language) + "/LC_MESSAGES", ec))
      if (f.path().extension() == ".mo") found.push_back(f.path().stem().string());
    std::sort(found.begin(), found.end());
    for (const std::string& domain : found) {
      const lint::MoFile mo = lint::ReadMo(Contents("/usr/share/locale/" + std::string(language) + "/LC_MESSAGES/" + domain + ".mo"));
      int plurals = 0;
      for (const lint::MoMessage& m : mo.messages) plurals += !m.msgid_plural.empty();
      if (plurals < 3) continue;
      cases.push_back({std::string(language) + "/" + domain, "", false});
      cases.push_back({std::string(language) + "/" + domain, "--to cldr", false});
      break;
    }
  }
  const std::string root = dir_ + "/glibc";
  const std::vector<uint32_t> many = EdgeCounts(1000000, 50), few = EdgeCounts(2000, 50);
  int number = 0, checked_entries = 0;
  for (const FixCase& c : cases) {
    const std::string label = c.name + " " + c.args;
    const bool system = c.name.find('/') != std::string::npos;
    const std::string language = system ? c.name.substr(0, c.name.find('/')) : "";
    const std::string folder = dir_ + "/fix" + std::to_string(++number) + (system ? "/" + language + "/LC_MESSAGES" : "");
    std::filesystem::create_directories(folder);
    const std::string po = folder + "/" + (system ? c.name.substr(c.name.find('/') + 1) + ".po" : c.name);
    if (system) {
      ASSERT_EQ(std::system(("msgunfmt -o '" + po + "' '/usr/share/locale/" + language + "/LC_MESSAGES/" +
                             c.name.substr(c.name.find('/') + 1) + ".mo'").c_str()),
                0)
          << label;
    } else {
      std::filesystem::copy_file(std::string(PLURALS_TEST_DATA) + "/lint-fix/" + c.name, po);
    }
    const std::string before = Contents(po);
    const std::string a = "fix" + std::to_string(number) + "a", b = "fix" + std::to_string(number) + "b";
    const std::string catalogs = root + "/xx/LC_MESSAGES/";
    std::filesystem::create_directories(catalogs);
    ASSERT_EQ(std::system(("msgfmt -o '" + catalogs + a + ".mo' '" + po + "' 2>/dev/null").c_str()), 0) << label;
    const Outcome fixed = RunProgram(kTool + " --fix " + c.args + " " + Quoted(po));
    const FixSummary sum = Summed(fixed.out);
    ASSERT_TRUE(sum.read) << label << fixed.out << fixed.err;
    const bool marked = sum.marked > 0;
    EXPECT_EQ(fixed.exit_code, sum.marked || sum.dropped || sum.kept ? 1 : 0) << label << fixed.out << fixed.err;
    EXPECT_EQ(LostTexts(dir_, before, Contents(po)), sum.dropped) << label << fixed.out;
    for (const std::string& bad : MisplacedNotes(fixed.out, po)) ADD_FAILURE() << label << ": " << bad;
    if (!system) {
      EXPECT_EQ(marked, c.fuzzy) << label << fixed.out;
    }
    ASSERT_EQ(std::system(("msgfmt -c -o '" + catalogs + b + ".mo' '" + po + "' 2>/dev/null").c_str()), 0) << label << "\n"
                                                                                                << Contents(po);
    EXPECT_EQ(Unfixable(po), [&] {
      const std::string copy = dir_ + "/before.po";
      std::ofstream(copy, std::ios::binary) << before;
      return Unfixable(copy);
    }()) << label;
    // Again: nothing to change.
    const std::string after = Contents(po);
    const Outcome again = RunProgram(kTool + " --fix " + c.args + " " + Quoted(po));
    EXPECT_EQ(again.exit_code, 0) << label << again.out;
    EXPECT_NE(again.out.find("nothing to change"), std::string::npos) << label << again.out;
    EXPECT_EQ(Contents(po), after) << label;
    // The hand-made catalogs all need moving; a real one may already be right.
    if (after == before && !system) ADD_FAILURE() << label << ": --fix changed nothing";
    // glibc, the original beside the fixed catalog.
    bindtextdomain(a.c_str(), root.c_str());
    bindtextdomain(b.c_str(), root.c_str());
    const lint::MoFile mo = lint::ReadMo(Contents(catalogs + b + ".mo"));
    ASSERT_TRUE(mo.ok) << label;
    const lint::MoFile was_mo = lint::ReadMo(Contents(catalogs + a + ".mo"));
    std::map<std::string, std::size_t> was_forms;
    for (const lint::MoMessage& m : was_mo.messages) was_forms[m.msgid] = m.msgstr.size();
    const std::size_t old_nplurals = HeaderForms(was_mo.header);
    int entries = 0;
    for (const lint::MoMessage& m : mo.messages) {
      if (m.msgid_plural.empty()) continue;
      // Kept as written for the new rule: not what the old header showed.
      if (was_forms[m.msgid] > old_nplurals) continue;
      const std::vector<uint32_t>& counts = entries++ == 0 ? many : few;
      for (uint32_t n : counts) {
        const char* was = dngettext(a.c_str(), m.msgid.c_str(), m.msgid_plural.c_str(), n);
        const char* now = dngettext(b.c_str(), m.msgid.c_str(), m.msgid_plural.c_str(), n);
        if (std::strcmp(was, now) != 0) {
          ADD_FAILURE() << label << ": " << m.msgid << " at n = " << n << ": " << was << " became " << now;
          break;
        }
      }
    }
    checked_entries += entries;
    if (!marked) {
      EXPECT_GT(entries, 0) << label;
    }
  }
  EXPECT_GT(checked_entries, 20);
}

// --dry-run prints the change as a unified diff that patch applies to give
// what --fix writes; --fix-header changes the header alone; compiled
// catalogs are refused.
TEST_F(FixTool, DryRunHeaderOnlyAndRefusals) {
  const std::string fixture = std::string(PLURALS_TEST_DATA) + "/lint-fix/sl-four.po";
  const std::string po = dir_ + "/dry.po", patched = dir_ + "/patched.po", header = dir_ + "/header.po";
  std::filesystem::copy_file(fixture, po);
  std::filesystem::copy_file(fixture, header);
  const Outcome dry = RunProgram(kTool + " --fix --dry-run " + Quoted(po));
  ASSERT_EQ(dry.exit_code, 0) << dry.err;
  EXPECT_EQ(Contents(po), Contents(fixture));  // nothing written
  EXPECT_EQ(dry.out.rfind("--- " + po + "\n+++ " + po + "\n@@ -", 0), 0u) << dry.out;
  std::ofstream(dir_ + "/dry.diff") << dry.out;
  if (std::system(("patch -s -o '" + patched + "' '" + po + "' < '" + dir_ + "/dry.diff'").c_str()) != 0) {
    if (std::getenv("CI")) ADD_FAILURE() << "patch does not apply the diff (or is missing)\n" << dry.out;
  } else {
    ASSERT_EQ(RunProgram(kTool + " --fix " + Quoted(po)).exit_code, 0);
    EXPECT_EQ(Contents(patched), Contents(po));
  }
  // The header alone: the msgstr lines stay, the old header's wrapped
  // value becomes one line.
  const Outcome only = RunProgram(kTool + " --fix-header " + Quoted(header));
  ASSERT_EQ(only.exit_code, 0) << only.err;
  std::string want = Contents(fixture);
  const std::string old_value = "nplurals=4; plural=n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || \"\n\"n%100==4 ? 2 : 3;";
  ASSERT_NE(want.find(old_value), std::string::npos);
  want.replace(want.find(old_value), old_value.size(),
               "nplurals=4; plural=n%100==1 ? 1 : n%100==2 ? 2 : n%100==3 || n%100==4 ? 3 : 0;");
  EXPECT_EQ(Contents(header), want);
  // Compiled catalogs, devices, and rules that do not read: refused.
  ASSERT_EQ(std::system(("msgfmt -o '" + dir_ + "/c.mo' '" + fixture + "'").c_str()), 0);
  const Outcome mo = RunProgram(kTool + " --fix " + Quoted(dir_ + "/c.mo"));
  EXPECT_EQ(mo.exit_code, 2);
  EXPECT_NE(mo.err.find("fix its .po file and compile it again"), std::string::npos) << mo.err;
  EXPECT_EQ(RunProgram(kTool + " --fix /dev/zero.po").exit_code, 2);
  const Outcome bad = RunProgram(kTool + " --fix --to 'nplurals=2; plural=n +;' " + Quoted(po));
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("does not read"), std::string::npos) << bad.err;
}

const char kPolishEntry[] =
    "#, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d plik\"\nmsgstr[1] \"%d pliki\"\n";

// A form that no count takes gets the last old form's text: the Polish
// translator's "other" here, never the singular.
TEST_F(FixTool, UnreachedFormTakesTheLastOldForm) {
  const std::string po = dir_ + "/unreached.po";
  std::ofstream(po) << Po("pl", "nplurals=2; plural=n != 1;", kPolishEntry);
  const Outcome run = RunProgram(kTool + " --fix --to 'nplurals=3; plural=n==1 ? 0 : 1;' " + Quoted(po));
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(Contents(po).find("msgstr[1] \"%d pliki\"\nmsgstr[2] \"%d pliki\"\n"), std::string::npos) << Contents(po);
  EXPECT_NE(run.out.find("msgstr[2] from msgstr[1] (no count takes it: never shown)"), std::string::npos) << run.out;
}

// The last line without a newline: kept, and still without one; lines
// added after it do not run into it.
TEST_F(FixTool, LastLineWithoutNewline) {
  struct Row {
    std::string to, want_tail;
  };
  const Row rows[] = {
      // 2 -> 3 forms: the copied last line gets a newline, the new last does not
      {"nplurals=3; plural=n==1 ? 0 : 1;", "msgstr[1] \"%d pliki\"\nmsgstr[2] \"%d pliki\""},
      // the forms swapped: the last line moves up
      {"nplurals=2; plural=n == 1;", "msgstr[0] \"%d pliki\"\nmsgstr[1] \"%d plik\""},
  };
  for (const Row& r : rows) {
    const std::string po = dir_ + "/no-newline.po";
    std::string text = Po("pl", "nplurals=2; plural=n != 1;", kPolishEntry);
    text.pop_back();
    std::ofstream(po, std::ios::binary | std::ios::trunc) << text;
    const Outcome run = RunProgram(kTool + " --fix --to '" + r.to + "' " + Quoted(po));
    ASSERT_NE(run.exit_code, 2) << run.err;
    const std::string now = Contents(po);
    EXPECT_GE(now.size(), r.want_tail.size());
    EXPECT_EQ(now.substr(now.size() - std::min(now.size(), r.want_tail.size())), r.want_tail) << r.to << "\n" << now;
    EXPECT_EQ(std::system(("msgfmt -c -o /dev/null '" + po + "' 2>/dev/null").c_str()), 0) << now;
  }
}

// Lines added to a CR LF file end with CR LF: a fuzzy flag where the entry
// had no "#," line, an empty form where a translation is missing.
TEST_F(FixTool, AddedLinesInCrlfFile) {
  const std::string po = dir_ + "/crlf.po";
  std::ofstream(po, std::ios::binary) << Po("fr", "nplurals=2; plural=n > 1;",
                                            "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d fichier\"\n"
                                            "msgstr[1] \"%d fichiers\"\n\nmsgid \"%d day\"\nmsgid_plural \"%d days\"\n"
                                            "msgstr[0] \"%d jour\"\n",
                                            "\r\n");
  const Outcome run = RunProgram(kTool + " --fix --to cldr " + Quoted(po));
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  const std::string now = Contents(po);
  EXPECT_NE(now.find("#, fuzzy\r\nmsgid \"%d file\""), std::string::npos) << now;
  std::size_t lines = 0;
  for (std::size_t at = now.find('\n'); at != std::string::npos; at = now.find('\n', at + 1), ++lines)
    EXPECT_TRUE(at > 0 && now[at - 1] == '\r') << "line " << lines + 1 << " ends with LF alone\n" << now;
  EXPECT_GT(lines, 14u);
}

// An entry already fuzzy keeps its one flag and is not counted as marked.
TEST_F(FixTool, AlreadyFuzzyIsNotMarkedAgain) {
  const std::string po = dir_ + "/fuzzy.po";
  std::ofstream(po) << Po("fr", "nplurals=2; plural=n > 1;",
                          "#, fuzzy, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d fichier\"\n"
                          "msgstr[1] \"%d fichiers\"\n");
  const Outcome run = RunProgram(kTool + " --fix --to cldr " + Quoted(po));
  EXPECT_NE(Contents(po).find("\n#, fuzzy, c-format\nmsgid"), std::string::npos) << Contents(po);
  EXPECT_EQ(Contents(po).find("fuzzy, fuzzy"), std::string::npos) << Contents(po);
  EXPECT_NE(run.out.find("1 entries moved, 0 marked fuzzy, 0 translations dropped"), std::string::npos) << run.out;
  EXPECT_EQ(run.exit_code, 0) << run.out;
}

// Several files: the worst status, whatever the order.
TEST_F(FixTool, ExitStatusOfSeveralFiles) {
  const std::string exact = dir_ + "/exact.po", review = dir_ + "/review.po", mo = dir_ + "/x.mo";
  const auto reset = [&] {
    std::ofstream(exact, std::ios::trunc) << Po("pl", "nplurals=2; plural=n != 1;", kPolishEntry);
    std::ofstream(review, std::ios::trunc) << Po("fr", "nplurals=2; plural=n > 1;",
                                                 "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d f\"\n"
                                                 "msgstr[1] \"%d fs\"\n");
    std::ofstream(mo, std::ios::trunc) << "compiled";
  };
  const std::string to_three = "--to 'nplurals=3; plural=n==1 ? 0 : 1;' ";
  struct Row {
    std::string args;
    int status;
  };
  const Row rows[] = {
      {to_three + Quoted(exact), 0},
      {"--to cldr " + Quoted(review), 1},
      {Quoted(mo) + " " + Quoted(exact), 2},
      {Quoted(exact) + " " + Quoted(mo), 2},
      {"--to cldr " + Quoted(review) + " " + Quoted(dir_ + "/exact-again.po"), 2},
  };
  for (const Row& r : rows) {
    reset();
    EXPECT_EQ(RunProgram(kTool + " --fix " + r.args).exit_code, r.status) << r.args;
  }
  // An exact file after one to review: 1.
  reset();
  std::ofstream(dir_ + "/pl2.po", std::ios::trunc) << Po("pl", "nplurals=2; plural=n != 1;", kPolishEntry);
  EXPECT_EQ(RunProgram(kTool + " --fix --to cldr " + Quoted(review) + " " + Quoted(dir_ + "/fr-exact.po")).exit_code, 2);
}

// Writing: the mode kept; a file its owner made read-only, another user's
// file, and a hard link refused unless --force, and then the link written
// through (both names show the new text).
TEST_F(FixTool, WritingAsAnEditorDoes) {
  const std::string text = Po("pl", "nplurals=2; plural=n != 1;", kPolishEntry);
  const std::string to = " --fix --to 'nplurals=3; plural=n==1 ? 0 : 1;' ";
  const std::string po = dir_ + "/mode.po";
  std::ofstream(po) << text;
  ASSERT_EQ(chmod(po.c_str(), 0640), 0);
  ASSERT_EQ(RunProgram(kTool + to + Quoted(po)).exit_code, 0);
  struct stat st;
  ASSERT_EQ(stat(po.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_NE(Contents(po), text);

  const std::string ro = dir_ + "/read-only.po";
  std::ofstream(ro) << text;
  ASSERT_EQ(chmod(ro.c_str(), 0444), 0);
  Outcome run = RunProgram(kTool + to + Quoted(ro));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("not writable (mode 0444)"), std::string::npos) << run.err;
  EXPECT_EQ(Contents(ro), text);
  EXPECT_EQ(RunProgram(kTool + to + "--force " + Quoted(ro)).exit_code, 0);
  EXPECT_NE(Contents(ro), text);
  ASSERT_EQ(stat(ro.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);

  const std::string a = dir_ + "/linked-a.po", b = dir_ + "/linked-b.po";
  std::ofstream(a) << text;
  ASSERT_EQ(link(a.c_str(), b.c_str()), 0);
  run = RunProgram(kTool + to + Quoted(a));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("has 2 hard links"), std::string::npos) << run.err;
  EXPECT_EQ(Contents(a), text);
  EXPECT_EQ(RunProgram(kTool + to + "--force " + Quoted(a)).exit_code, 0);
  EXPECT_NE(Contents(b), text);
  EXPECT_EQ(Contents(a), Contents(b));
  struct stat sa, sb;
  ASSERT_EQ(stat(a.c_str(), &sa), 0);
  ASSERT_EQ(stat(b.c_str(), &sb), 0);
  EXPECT_EQ(sa.st_ino, sb.st_ino);

  // Another user's file in a folder this user may write: only root can
  // make one here.
  if (geteuid() != 0) return;
  const std::string theirs = dir_ + "/theirs.po";
  std::ofstream(theirs) << text;
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  run = RunProgram(kTool + to + Quoted(theirs));
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("owned by another user"), std::string::npos) << run.err;
  EXPECT_EQ(Contents(theirs), text);
  EXPECT_EQ(RunProgram(kTool + to + "--force " + Quoted(theirs)).exit_code, 0);
  ASSERT_EQ(stat(theirs.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);  // still theirs
}

// Translations beyond the old nplurals: where the entry has the new
// rule's number of forms they are kept as written (a header that lost a
// form); elsewhere each one dropped is reported with its text and counted.
TEST_F(FixTool, TranslationsBeyondTheOldHeader) {
  const std::string po = dir_ + "/cs.po";
  std::ofstream(po) << Po("cs", "nplurals=2; plural=n != 1;",
                          "msgid \"%d key\"\nmsgid_plural \"%d keys\"\nmsgstr[0] \"%d klíč\"\nmsgstr[1] \"%d klíče\"\n"
                          "msgstr[2] \"%d klíčů\"\n\n"
                          "msgid \"%d day\"\nmsgid_plural \"%d days\"\nmsgstr[0] \"%d den\"\nmsgstr[1] \"%d dny\"\n"
                          "msgstr[2] \"%d dní\"\nmsgstr[3] \"%d dne\"\n");
  const std::string before = Contents(po);
  const Outcome run = RunProgram(kTool + " --fix " + Quoted(po));
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  const std::string now = Contents(po);
  EXPECT_NE(now.find("msgstr[0] \"%d klíč\"\nmsgstr[1] \"%d klíče\"\nmsgstr[2] \"%d klíčů\"\n"), std::string::npos) << now;
  EXPECT_NE(run.out.find(":7: msgid \"%d key\": kept as written: its 3 translations are the new rule's 3 forms"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("msgid \"%d day\": dropped: msgstr[2] \"%d dní\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("msgid \"%d day\": dropped: msgstr[3] \"%d dne\""), std::string::npos) << run.out;
  const FixSummary sum = Summed(run.out);
  EXPECT_EQ(sum.dropped, 2) << run.out;
  EXPECT_EQ(sum.kept, 1) << run.out;
  EXPECT_EQ(LostTexts(dir_, before, now), 2);
}

// Hebrew's glib20 header to CLDR 42's rule: CLDR's "other" takes the old
// "many" and "other", which carry one text in each entry: no review.
TEST_F(FixTool, SameTextsMadeOneAreNotFuzzy) {
  const std::string po = dir_ + "/he.po";
  std::ofstream(po) << Po("he", "nplurals=4; plural=(n==1 ? 0 : n==2 ? 1 : n>10 && n%10==0 ? 2 : 3);",
                          "msgid \"%d hour\"\nmsgid_plural \"%d hours\"\nmsgstr[0] \"שעה\"\nmsgstr[1] \"שעתיים\"\n"
                          "msgstr[2] \"%d שעות\"\nmsgstr[3] \"%d שעות\"\n\n"
                          "msgid \"%d year\"\nmsgid_plural \"%d years\"\nmsgstr[0] \"שנה\"\nmsgstr[1] \"שנתיים\"\n"
                          "msgstr[2] \"%d שנה\"\nmsgstr[3] \"%d שנים\"\n");
  const Outcome run = RunProgram(kTool + " --fix --to cldr " + Quoted(po));
  EXPECT_EQ(run.exit_code, 1) << run.out;
  EXPECT_NE(run.out.find("2 entries moved, 1 marked fuzzy, 1 translations dropped"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(":14: msgid \"%d year\": marked fuzzy"), std::string::npos) << run.out;
  EXPECT_EQ(Contents(po).find("#, fuzzy\nmsgid \"%d hour\""), std::string::npos) << Contents(po);
  for (const std::string& bad : MisplacedNotes(run.out, po)) ADD_FAILURE() << bad;
}

// Obsolete entries move with the live ones: msgmerge, given a template
// that holds the msgid again, revives them in the new order, and glibc
// then shows the singular for 1.
TEST_F(FixTool, ObsoleteEntriesMoveToo) {
  if (!UseCatalogLocale()) {
    if (std::getenv("CI")) FAIL() << "no C.UTF-8 locale";
    GTEST_SKIP() << "no C.UTF-8 locale";
  }
  // Polish with "many" first: the forms of kPolishFour's rule reordered.
  const std::string po = dir_ + "/obsolete/pl.po", pot = dir_ + "/obsolete/demo.pot";
  std::filesystem::create_directories(dir_ + "/obsolete");
  std::ofstream(po) << Po("pl", "nplurals=3; plural=n==1 ? 1 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 2 : 0;",
                          "msgid \"Open\"\nmsgstr \"Otwórz\"\n\n"
                          "#~ msgid \"%d file deleted\"\n#~ msgid_plural \"%d files deleted\"\n"
                          "#~ msgstr[0] \"%d usuniętych plików\"\n#~ msgstr[1] \"%d usunięty plik\"\n"
                          "#~ msgstr[2] \"%d usunięte pliki\"\n");
  std::ofstream(pot) << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                        "msgid \"Open\"\nmsgstr \"\"\n\n"
                        "msgid \"%d file deleted\"\nmsgid_plural \"%d files deleted\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n";
  const Outcome run = RunProgram(kTool + " --fix " + Quoted(po));
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::string merged = dir_ + "/obsolete/merged.po";
  ASSERT_EQ(std::system(("msgmerge -q -o '" + merged + "' '" + po + "' '" + pot + "'").c_str()), 0);
  EXPECT_EQ(Contents(merged).find("fuzzy"), std::string::npos) << Contents(merged);
  const std::string root = dir_ + "/obsolete/locale", catalogs = root + "/xx/LC_MESSAGES";
  std::filesystem::create_directories(catalogs);
  ASSERT_EQ(std::system(("msgfmt -c -o '" + catalogs + "/revived.mo' '" + merged + "'").c_str()), 0);
  bindtextdomain("revived", root.c_str());
  for (const auto& [n, want] : std::vector<std::pair<unsigned long, std::string>>{
           {1, "%d usunięty plik"}, {2, "%d usunięte pliki"}, {5, "%d usuniętych plików"}, {22, "%d usunięte pliki"}})
    EXPECT_EQ(dngettext("revived", "%d file deleted", "%d files deleted", n), want) << n;
}

}  // namespace

