// plurals-lint on the system's real catalogs: every one read once, and a
// seeded sample of the verdicts held to glibc.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "counts.h"
#include "lint_tool.h"
#include "mo_reader.h"
#include "oracles/gettext_catalog.h"
#include "run_program.h"

namespace {

using namespace lint_tool;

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
  // Each file once, however many names reach it (symbolic links).
  std::set<std::pair<dev_t, ino_t>> files;
  for (const std::string& path : catalogs_) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) files.insert({st.st_dev, st.st_ino});
  }
  const std::string summary = "plurals-lint: " + std::to_string(files.size()) + " files read, ";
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
