// plurals-lint: a fixture catalog for each finding, as .po and compiled to
// .mo; exit statuses and formats; the README's session; and the system's
// real catalogs, with the tool's verdicts held to glibc's ngettext.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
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
#include <plurals/plurals_languages.h>

#include "counts.h"
#include "json_string.h"
#include "lint_tool.h"
#include "mo_reader.h"
#include "oracles/gettext_catalog.h"
#include "run_program.h"
#include "test_data.h"

namespace {

using namespace lint_tool;

struct FixtureCase {
  const char* file;
  std::vector<std::string> findings;     // "name@line", in order
  std::vector<std::string> mo_findings;  // the same compiled: lines are message numbers
};

// Warnings for what shows wrong forms or loses translations at run time,
// notes ("note:") for the rest.
const FixtureCase kFixtureCases[] = {
    {"clean-polish.po", {}, {}},
    {"equivalent-polish.po", {}, {}},  // the same rule, written otherwise: proven, no finding
    // a 4th form no count takes, no translation there: notes
    {"four-forms.po", {"note:unreachable-form@1", "note:nplurals-mismatch@1", "note:plural-count@7"},
     {"note:unreachable-form@1", "note:nplurals-mismatch@1", "note:plural-count@2"}},
    {"english-copied.po", {"different-rule@1"}, {"different-rule@1"}},
    // the language's split, numbered otherwise: the catalog works as written
    {"renumbered.po", {"note:renumbered-forms@1"}, {"note:renumbered-forms@1"}},
    {"no-nplurals.po", {"no-nplurals@1"}, {"no-nplurals@1"}},
    {"unreadable.po", {"unreadable-plural@1"}, {"unreadable-plural@1"}},
    {"quote-in-header.po", {"unreadable-plural@1"}, {"unreadable-plural@1"}},
    {"one-form-two-translations.po", {"plural-count@7"}, {"plural-count@2"}},
    // msgfmt leaves the fuzzy message out of the .mo
    {"empty-plural.po", {"empty-plural@7"}, {"empty-plural@2"}},  // and none for the fuzzy message
    {"variant.po", {"note:rule-variant@1"}, {"note:rule-variant@1"}},
    // German: glibc's fallback n != 1 is the language's rule
    {"no-plural-forms.po", {"note:no-plural-forms@1"}, {"note:no-plural-forms@1"}},
    {"no-header.po", {"note:no-header@1"}, {"note:no-header@1"}},
    {"beyond.po", {"beyond-nplurals@1", "different-rule@1"}, {"beyond-nplurals@1", "different-rule@1"}},
    // beyond nplurals, a form below it unreached: no nplurals-mismatch beside
    {"beyond-gap.po", {"beyond-nplurals@1", "unreachable-form@1", "different-rule@1"},
     {"beyond-nplurals@1", "unreachable-form@1", "different-rule@1"}},
    // Croatian's form 0 takes 1, 21, 31, ...: it must show the count
    {"placeholders-hr.po", {"missing-placeholder@8"}, {}},
    // Polish form 0 takes only 1 and may say it in words; form 2 may not
    {"placeholders-pl.po", {"missing-placeholder@8"}, {}},
    // one text in every form, most often right: a note
    {"same-translations.po", {"note:same-translations@7"}, {"note:same-translations@2"}},
    // the English plural copied into every form: a warning
    {"same-translations-copied.po", {"same-translations@7"}, {"same-translations@2"}},
    // Chinese has one form: the same text under a copied two-form header is right
    {"same-translations-zh.po", {"note:rule-variant@1"}, {"note:rule-variant@1"}},
    {"no-plural-messages.po", {"note:different-rule@1"}, {"note:different-rule@1"}},
    // "Language: Polish": a name, looked up before it is called unknown
    {"language-name.po", {"different-rule@1"}, {"different-rule@1"}},
    // Bengali: n > 1 is CLDR's own rule; n != 1 is the table's, where CLDR says otherwise
    {"bn-cldr.po", {"note:rule-variant@1"}, {"note:rule-variant@1"}},
    {"bn-table.po", {"note:cldr-differs@1"}, {"note:cldr-differs@1"}},
    // Macedonian's table rule: a third form no count takes, and 11 singular against CLDR
    {"mk-table.po", {"note:unreachable-form@1", "note:nplurals-mismatch@1", "note:rule-variant@1"},
     {"note:unreachable-form@1", "note:nplurals-mismatch@1", "note:rule-variant@1"}},
    // Serbian's GNOME rule, a form for 1 alone: finer than the language's, a note
    {"finer-serbian.po", {"note:rule-variant@1"}, {"note:rule-variant@1"}},
    // a form no count takes below one that a count takes, holding translations: lost
    {"unreachable-gap.po", {"unreachable-form@1", "different-rule@1"}, {"unreachable-form@1", "different-rule@1"}},
};

TEST_F(LintTool, EachFindingFromItsFixture) {
  for (const FixtureCase& c : kFixtureCases) {
    const std::string po = kFixtures + "/" + c.file;
    const Outcome run = RunProgram(kTool + " " + Quoted(po));
    EXPECT_EQ(Findings(run.out, true), c.findings) << c.file << "\n" << run.out << run.err;
    const bool warns = run.out.find(": warning: ") != std::string::npos;
    EXPECT_EQ(run.exit_code, warns ? 1 : 0) << c.file;
    EXPECT_EQ(warns, std::any_of(c.findings.begin(), c.findings.end(),
                                 [](const std::string& f) { return f.rfind("note:", 0) != 0; }))
        << c.file;
    // The same catalog compiled: the same findings, at the message numbers
    // (a .mo has no format flags, so no placeholder findings).
    const std::string mo = dir_ + "/" + std::string(c.file) + ".mo";
    if (std::system(("msgfmt -o '" + mo + "' '" + po + "' 2>/dev/null").c_str()) != 0) {
      if (std::getenv("CI")) ADD_FAILURE() << "msgfmt fails on " << c.file;
      continue;
    }
    EXPECT_EQ(Findings(RunProgram(kTool + " " + Quoted(mo)).out, true), c.mo_findings) << c.file << " compiled";
  }
}

TEST_F(LintTool, ExitStatusFormatsAndSummary) {
  const Outcome clean = RunProgram(kTool + " " + Quoted(kFixtures + "/clean-polish.po"));
  EXPECT_EQ(clean.exit_code, 0);
  EXPECT_EQ(clean.out, "plurals-lint: 1 files read, 0 findings\n");
  const Outcome all = RunProgram(kTool + " " + Quoted(kFixtures));
  EXPECT_EQ(all.exit_code, 1);
  std::size_t warnings = 0, notes = 0, different = 0, beyond = 0, bounds = 0;
  for (const FixtureCase& c : kFixtureCases) {
    for (const std::string& f : c.findings) {
      const bool note = f.rfind("note:", 0) == 0;
      ++(note ? notes : warnings);
      const std::string name = note ? f.substr(5) : f;
      different += name.rfind("different-rule@", 0) == 0;
      beyond += name.rfind("beyond-nplurals@", 0) == 0;
      bounds += name.rfind("beyond-bounds@", 0) == 0;
    }
  }
  // The summary counts the warnings as findings, the notes apart, and
  // both by name.
  EXPECT_NE(all.out.find("plurals-lint: " + std::to_string(std::size(kFixtureCases)) + " files read, " +
                         std::to_string(warnings) + " findings, " + std::to_string(notes) + " notes (beyond-nplurals " +
                         std::to_string(beyond) + ", cldr-differs 1, different-rule " + std::to_string(different) + ","),
            std::string::npos)
      << all.out;
  EXPECT_EQ(bounds, 0u);
  const Outcome json = RunProgram(kTool + " --format=json " + Quoted(kFixtures + "/renumbered.po"));
  EXPECT_EQ(json.exit_code, 0);
  EXPECT_EQ(json.out.rfind("{\"file\":\"" + kFixtures + "/renumbered.po\",\"line\":1,\"severity\":\"note\","
                           "\"name\":\"renumbered-forms\",\"message\":\"the same split",
                           0),
            0u)
      << json.out;
  EXPECT_NE(json.out.find("\"affects\":1}\n{\"summary\":{\"files\":1,\"unreadable\":0,\"findings\":0,\"notes\":1,"
                          "\"by_name\":{\"renumbered-forms\":1}}}\n"),
            std::string::npos)
      << json.out;
  // Unreadable input and usage errors: 2.
  std::ofstream(dir_ + "/garbage.mo") << "not a catalog";
  std::ofstream(dir_ + "/broken.po") << "msgid \"a\"\nmsgstr \"b\n";
  for (const std::string& args : {Quoted(dir_ + "/garbage.mo"), Quoted(dir_ + "/broken.po"),
                                  Quoted(dir_ + "/missing.po"), std::string(""), std::string("--bogus x")}) {
    const Outcome run = RunProgram(kTool + " " + args);
    EXPECT_EQ(run.exit_code, 2) << args;
    EXPECT_FALSE(run.err.empty()) << args;
  }
  EXPECT_NE(RunProgram(kTool + " " + Quoted(dir_ + "/broken.po")).err.find("broken.po: error: 3: end-of-line within string"),
            std::string::npos);
  EXPECT_EQ(RunProgram(kTool + " --help").exit_code, 0);
}

// The sessions of docs/lint.md (the findings, and the migration
// transcript) are the tool's real output: each "$ "
// command run in order, in a copy of the source tree's test data (so that
// --fix can write), its standard output what the page shows below it.
TEST_F(LintTool, DocSessionsAreReal) {
  const std::string work = dir_ + "/doc";
  std::filesystem::create_directories(work + "/tests");
  std::filesystem::copy(std::string(PLURALS_SOURCE_DIR) + "/tests/data", work + "/tests/data",
                        std::filesystem::copy_options::recursive);
  std::vector<std::pair<std::string, std::string>> sessions;  // command, output
  const std::string prompt = "    $ ";
  int fixes = 0;
  for (const char* page : {PLURALS_LINT_DOC}) {
    std::ifstream in(page);
    ASSERT_TRUE(in) << page;
    bool in_session = false;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(prompt + "plurals-lint ", 0) == 0) {
        sessions.emplace_back(line.substr(prompt.size()), "");
        in_session = true;
        fixes += line.rfind(prompt + "plurals-lint --fix", 0) == 0;
      } else if (in_session && line.rfind("    ", 0) == 0 && line.rfind(prompt, 0) != 0) {
        sessions.back().second += line.substr(4) + "\n";
      } else {
        in_session = false;
      }
    }
  }
  EXPECT_GE(fixes, 3) << "docs/lint.md shows no migration transcript";
  int run = 0;
  for (const auto& [command, shown] : sessions) {
    ASSERT_EQ(command.rfind("plurals-lint ", 0), 0u) << command;
    ++run;
    EXPECT_EQ(RunProgram("cd " + Quoted(work) + " && " + kTool + command.substr(12)).out, shown) << command;
  }
  EXPECT_GE(run, 4);
}

