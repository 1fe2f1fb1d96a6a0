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
#include "mo_reader.h"
#include "oracles/gettext_catalog.h"
#include "run_program.h"
#include "test_data.h"

namespace {

const std::string kTool = Quoted(PLURALS_LINT);
const std::string kFixtures = std::string(PLURALS_TEST_DATA) + "/lint";

// "NAME@LINE" of each finding line of the tool's output (warnings and
// notes), in order.
std::vector<std::string> Findings(const std::string& out, bool lines) {
  std::vector<std::string> found;
  std::stringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::size_t mark = line.find(": warning: "), size = 11;
    if (mark == std::string::npos) mark = line.find(": note: "), size = 8;
    if (mark == std::string::npos) continue;
    const std::size_t colon = line.rfind(':', mark - 1);
    const std::string at = line.substr(colon + 1, mark - colon - 1);
    const std::string rest = line.substr(mark + size);
    found.push_back(rest.substr(0, rest.find(':')) + (lines ? "@" + at : ""));
  }
  return found;
}

struct FixtureCase {
  const char* file;
  std::vector<std::string> findings;     // "name@line", in order
  std::vector<std::string> mo_findings;  // the same compiled: lines are message numbers
};

const FixtureCase kFixtureCases[] = {
    {"clean-polish.po", {}, {}},
    {"equivalent-polish.po", {}, {}},  // the same rule, written otherwise: proven, no finding
    {"four-forms.po", {"unreachable-form@1", "nplurals-mismatch@1", "plural-count@7"},
     {"unreachable-form@1", "nplurals-mismatch@1", "plural-count@2"}},
    {"english-copied.po", {"different-rule@1"}, {"different-rule@1"}},
    {"renumbered.po", {"renumbered-forms@1"}, {"renumbered-forms@1"}},
    {"no-nplurals.po", {"no-nplurals@1"}, {"no-nplurals@1"}},
    {"unreadable.po", {"unreadable-plural@1"}, {"unreadable-plural@1"}},
    {"quote-in-header.po", {"unreadable-plural@1"}, {"unreadable-plural@1"}},
    {"one-form-two-translations.po", {"plural-count@7"}, {"plural-count@2"}},
    // msgfmt leaves the fuzzy message out of the .mo
    {"empty-plural.po", {"empty-plural@7"}, {"empty-plural@2"}},  // and none for the fuzzy message
    {"variant.po", {"rule-variant@1"}, {"rule-variant@1"}},
    {"no-plural-forms.po", {"no-plural-forms@1"}, {"no-plural-forms@1"}},
    {"no-header.po", {"no-header@1"}, {"no-header@1"}},
    {"beyond.po", {"beyond-nplurals@1", "different-rule@1"}, {"beyond-nplurals@1", "different-rule@1"}},
    // beyond nplurals, a form below it unreached: no nplurals-mismatch beside
    {"beyond-gap.po", {"beyond-nplurals@1", "unreachable-form@1", "different-rule@1"},
     {"beyond-nplurals@1", "unreachable-form@1", "different-rule@1"}},
    // Croatian's form 0 takes 1, 21, 31, ...: it must show the count
    {"placeholders-hr.po", {"missing-placeholder@8"}, {}},
    // Polish form 0 takes only 1 and may say it in words; form 2 may not
    {"placeholders-pl.po", {"missing-placeholder@8"}, {}},
    {"same-translations.po", {"same-translations@7"}, {"same-translations@2"}},
    // Chinese has one form: the same text under a copied two-form header is right
    {"same-translations-zh.po", {"rule-variant@1"}, {"rule-variant@1"}},
    {"no-plural-messages.po", {"different-rule@1"}, {"different-rule@1"}},  // a note
    // "Language: Polish": a name, looked up before it is called unknown
    {"language-name.po", {"different-rule@1"}, {"different-rule@1"}},
};

class LintTool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string dir_template = std::string(TEMP_DIR) + "/plurals-lint-XXXXXX";
    ASSERT_NE(mkdtemp(&dir_template[0]), nullptr);
    dir_ = dir_template;
  }
  static void TearDownTestSuite() {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  static std::string dir_;
};

std::string LintTool::dir_;

