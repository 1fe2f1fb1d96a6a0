// plurals-lint: a fixture catalog for each finding, as .po and compiled to
// .mo; exit statuses and formats; the README's session; and the system's
// real catalogs, with the tool's verdicts held to glibc's ngettext.
#include <unistd.h>

#include <algorithm>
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
#include "mo_reader.h"
#include "oracles/gettext_catalog.h"
#include "run_program.h"

namespace {

const std::string kTool = Quoted(PLURALS_LINT);
const std::string kFixtures = std::string(PLURALS_TEST_DATA) + "/lint";

// "NAME@LINE" of each finding line of the tool's output, in order.
std::vector<std::string> Findings(const std::string& out, bool lines) {
  std::vector<std::string> found;
  std::stringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::size_t warning = line.find(": warning: ");
    if (warning == std::string::npos) continue;
    const std::size_t colon = line.rfind(':', warning - 1);
    const std::string at = line.substr(colon + 1, warning - colon - 1);
    const std::string rest = line.substr(warning + 11);
    found.push_back(rest.substr(0, rest.find(':')) + (lines ? "@" + at : ""));
  }
  return found;
}

struct FixtureCase {
  const char* file;
  std::vector<std::string> findings;  // "name@line", in order
};

const FixtureCase kFixtureCases[] = {
    {"clean-polish.po", {}},
    {"equivalent-polish.po", {}},  // the same rule, written otherwise: proven, no finding
    {"four-forms.po", {"unreachable-form@1", "nplurals-mismatch@1", "plural-count@7"}},
    {"english-copied.po", {"different-rule@1"}},
    {"renumbered.po", {"renumbered-forms@1"}},
    {"no-nplurals.po", {"no-nplurals@1"}},
    {"unreadable.po", {"unreadable-plural@1"}},
    {"one-form-two-translations.po", {"plural-count@7"}},
    {"empty-plural.po", {"empty-plural@7"}},  // and none for the fuzzy message
    {"variant.po", {"rule-variant@1"}},
    {"no-plural-forms.po", {"no-plural-forms@1"}},
    {"no-header.po", {"no-header@1"}},
    {"beyond.po", {"beyond-nplurals@1", "different-rule@1"}},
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
    EXPECT_EQ(run.exit_code, c.findings.empty() ? 0 : 1) << c.file;
    // The same catalog compiled: the same findings (a .mo has no lines).
    const std::string mo = dir_ + "/" + std::string(c.file) + ".mo";
    if (std::system(("msgfmt -o '" + mo + "' '" + po + "' 2>/dev/null").c_str()) != 0) continue;
    std::vector<std::string> want;
    for (const std::string& f : c.findings) want.push_back(f.substr(0, f.find('@')));
    std::vector<std::string> got = Findings(RunProgram(kTool + " " + Quoted(mo)).out, false);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << c.file << " compiled";
  }
}

TEST_F(LintTool, ExitStatusFormatsAndSummary) {
  const Outcome clean = RunProgram(kTool + " " + Quoted(kFixtures + "/clean-polish.po"));
  EXPECT_EQ(clean.exit_code, 0);
  EXPECT_EQ(clean.out, "plurals-lint: 1 files read, 0 findings\n");
  const Outcome all = RunProgram(kTool + " " + Quoted(kFixtures));
  EXPECT_EQ(all.exit_code, 1);
  EXPECT_NE(all.out.find("plurals-lint: 13 files read, 14 findings (beyond-nplurals 1, different-rule 2,"),
            std::string::npos)
      << all.out;
  const Outcome json = RunProgram(kTool + " --format=json " + Quoted(kFixtures + "/renumbered.po"));
  EXPECT_EQ(json.exit_code, 1);
  EXPECT_EQ(json.out.rfind("{\"file\":\"" + kFixtures + "/renumbered.po\",\"line\":1,\"name\":\"renumbered-forms\","
                           "\"message\":\"the same split",
                           0),
            0u)
      << json.out;
  EXPECT_NE(json.out.find("\n{\"summary\":{\"files\":1,\"findings\":1,\"by_name\":{\"renumbered-forms\":1}}}\n"),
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

// The README's session is the tool's real output, run from the source tree.
TEST_F(LintTool, ReadmeSessionIsReal) {
  std::ifstream in(PLURALS_README);
  ASSERT_TRUE(in) << PLURALS_README;
  const std::string prompt = "    $ plurals-lint ";
  std::string args, shown;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prompt, 0) == 0) {
      args = line.substr(prompt.size());
      continue;
    }
    if (!args.empty() && line.rfind("    ", 0) == 0) shown += line.substr(4) + "\n";
    else if (!args.empty() && !shown.empty()) break;
  }
  ASSERT_FALSE(shown.empty()) << "README has no plurals-lint session";
  EXPECT_EQ(RunProgram("cd " + Quoted(PLURALS_SOURCE_DIR) + " && " + kTool + " " + args).out, shown);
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
  for (std::size_t len = 0; len < full.size(); ++len) lint::ReadMo(full.substr(0, len));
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
  const lint::MoFile other = lint::ReadMo(swapped);
  ASSERT_TRUE(other.ok) << other.error;
  EXPECT_EQ(other.header, whole.header);
  ASSERT_EQ(other.messages.size(), whole.messages.size());
  EXPECT_EQ(other.messages[0].msgstr, whole.messages[0].msgstr);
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
  // One line a finding, then the summary; exit 1 exactly when something was found.
  EXPECT_EQ(static_cast<int>(Findings(run.out, false).size()), findings);
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), findings + 1);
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
    if (std::system(("msgunfmt -o '" + po + "' '" + path + "' 2>/dev/null").c_str()) == 0) {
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
