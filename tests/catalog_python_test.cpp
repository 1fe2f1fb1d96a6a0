// Python's gettext.GNUTranslations as a second, independent reader, on the
// catalogs of the system's locale directory whose charset is not UTF-8
// (where glibc's answers depend on the locale's charset): every entry, as
// the runtime returns it, decoded with the catalog's charset, is what
// Python's reader gives.
#include <plurals/plurals_catalog.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Hex keeps tabs, newlines and bytes of any charset from breaking a tab-separated row. An empty
// string gives an empty field, which stays distinct from the "-" that marks an absent context or
// plural.
std::string Hex(const std::string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string h;
  // Taking each byte as unsigned keeps both indexes within 0..15: 0xe9 gives "e9", where a
  // negative char would index before the table.
  for (unsigned char c : s) {
    h += digits[c >> 4];
    h += digits[c & 15];
  }
  return h;
}

TEST(CatalogPython, NonUtf8CatalogsAsPythonReadsThem) {
  if (std::system("python3 -c 'import gettext' 2>/dev/null") != 0) {
    if (std::getenv("CI")) FAIL() << "python3 is missing";
    GTEST_SKIP() << "python3 is missing";
  }
  // Each row holds the path, context, msgid, plural, n and the runtime's answer. The strings are
  // in hex; a singular lookup has "-" for its plural and 0 for n.
  const std::string rows_path = std::string(TEMP_DIR) + "/catalog_python_rows.tsv";
  std::ofstream rows(rows_path);
  size_t catalogs = 0, lookups = 0;
  std::error_code ec;
  for (const auto& lang : fs::directory_iterator("/usr/share/locale", ec)) {
    std::error_code ec2;
    for (const auto& f : fs::directory_iterator(lang.path() / "LC_MESSAGES", ec2)) {
      if (f.path().extension() != ".mo") continue;
      PluralsCatalog* c = nullptr;
      if (PluralsCatalogOpenFile(&c, f.path().c_str(), nullptr) != 0) continue;
      PluralsCatalogInfo info;
      PluralsCatalogGetInfo(c, &info);
      // The charset comes as a pointer and a length, so the string is built from both; a null
      // pointer becomes "", which is skipped below.
      std::string cs = info.charset ? std::string(info.charset, info.charset_length) : "";
      std::transform(cs.begin(), cs.end(), cs.begin(), [](unsigned char ch) { return std::tolower(ch); });
      if (cs.empty() || cs == "utf-8" || cs == "charset") {
        PluralsCatalogClose(c);
        continue;
      }
      ++catalogs;
      PluralsCatalogMessage m;
      // Python's reader leaves out system-dependent strings (glibc, and
      // the glibc test, find them expanded).
      const size_t static_entries = info.messages - info.sysdep_messages;
      // The bound takes the first static_entries indexes, so it relies on system-dependent entries
      // being numbered after the static ones.
      for (size_t i = 0; i < static_entries && PluralsCatalogEntry(c, i, &m); ++i) {
        std::string o(m.original, m.original_length);
        // The empty original is the catalog's header, not a message to compare.
        if (o.empty()) continue;
        std::string ctx = "-";
        const size_t eot = o.find('\4');
        // A context separator counts only before the first NUL, since one further on belongs to
        // the plural text. Without a NUL, find gives npos and any separator passes.
        if (eot != std::string::npos && eot < o.find('\0')) {
          ctx = Hex(o.substr(0, eot));
          o.erase(0, eot + 1);
        }
        // This search has to follow the erase above, which shifts the text: "menu\4file\0files"
        // has its NUL at 9 before and at 4 after.
        const size_t nul = o.find('\0');
        const std::string msgid = o.substr(0, nul);
        // ctx now holds hex for the row, but the lookup needs the raw bytes. They are taken from
        // m.original, where eot is still a valid position after o was cut.
        const std::string context = ctx == "-" ? std::string() : std::string(m.original, eot);
        if (nul == std::string::npos) {
          const char* r = ctx == "-" ? PluralsCatalogGettext(c, msgid.c_str())
                                     : PluralsCatalogPgettext(c, context.c_str(), msgid.c_str());
          rows << f.path().string() << '\t' << ctx << '\t' << Hex(msgid) << "\t-\t0\t" << Hex(r) << '\n';
          ++lookups;
          continue;
        }
        const std::string plural = o.substr(nul + 1);
        // Plural entries give 31 rows each, so the catalog's rule is compared over a range of
        // counts and not just its forms.
        for (uint64_t n = 0; n <= 30; ++n) {
          const char* r = ctx == "-" ? PluralsCatalogNgettext(c, msgid.c_str(), plural.c_str(), n)
                                     : PluralsCatalogNpgettext(c, context.c_str(), msgid.c_str(), plural.c_str(), n);
          rows << f.path().string() << '\t' << ctx << '\t' << Hex(msgid) << '\t' << Hex(plural) << '\t' << n << '\t'
               << Hex(r) << '\n';
          ++lookups;
        }
      }
      PluralsCatalogClose(c);
    }
  }
  // The rows must be flushed to disk before the child process opens the file.
  rows.close();
  if (catalogs == 0) GTEST_SKIP() << "no catalog in another charset than UTF-8 here";
  const std::string cmd = std::string("python3 ") + PLURALS_PYTHON_ORACLE + " " + rows_path;
  // The output is read to its end before pclose waits for the child, which could otherwise block
  // on a full pipe. It also serves as the failure message if the exit status is not 0.
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t k;
  while ((k = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, k);
  const int status = pclose(p);
  EXPECT_EQ(status, 0) << out;
  std::printf("%zu catalogs, %zu lookups: %s", catalogs, lookups, out.c_str());
}

}  // namespace