// The language from the path when the header does not say, and from a
// name when the Language field is not a code: each time Walloon's rule
// (n > 1) is the one English's is held to.
TEST_F(LintTool, LanguageFromPathAndName) {
  const std::string english = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n%s"
                              "\"Plural-Forms: nplurals=2; plural=n != 1;\\n\"\n\nmsgid \"%%d file\"\n"
                              "msgid_plural \"%%d files\"\nmsgstr[0] \"%%d fitchî\"\nmsgstr[1] \"%%d fitchîs\"\n";
  struct Place {
    std::string path, language_line;
  };
  const Place places[] = {{"wa/LC_MESSAGES/demo.po", ""}, {"po/wa.po", ""}, {"named/demo.po", "\"Language: Walloon\\n\"\n"},
                          {"native/demo.po", "\"Language: walon\\n\"\n"}};
  for (const Place& p : places) {
    const std::string path = dir_ + "/lang/" + p.path;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    char text[1024];
    std::snprintf(text, sizeof text, english.c_str(), p.language_line.c_str());
    std::ofstream(path) << text;
    const Outcome run = RunProgram(kTool + " " + Quoted(path));
    EXPECT_EQ(Findings(run.out, false), std::vector<std::string>{"different-rule"}) << p.path << run.out << run.err;
    EXPECT_NE(run.out.find("differs from the rule of wa (nplurals=2; plural=n > 1)"), std::string::npos) << run.out;
  }
}

