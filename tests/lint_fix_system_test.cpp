// plurals-lint --fix on the system's catalogs: nothing lost that the
// report does not count.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lint_fix_checks.h"
#include "lint_tool.h"
#include "mo_reader.h"
#include "run_program.h"

using namespace lint_tool;
using namespace lint_fix_checks;

namespace {

// Every catalog of the system (PLURALS_SWEEP=1; else a seeded sample of
// 10), turned back into .po with msgunfmt and moved to its language's
// rule and to CLDR's: no translation lost that the summary does not count,
// the exit status from the counts, every entry named at its line, and a
// result msgfmt compiles.
class FixSystem : public LintTool {};

TEST_F(FixSystem, CatalogsLoseNothingUncounted) {
  const bool sweep = std::getenv("PLURALS_SWEEP") != nullptr;
  std::vector<std::string> catalogs;
  std::set<std::pair<dev_t, ino_t>> seen;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator("/usr/share/locale", ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string p = it->path().string();
    struct stat st;
    if (p.size() > 3 && p.compare(p.size() - 3, 3, ".mo") == 0 && p.find("/LC_MESSAGES/") != std::string::npos &&
        stat(p.c_str(), &st) == 0 && seen.insert({st.st_dev, st.st_ino}).second)
      catalogs.push_back(p);
  }
  std::sort(catalogs.begin(), catalogs.end());
  if (catalogs.empty()) {
    if (std::getenv("CI")) FAIL() << "no catalogs in /usr/share/locale";
    GTEST_SKIP() << "no catalogs";
  }
  std::mt19937 rng(29);
  std::shuffle(catalogs.begin(), catalogs.end(), rng);
  const std::size_t want = sweep ? catalogs.size() : 10;
  std::size_t tried = 0, migrations = 0, refused = 0;
  long moved = 0, marked = 0, dropped = 0, kept = 0;
  const std::string po = dir_ + "/system/LANG/catalog.po";
  for (const std::string& mo : catalogs) {
    if (tried == want) break;
    const lint::MoFile read = lint::ReadMo(Contents(mo));
    if (!read.ok || std::none_of(read.messages.begin(), read.messages.end(),
                                 [](const lint::MoMessage& m) { return !m.msgid_plural.empty(); }))
      continue;
    ++tried;
    // The folder names the language, as the system's does.
    const std::size_t lc = mo.rfind("/LC_MESSAGES/");
    const std::string language = mo.substr(mo.rfind('/', lc - 1) + 1, lc - mo.rfind('/', lc - 1) - 1);
    const std::string folder = dir_ + "/system/" + language + "/LC_MESSAGES";
    std::filesystem::create_directories(folder);
    const std::string original = folder + "/catalog.po";
    ASSERT_EQ(std::system(("msgunfmt -o '" + original + "' '" + mo + "' 2>/dev/null").c_str()), 0) << mo;
    const std::string before = Contents(original);
    for (const char* to : {"", "--to cldr "}) {
      const std::string work = folder + "/work.po";
      std::ofstream(work, std::ios::binary | std::ios::trunc) << before;
      const Outcome run = RunProgram(kTool + " --fix " + to + Quoted(work));
      const std::string label = mo + " " + to;
      if (run.exit_code == 2) {
        // A language with no rule to move to is refused, never half done.
        EXPECT_NE(run.err.find("rule for the language"), std::string::npos) << label << run.err;
        EXPECT_EQ(Contents(work), before) << label;
        ++refused;
        continue;
      }
      ++migrations;
      const FixSummary sum = Summed(run.out);
      ASSERT_TRUE(sum.read) << label << run.out << run.err;
      EXPECT_EQ(run.exit_code, sum.marked || sum.dropped || sum.kept ? 1 : 0) << label << run.out;
      EXPECT_EQ(LostTexts(dir_, before, Contents(work)), sum.dropped) << label << run.out;
      for (const std::string& bad : MisplacedNotes(run.out, work)) ADD_FAILURE() << label << ": " << bad;
      EXPECT_EQ(std::system(("msgfmt -o /dev/null '" + work + "' 2>/dev/null").c_str()), 0) << label;
      moved += sum.moved, marked += sum.marked, dropped += sum.dropped, kept += sum.kept;
    }
  }
  EXPECT_GT(migrations, 0u);
  std::printf("%zu catalogs with plural messages, %zu migrations (%zu refused: no rule for the language): %ld entries "
              "moved, %ld marked fuzzy, %ld translations dropped (each counted), %ld entries kept as written\n",
              tried, migrations, refused, moved, marked, dropped, kept);
}

}  // namespace
