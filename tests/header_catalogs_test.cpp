// The header of every compiled catalog in the system's locale directory,
// read here and by glibc: the same form for every count checked, whatever
// the header says (label system).
#include <dirent.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>

#include "mo_reader.h"
#include "oracles/header_catalog.h"

namespace {

const char kLocaleDir[] = "/usr/share/locale";

// Lists the .mo files one language directory deep. The result is empty when the locale directory
// can't be opened, and the test decides whether that is a failure.
std::vector<std::string> Catalogs() {
  std::vector<std::string> out;
  DIR* top = opendir(kLocaleDir);
  if (!top) return out;
  while (const dirent* lang = readdir(top)) {
    if (lang->d_name[0] == '.') continue;
    const std::string dir = std::string(kLocaleDir) + "/" + lang->d_name + "/LC_MESSAGES";
    DIR* d = opendir(dir.c_str());
    // Plain files and languages without an LC_MESSAGES directory end up here and are passed over.
    if (!d) continue;
    while (const dirent* f = readdir(d)) {
      const std::string name = f->d_name;
      // The size is tested first because size() - 3 would wrap around for a shorter name, and
      // compare would throw.
      if (name.size() > 3 && name.compare(name.size() - 3, 3, ".mo") == 0) out.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  closedir(top);
  return out;
}

// Works in two passes: the first sorts the headers by how they read here, the second has glibc
// read one header of each kind, which costs a written catalog and a call to AskGlibc.
TEST(HeaderCatalogs, EveryRealHeaderAsGlibcReadsIt) {
  const std::vector<std::string> catalogs = Catalogs();
  if (catalogs.empty()) {
    if (std::getenv("CI")) FAIL() << "no catalogs in " << kLocaleDir;
    GTEST_SKIP() << "no catalogs in " << kLocaleDir;
  }
  ASSERT_TRUE(header_catalog::UseCatalogLocale()) << "the C.UTF-8 locale is missing";
  // One header for each way glibc can read one: the fields it looks at.
  std::map<std::string, std::string> distinct;  // key -> header
  std::map<int, int> by_status;
  for (const std::string& path : catalogs) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const lint::MoFile mo = lint::ReadMo(bytes.str());
    if (!mo.ok) continue;
    PluralsGettext g;
    PluralsHeader info;
    PluralsReadHeader(&g, mo.header.data(), mo.header.size(), &info);
    ++by_status[info.status];
    // Status, number of forms and the text of the plural expression, or "-" where there is none.
    // Two catalogs with two forms and "n != 1" share a key if their status is the same, and
    // emplace keeps the header that came first.
    const std::string key = std::to_string(info.status) + " " + std::to_string(info.nplurals) + " " +
                            (info.plural_at == PLURALS_HEADER_NONE ? "-" : mo.header.substr(info.plural_at, info.plural_length));
    distinct.emplace(key, mo.header);
  }
  std::printf("%zu catalogs, %zu distinct readings:", catalogs.size(), distinct.size());
  for (const auto& [status, count] : by_status) std::printf(" %s %d;", PluralsHeaderStatus(status), count);
  std::printf("\n");
  std::vector<uint64_t> counts;
  for (uint64_t n = 0; n <= 1000; ++n) counts.push_back(n);
  // Beyond the run up to 1000: 2147483648 is the first count past signed 32 bits, and 4294967295
  // is the largest in 32 bits, so the cast to uint32_t below loses nothing.
  for (uint64_t n : {uint64_t{1000000}, uint64_t{2147483648u}, uint64_t{4294967295u}}) counts.push_back(n);
  const std::string root = std::string(TEMP_DIR) + "/header_catalogs";
  int index = 0;
  for (const auto& [key, header] : distinct) {
    PluralsGettext g;
    PluralsHeader info;
    PluralsReadHeader(&g, header.data(), header.size(), &info);
    EXPECT_NE(info.status, PLURALS_HEADER_BEYOND) << key;
    // A domain of its own for each header, so that one can't be answered from another's catalog.
    const std::string domain = "real" + std::to_string(index++);
    // The number of translations to write, held between 2 and 300: a header with 1 form gets 2,
    // one with 1000 gets 300.
    const int forms = info.nplurals < 2 ? 2 : info.nplurals > 300 ? 300 : static_cast<int>(info.nplurals);
    ASSERT_TRUE(header_catalog::WriteCatalog(root, domain, header, forms));
    const header_catalog::Answer glibc = header_catalog::AskGlibc(domain, counts);
    // A trap has to happen exactly where the status foretells it, so a missing trap fails as well.
    EXPECT_EQ(glibc.trapped, info.status == PLURALS_HEADER_TRAPS) << key;
    int differences = 0;
    // Goes by the answers glibc gave, which may be fewer than the counts after a trap. It stops
    // after three differences, as a rule read wrongly could differ at a thousand counts.
    for (std::size_t i = 0; i < glibc.forms.size() && differences < 3; ++i) {
      const int ours = PluralsGettextForm(&g, static_cast<uint32_t>(counts[i]));
      if (ours == glibc.forms[i]) continue;
      ++differences;
      ADD_FAILURE() << key << ": n = " << counts[i] << " glibc " << glibc.forms[i] << ", here " << ours;
    }
  }
}

}  // namespace