#ifdef PLURALS_EXPLAIN
// plurals-explain and plurals-lint agree: for every language, explain
// exits 0 on the library's own rule, and the Plural-Forms line it prints is
// no lint warning in a catalog of that language, and no note but the one
// that says where CLDR differs, except for Macedonian, whose table rule
// keeps a third form no count takes (lint holds it to CLDR's); a header
// held to a language it does not fit makes explain say so and exit 1.
TEST_F(LintTool, AgreesWithExplain) {
  const std::string explain = Quoted(PLURALS_EXPLAIN);
  const std::string folder = dir_ + "/explained";
  std::filesystem::create_directories(folder);
  int written = 0;
  for (const PluralsLanguage* l : AllLanguages()) {
    const Outcome run = RunProgram(explain + " --lang " + Quoted(l->code));
    EXPECT_EQ(run.exit_code, 0) << l->code << "\n" << run.out;
    const std::size_t at = run.out.find("\nPlural-Forms: ");
    ASSERT_NE(at, std::string::npos) << l->code << run.out;
    const std::string line = run.out.substr(at + 1, run.out.find('\n', at + 1) - at - 1);
    std::ofstream po(folder + "/" + l->code + ".po");
    po << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: " << l->code
       << "\\n\"\n\"" << line << "\\n\"\n\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n";
    for (int k = 0; k < l->nplurals; ++k) po << "msgstr[" << k << "] \"%d f" << k << "\"\n";
    ++written;
  }
  const Outcome lint = RunProgram(kTool + " " + Quoted(folder));
  EXPECT_EQ(lint.exit_code, 0) << lint.out;
  EXPECT_NE(lint.out.find("plurals-lint: " + std::to_string(written) + " files read, 0 findings"), std::string::npos)
      << lint.out;
  // Notes only: Macedonian's table rule (three), the languages whose table
  // rule an earlier CLDR version gave (the table follows the catalogs, not
  // CLDR), and where the table and CLDR disagree.
  std::string history;
  for (const char* code : {"ca", "es", "fr", "gl", "he", "it", "mt", "pt_BR", "ro_MD", "vi"})
    history += folder + "/" + code + ".po:1: note: cldr-history: ";
  std::string said;
  std::stringstream lines(lint.out);
  int mk = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(": note: ") == std::string::npos) continue;
    if (line.find(": note: cldr-history: ") != std::string::npos)
      said += line.substr(0, line.find("cldr-history: ") + 14);
    else if (line.find("/explained/mk.po:") != std::string::npos) ++mk;
    else EXPECT_NE(line.find(": note: cldr-differs: "), std::string::npos) << line;
  }
  EXPECT_EQ(mk, 3) << lint.out;
  EXPECT_EQ(said, history) << lint.out;
  const Outcome english = RunProgram(explain + " --gettext 'nplurals=2; plural=n != 1;' --lang pl");
  EXPECT_EQ(english.exit_code, 1) << english.out;
  EXPECT_NE(english.out.find("language: differs from the rule of pl"), std::string::npos) << english.out;
  const Outcome polish = RunProgram(
      explain + " --gettext 'nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;' --lang pl");
  EXPECT_EQ(polish.exit_code, 0) << polish.out;
  EXPECT_NE(polish.out.find("language: the same as the rule of pl"), std::string::npos) << polish.out;
}
#endif