TEST_F(LintTool, EachFindingFromItsFixture) {
  for (const FixtureCase& c : kFixtureCases) {
    const std::string po = kFixtures + "/" + c.file;
    const Outcome run = RunProgram(kTool + " " + Quoted(po));
    EXPECT_EQ(Findings(run.out, true), c.findings) << c.file << "\n" << run.out << run.err;
    const bool warns = run.out.find(": warning: ") != std::string::npos;
    EXPECT_EQ(run.exit_code, warns ? 1 : 0) << c.file;
    EXPECT_EQ(warns, !c.findings.empty() && std::string(c.file) != "no-plural-messages.po") << c.file;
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
  std::size_t listed = 0, different = 0, beyond = 0;
  for (const FixtureCase& c : kFixtureCases) {
    listed += c.findings.size();
    for (const std::string& f : c.findings) {
      different += f.rfind("different-rule@", 0) == 0;
      beyond += f.rfind("beyond-nplurals@", 0) == 0;
    }
  }
  // Every fixture's findings are warnings but no-plural-messages.po's note.
  EXPECT_NE(all.out.find("plurals-lint: " + std::to_string(std::size(kFixtureCases)) + " files read, " +
                         std::to_string(listed - 1) + " findings, 1 notes (beyond-nplurals " + std::to_string(beyond) +
                         ", different-rule " + std::to_string(different) + ","),
            std::string::npos)
      << all.out;
  const Outcome json = RunProgram(kTool + " --format=json " + Quoted(kFixtures + "/renumbered.po"));
  EXPECT_EQ(json.exit_code, 1);
  EXPECT_EQ(json.out.rfind("{\"file\":\"" + kFixtures + "/renumbered.po\",\"line\":1,\"severity\":\"warning\","
                           "\"name\":\"renumbered-forms\",\"message\":\"the same split",
                           0),
            0u)
      << json.out;
  EXPECT_NE(json.out.find("\"affects\":1}\n{\"summary\":{\"files\":1,\"unreadable\":0,\"findings\":1,\"notes\":0,"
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

// The sessions of docs/lint.md and of the README's plurals-lint section
// (the migration transcript) are the tool's real output: each "$ "
// command run in order, in a copy of the source tree's test data (so that
// --fix can write), its standard output what the page shows below it.
TEST_F(LintTool, DocSessionsAreReal) {
  const std::string work = dir_ + "/doc";
  std::filesystem::create_directories(work + "/tests");
  std::filesystem::copy(std::string(PLURALS_SOURCE_DIR) + "/tests/data", work + "/tests/data",
                        std::filesystem::copy_options::recursive);
  std::vector<std::pair<std::string, std::string>> sessions;  // command, output
  const std::string prompt = "    $ ";
  int from_readme = 0;
  for (const char* page : {PLURALS_LINT_DOC, PLURALS_README}) {
    std::ifstream in(page);
    ASSERT_TRUE(in) << page;
    bool in_session = false;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(prompt + "plurals-lint ", 0) == 0) {
        sessions.emplace_back(line.substr(prompt.size()), "");
        in_session = true;
        from_readme += page == std::string(PLURALS_README);
      } else if (in_session && line.rfind("    ", 0) == 0 && line.rfind(prompt, 0) != 0) {
        sessions.back().second += line.substr(4) + "\n";
      } else {
        in_session = false;
      }
    }
  }
  EXPECT_GE(from_readme, 3) << "the README shows no migration transcript";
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
// no lint finding in a catalog of that language; a header held to a
// language it does not fit makes explain say so and exit 1.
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
  // No findings; a note for each language whose table rule is an earlier
  // CLDR version's (the language table follows the catalogs, not CLDR).
  std::string notes;
  for (const char* code : {"ca", "es", "fr", "gl", "he", "it", "mt", "pt_BR", "ro_MD", "vi"})
    notes += folder + "/" + code + ".po:1: note: cldr-history: ";
  std::string said;
  std::istringstream lines(lint.out);
  for (std::string line; std::getline(lines, line);)
    if (line.find(": note: cldr-history: ") != std::string::npos) said += line.substr(0, line.find("cldr-history: ") + 14);
  EXPECT_EQ(said, notes);
  EXPECT_NE(lint.out.find("plurals-lint: " + std::to_string(written) + " files read, 0 findings, 10 notes (cldr-history 10)\n"),
            std::string::npos) << lint.out;
  const Outcome english = RunProgram(explain + " --gettext 'nplurals=2; plural=n != 1;' --lang pl");
  EXPECT_EQ(english.exit_code, 1) << english.out;
  EXPECT_NE(english.out.find("language: differs from the rule of pl"), std::string::npos) << english.out;
  const Outcome polish = RunProgram(
      explain + " --gettext 'nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;' --lang pl");
  EXPECT_EQ(polish.exit_code, 0) << polish.out;
  EXPECT_NE(polish.out.find("language: the same as the rule of pl"), std::string::npos) << polish.out;
}
#endif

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

// --fix: migrations checked through glibc. Each catalog is compiled as it
// was and as fixed; every non-fuzzy plural entry (msgfmt leaves fuzzy ones
// out of the .mo) must give, for every count checked, the same string from
// the fixed catalog under its new header as from the original under its
// own. msgfmt -c accepts every result, a second --fix changes nothing, and
// outside the Plural-Forms value, the msgstr[k] lines and the "#," flags
// not a byte moved.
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
    if (line.rfind("msgstr[", 0) == 0) {
      in_msgstr = true;
      continue;
    }
    if (in_msgstr && continuation) continue;
    in_msgstr = false;
    if (line.rfind("#,", 0) == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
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
    ASSERT_EQ(fixed.exit_code, 0) << label << fixed.err;
    const bool marked = fixed.out.find(" marked fuzzy") != std::string::npos &&
                        fixed.out.find(", 0 marked fuzzy") == std::string::npos;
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
    EXPECT_EQ(again.exit_code, 0) << label;
    EXPECT_NE(again.out.find("nothing to change"), std::string::npos) << label << again.out;
    EXPECT_EQ(Contents(po), after) << label;
    // The hand-made catalogs all need moving; a real one may already be right.
    if (after == before && !system) ADD_FAILURE() << label << ": --fix changed nothing";
    // glibc, the original beside the fixed catalog.
    bindtextdomain(a.c_str(), root.c_str());
    bindtextdomain(b.c_str(), root.c_str());
    const lint::MoFile mo = lint::ReadMo(Contents(catalogs + b + ".mo"));
    ASSERT_TRUE(mo.ok) << label;
    int entries = 0;
    for (const lint::MoMessage& m : mo.messages) {
      if (m.msgid_plural.empty()) continue;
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

// The system's real catalogs: every one read, one line a finding and a
// summary; a seeded sample of the verdicts held to glibc, and converted
// back to .po with msgunfmt for the .po reader.
class RealCatalogs : public LintTool {
 protected:
  void SetUp() override {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(kLocaleDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const std::string p = it->path().string();
      if (p.size() > 3 && (p.compare(p.size() - 3, 3, ".mo") == 0)) catalogs_.push_back(p);
    }
    std::sort(catalogs_.begin(), catalogs_.end());
    if (catalogs_.empty()) {
      if (std::getenv("CI")) FAIL() << "no catalogs in " << kLocaleDir;
      GTEST_SKIP() << "no catalogs in " << kLocaleDir;
    }
  }
  const std::string kLocaleDir = "/usr/share/locale";
  std::vector<std::string> catalogs_;
};

TEST_F(RealCatalogs, ReadsEveryOne) {
  const Outcome run = RunProgram(kTool + " " + Quoted(kLocaleDir));
  EXPECT_EQ(run.err, "");
  const std::string summary = "plurals-lint: " + std::to_string(catalogs_.size()) + " files read, ";
  const std::size_t at = run.out.rfind(summary);
  ASSERT_NE(at, std::string::npos) << run.out.substr(run.out.size() > 300 ? run.out.size() - 300 : 0);
  const int findings = std::atoi(run.out.c_str() + at + summary.size());
  const std::size_t notes_at = run.out.find(" findings, ", at);
  const int notes = notes_at == std::string::npos ? 0 : std::atoi(run.out.c_str() + notes_at + 11);
  // One line a finding or note, then the summary; exit 1 exactly when a
  // warning was found.
  EXPECT_EQ(static_cast<int>(Findings(run.out, false).size()), findings + notes);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), findings + notes + 1);
  EXPECT_EQ(run.exit_code, findings ? 1 : 0);
}

// For a seeded sample: the catalog's Plural-Forms and its language's rule,
// each compiled into a catalog, read by glibc: where the tool says the rule
// is the language's (no rule finding), glibc selects alike on every count
// checked; where it says different, glibc does not.
TEST_F(RealCatalogs, VerdictsAgreeWithGlibc) {
  if (!UseCatalogLocale()) {
    if (std::getenv("CI")) FAIL() << "no C.UTF-8 locale";
    GTEST_SKIP() << "no C.UTF-8 locale";
  }
  std::mt19937 rng(200);
  std::vector<std::string> sample = catalogs_;
  std::shuffle(sample.begin(), sample.end(), rng);
  sample.resize(std::min<std::size_t>(sample.size(), 200));
  const std::vector<uint32_t> counts = EdgeCounts(2000, 50);
  int compared = 0, unpo = 0;
  for (const std::string& path : sample) {
    const Outcome run = RunProgram(kTool + " " + Quoted(path));
    const std::vector<std::string> found = Findings(run.out, false);
    auto has = [&found](const char* name) { return std::find(found.begin(), found.end(), name) != found.end(); };
    // The .po reader sees what the .mo reader saw, in the same folder.
    const std::size_t folder = path.rfind("/LC_MESSAGES/");
    const std::string language_dir = path.substr(kLocaleDir.size() + 1, folder - kLocaleDir.size() - 1);
    const std::string po_dir = dir_ + "/unmo/" + language_dir + "/LC_MESSAGES";
    std::filesystem::create_directories(po_dir);
    const std::string po = po_dir + "/catalog.po";
    // msgunfmt writes nothing for a catalog with only a header.
    std::filesystem::remove(po);
    if (std::system(("msgunfmt -o '" + po + "' '" + path + "' 2>/dev/null").c_str()) == 0 &&
        std::filesystem::exists(po)) {
      std::vector<std::string> again = Findings(RunProgram(kTool + " " + Quoted(po)).out, false);
      std::vector<std::string> want = found;
      std::sort(again.begin(), again.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(again, want) << path << " as .po";
      ++unpo;
    }
    // The header and the language's rule, side by side in glibc.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const lint::MoFile mo = lint::ReadMo(bytes.str());
    ASSERT_TRUE(mo.ok) << path;
    std::string forms;
    std::stringstream header(mo.header);
    for (std::string line; std::getline(header, line);)
      if (line.rfind("Plural-Forms:", 0) == 0) forms = line.substr(13);
    // The language as the tool takes it: the Language field, else the folder.
    std::string language = language_dir;
    std::stringstream fields(mo.header);
    for (std::string line; std::getline(fields, line);)
      if (line.rfind("Language:", 0) == 0) {
        line = line.substr(9);
        line.erase(0, line.find_first_not_of(" \t"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty()) language = line;
      }
    const PluralsLanguage* entry = PluralsFindAnyLanguage(language.c_str());
    if (forms.empty() || !entry || has("unreadable-plural") || has("no-nplurals") || has("unknown-language")) continue;
    PluralsGettext g;
    const int catalog_forms = PluralsReadGettext(&g, forms.c_str(), nullptr);
    if (catalog_forms <= 0) continue;
    const std::string a = "real" + std::to_string(compared) + "a", b = "real" + std::to_string(compared) + "b";
    ASSERT_TRUE(MakeCatalogWithHeader(dir_, a, forms, catalog_forms)) << forms;
    ASSERT_TRUE(MakeCatalog(dir_, b, entry->nplurals, entry->plural));
    bool same = true;
    for (uint32_t n : counts) same = same && CatalogForm(a.c_str(), n) == CatalogForm(b.c_str(), n);
    const bool says_other = has("different-rule") || has("renumbered-forms") || has("rule-variant");
    EXPECT_EQ(same, !says_other) << path << ": " << forms << " against " << entry->plural << "\n" << run.out;
    ++compared;
  }
  EXPECT_GT(compared, 100);
  EXPECT_GT(unpo, 150);
}

}  // namespace