// The advice is itself right: for every language, the Plural-Forms line
// lint advises (for a catalog with none) is, in a catalog of that
// language, no finding of lint's own: no warning, and no note but the one
// that tells where CLDR says otherwise. Macedonian is advised CLDR's rule,
// not the table's, whose third form no count takes.
TEST_F(LintTool, AdviceHasNoFindingOfItsOwn) {
  const std::string asked = dir_ + "/advice-asked", advised = dir_ + "/advice-taken";
  std::filesystem::create_directories(asked);
  std::filesystem::create_directories(advised);
  const std::string head = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: ";
  for (const PluralsLanguage* l : AllLanguages())
    std::ofstream(asked + "/" + l->code + ".po") << head << l->code << "\\n\"\n\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                                                 << "msgstr[0] \"%d a\"\nmsgstr[1] \"%d b\"\n";
  const Outcome run = RunProgram(kTool + " " + Quoted(asked));
  std::stringstream lines(run.out);
  int written = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t use = line.find("; use \"Plural-Forms: ");
    if (use == std::string::npos) continue;
    const std::string header = line.substr(use + 7, line.find(";\"", use + 7) - use - 6);
    const std::size_t file = line.rfind('/', line.find(".po:"));
    const std::string code = line.substr(file + 1, line.find(".po:") - file - 1);
    const int forms = std::atoi(header.c_str() + header.find("nplurals=") + 9);
    std::ofstream po(advised + "/" + code + ".po");
    po << head << code << "\\n\"\n\"" << header << "\\n\"\n\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n";
    for (int k = 0; k < forms; ++k) po << "msgstr[" << k << "] \"%d f" << k << "\"\n";
    ++written;
    if (code == "mk") {
      EXPECT_EQ(header, "Plural-Forms: nplurals=2; plural=n%10==1 && n%100!=11 ? 0 : 1;") << line;
    }
  }
  EXPECT_EQ(written, static_cast<int>(AllLanguages().size())) << run.out;
  const Outcome taken = RunProgram(kTool + " " + Quoted(advised));
  EXPECT_EQ(taken.exit_code, 0) << taken.out;
  std::stringstream found(taken.out);
  for (std::string line; std::getline(found, line);)
    if (line.find(": note: ") != std::string::npos || line.find(": warning: ") != std::string::npos) {
      // The table's rule where CLDR says otherwise, or an earlier CLDR
      // version's rule: notes, never a fault of the advice.
      EXPECT_TRUE(line.find(": note: cldr-differs: ") != std::string::npos ||
                  line.find(": note: cldr-history: ") != std::string::npos)
          << line;
    }
}

// Whatever is named on the command line, the tool answers: devices,
// symlinks to them and FIFOs are refused (never read, never waited on), a
// huge sparse catalog is read in bounded memory, and the exit status is 2
// whenever an input did not read, findings elsewhere or not.
TEST_F(LintTool, HostileInputs) {
  const std::string fifo = dir_ + "/fifo.po", link = dir_ + "/zero.mo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
  for (const std::string& name : {std::string("/dev/zero"), link, fifo, std::string("/dev/null")}) {
    const Outcome run = RunProgram(kTool + " " + Quoted(name));
    EXPECT_EQ(run.exit_code, 2) << name << run.err;
    EXPECT_NE(run.err.find(name + ": error: "), std::string::npos) << name << run.err;
    EXPECT_NE(run.out.find("1 unreadable"), std::string::npos) << name << run.out;
  }
  // A directory walk skips what is not a regular file.
  EXPECT_EQ(RunProgram(kTool + " " + Quoted(dir_)).err.find("fifo.po"), std::string::npos);
  // 200 MB, all but the catalog's first bytes a hole: mapped, not read.
  const std::string sparse = dir_ + "/sparse.mo";
  ASSERT_EQ(std::system(("msgfmt -o '" + sparse + "' '" + kFixtures + "/clean-polish.po' && truncate -s 200M '" +
                         sparse + "'").c_str()),
            0);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__has_feature)
#define PLURALS_LIMIT_MEMORY 1
#elif defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define PLURALS_LIMIT_MEMORY 1
#endif
#endif
#ifdef PLURALS_LIMIT_MEMORY
  // Address space for the map and the program, not for a copy of the file
  // (reading it whole took twice its size).
  const std::string limit = "ulimit -v 350000 && ";
#else
  const std::string limit;  // the sanitizer's shadow memory needs more
#endif
  const Outcome big = RunProgram(limit + kTool + " " + Quoted(sparse));
  EXPECT_EQ(big.exit_code, 0) << big.err;
  EXPECT_EQ(big.out, "plurals-lint: 1 files read, 0 findings\n");
  // Unreadable input beside findings: 2 wins, and both are reported.
  const Outcome both = RunProgram(kTool + " " + Quoted(kFixtures + "/english-copied.po") + " " + Quoted(link));
  EXPECT_EQ(both.exit_code, 2);
  EXPECT_NE(both.out.find("plurals-lint: 1 files read, 1 unreadable, 1 findings"), std::string::npos) << both.out;
}

// A file is read once: reached again through a symbolic link in a walk
// (reported under the name that is no link, wherever it sorts), or named
// twice on the command line.
TEST_F(LintTool, EachFileOnce) {
  const std::string folder = dir_ + "/once/a";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(kFixtures + "/english-copied.po", folder + "/z-real.po");
  std::filesystem::create_symlink("z-real.po", folder + "/a-link.po");
  const Outcome walk = RunProgram(kTool + " " + Quoted(dir_ + "/once"));
  EXPECT_EQ(Findings(walk.out, false), std::vector<std::string>{"different-rule"}) << walk.out;
  EXPECT_NE(walk.out.find(folder + "/z-real.po:1: warning: different-rule"), std::string::npos) << walk.out;
  EXPECT_NE(walk.out.find("plurals-lint: 1 files read, 1 findings"), std::string::npos) << walk.out;
  const std::string fixture = Quoted(kFixtures + "/english-copied.po");
  const Outcome twice = RunProgram(kTool + " " + fixture + " " + fixture + " " + Quoted(folder + "/a-link.po") + " " +
                                   Quoted(dir_ + "/none.po") + " " + Quoted(dir_ + "/none.po"));
  EXPECT_EQ(Findings(twice.out, false), (std::vector<std::string>{"different-rule", "different-rule"})) << twice.out;
  EXPECT_NE(twice.out.find("plurals-lint: 2 files read, 1 unreadable, 2 findings"), std::string::npos) << twice.out;
}

// JSON lines are valid for any file name and any message, and lossless:
// a file name that is not UTF-8 and a message with quotes and backslashes
// decode back to the bytes; unreadable files are in the stream and the
// summary counts them apart from those read.
TEST_F(LintTool, JsonForAnyInput) {
  const std::string odd = dir_ + "/caf\xe9 \"q\" \\ \x01.po";
  std::filesystem::copy_file(kFixtures + "/quote-in-header.po", odd);
  const std::string missing = dir_ + "/gone\xff.mo";
  const Outcome run = RunProgram(kTool + " --format=json " + Quoted(odd) + " " + Quoted(missing));
  EXPECT_EQ(run.exit_code, 2);
  std::vector<std::string> lines;
  std::stringstream in(run.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  std::string file, message, error;
  ASSERT_TRUE(JsonField(lines[0], "file", file)) << lines[0];
  EXPECT_EQ(file, odd);
  ASSERT_TRUE(JsonField(lines[0], "message", message)) << lines[0];
  // The byte glibc stops at, quoted: a quote and a backslash in the message.
  EXPECT_NE(message.find("syntax error at byte 91 (\"\\\"\") in the plural expression"), std::string::npos)
      << message;
  ASSERT_TRUE(JsonField(lines[1], "file", file)) << lines[1];
  EXPECT_EQ(file, missing);
  EXPECT_TRUE(JsonField(lines[1], "error", error)) << lines[1];
  EXPECT_EQ(lines[2], "{\"summary\":{\"files\":1,\"unreadable\":1,\"findings\":1,\"notes\":0,"
                      "\"by_name\":{\"unreadable-plural\":1}}}");
  for (const std::string& line : lines) {
    for (char c : line) EXPECT_GE(static_cast<unsigned char>(c), 32u) << line;
    std::string ignored;
    EXPECT_TRUE(DecodeJson(tool::QuoteJson(line), ignored));
  }
}

// The .mo reader on hostile files: every prefix of a real catalog, and
// offsets pointing outside, give an error and never a read outside.
TEST(MoReader, TruncatedAndHostileFiles) {
  std::ifstream in(kFixtures + "/../lint-sample.mo", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string full = bytes.str();
  ASSERT_GT(full.size(), 28u);
  const lint::MoFile whole = lint::ReadMo(full);
  ASSERT_TRUE(whole.ok) << whole.error;
  ASSERT_TRUE(whole.has_header);
  // The last string ends at the end of the file: any cut loses its NUL.
  for (std::size_t len = 0; len < full.size(); ++len) EXPECT_FALSE(lint::ReadMo(full.substr(0, len)).ok) << len;
  std::string hostile = full;
  hostile[12] = '\xff';  // the table of originals far outside the file
  EXPECT_FALSE(lint::ReadMo(hostile).ok);
  std::string huge = full;
  huge[8] = huge[9] = huge[10] = '\xff';  // a message count no file holds
  EXPECT_FALSE(lint::ReadMo(huge).ok);
  // The other byte order reads the same.
  std::string swapped = full;
  for (std::size_t w = 0; w < 28; w += 4) std::reverse(swapped.begin() + static_cast<std::ptrdiff_t>(w),
                                                       swapped.begin() + static_cast<std::ptrdiff_t>(w) + 4);
  const std::size_t count = whole.messages.size() + 1;
  const uint32_t originals = static_cast<unsigned char>(full[12]) | static_cast<unsigned char>(full[13]) << 8;
  const uint32_t translations = static_cast<unsigned char>(full[16]) | static_cast<unsigned char>(full[17]) << 8;
  for (uint32_t table : {originals, translations})
    for (std::size_t i = 0; i < 2 * count; ++i)
      std::reverse(swapped.begin() + table + 4 * i, swapped.begin() + table + 4 * i + 4);
  // The hash table's words too: the reader checks every slot.
  const uint32_t hash_size = static_cast<unsigned char>(full[20]) | static_cast<unsigned char>(full[21]) << 8;
  const uint32_t hash_table = static_cast<unsigned char>(full[24]) | static_cast<unsigned char>(full[25]) << 8;
  for (std::size_t i = 0; i < hash_size; ++i)
    std::reverse(swapped.begin() + hash_table + 4 * i, swapped.begin() + hash_table + 4 * i + 4);
  const lint::MoFile other = lint::ReadMo(swapped);
  ASSERT_TRUE(other.ok) << other.error;
  EXPECT_EQ(other.header, whole.header);
  ASSERT_EQ(other.messages.size(), whole.messages.size());
  EXPECT_EQ(other.messages[0].msgstr, whole.messages[0].msgstr);
}

// A real big-endian catalog, as msgfmt writes one, reads message for
// message as its little-endian twin: offsets past 64 KiB have all four
// bytes of their words distinct, so a reader that swaps any two of them
// misreads the table.
TEST_F(LintTool, BigEndianCatalogReadsAsLittleEndian) {
  const std::string po = dir_ + "/endian.po";
  {
    std::ofstream out(po);
    out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           "\"Plural-Forms: nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;\\n\"\n";
    for (int i = 0; i < 400; ++i) {
      const std::string pad(100 + i % 300, static_cast<char>('a' + i % 26));
      out << "\nmsgid \"" << i << " one " << pad << "\"\nmsgid_plural \"" << i << " many\"\n";
      for (int k = 0; k < 3; ++k) out << "msgstr[" << k << "] \"" << i << " form " << k << " " << pad << "\"\n";
    }
  }
  std::map<std::string, lint::MoFile> read;
  for (const char* order : {"little", "big"}) {
    const std::string mo = dir_ + "/endian-" + order + ".mo";
    if (std::system(("msgfmt --endianness=" + std::string(order) + " -o '" + mo + "' '" + po + "'").c_str()) != 0) {
      if (std::getenv("CI")) FAIL() << "msgfmt --endianness=" << order;
      GTEST_SKIP() << "no msgfmt";
    }
    std::ifstream in(mo, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    ASSERT_GT(bytes.str().size(), 1u << 17);
    read[order] = lint::ReadMo(bytes.str());
    ASSERT_TRUE(read[order].ok) << order << ": " << read[order].error;
  }
  const lint::MoFile &little = read["little"], &big = read["big"];
  EXPECT_EQ(big.header, little.header);
  ASSERT_EQ(big.messages.size(), 400u);
  ASSERT_EQ(big.messages.size(), little.messages.size());
  for (std::size_t i = 0; i < big.messages.size(); ++i) {
    EXPECT_EQ(big.messages[i].number, little.messages[i].number) << i;
    EXPECT_EQ(big.messages[i].msgid, little.messages[i].msgid) << i;
    EXPECT_EQ(big.messages[i].msgid_plural, little.messages[i].msgid_plural) << i;
    EXPECT_EQ(big.messages[i].msgstr, little.messages[i].msgstr) << i;
    ASSERT_EQ(big.messages[i].msgstr.size(), 3u) << i;
  }
}

}  // namespace
