// The catalog runtime against glibc's own lookups: every entry of every
// catalog of the system's locale directory, for counts 0..200 and the
// edges, byte for byte; misses; catalogs recompiled by msgfmt without a
// hash table and big-endian; system-dependent strings as msgfmt writes
// them. glibc reads each catalog from a link under a temporary directory,
// in the C.UTF-8 locale with LANGUAGE naming it.
#include <libintl.h>
#include <plurals/plurals_catalog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "charset.h"

namespace {

namespace fs = std::filesystem;

// One folder a process: ctest runs the shards side by side.
const std::string kRoot = std::string(TEMP_DIR) + "/catalog_glibc_" + std::to_string(getpid());
constexpr int kShards = 8;

bool InCi() { return std::getenv("CI") != nullptr; }

#define NEED_SYSTEM(ok, what)                                    \
  do {                                                           \
    if (!(ok)) {                                                 \
      if (InCi()) FAIL() << what;                                \
      GTEST_SKIP() << what;                                      \
    }                                                            \
  } while (0)

std::vector<std::string> ListSystemCatalogs() {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& lang : fs::directory_iterator("/usr/share/locale", ec)) {
    std::error_code ec2;
    for (const auto& f : fs::directory_iterator(lang.path() / "LC_MESSAGES", ec2))
      if (f.path().extension() == ".mo") out.push_back(f.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<uint64_t> Counts() {
  std::vector<uint64_t> n;
  for (uint64_t i = 0; i <= 200; ++i) n.push_back(i);
  for (uint64_t e : {1000ull, 1001ull, 1000000ull, 2147483647ull, 2147483648ull, 4294967295ull, 4294967296ull,
                     4294967297ull, 4294967302ull, 5000000000ull, 9223372036854775808ull, 18446744073709551615ull})
    n.push_back(e);
  return n;
}

// glibc's answers are converted to the locale's charset (UTF-8); the
// runtime returns what is stored. The same conversion makes them
// comparable. Which charsets glibc leaves alone is this test's own model;
// the shared helper only runs iconv.
class ToUtf8 {
 public:
  explicit ToUtf8(const std::string& charset) {
    std::string lower;
    for (char c : charset) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!charset.empty() && lower != "utf-8" && lower != "ascii" && lower != "us-ascii" && lower != "charset")
      recode_.Open("UTF-8", charset.c_str());
  }
  std::string operator()(const char* s) const { return recode_(s); }

 private:
  tool::Recoder recode_;
};

struct Split {
  std::string context;
  bool has_context = false;
  std::string msgid, plural;
  bool has_plural = false;
};

Split SplitOriginal(const PluralsCatalogMessage& m) {
  Split s;
  std::string o(m.original, m.original_length);
  const size_t nul = o.find('\0');
  if (nul != std::string::npos) {
    s.has_plural = true;
    s.plural = o.substr(nul + 1);
    o.resize(nul);
  }
  const size_t eot = o.find('\4');
  if (eot != std::string::npos) {
    s.has_context = true;
    s.context = o.substr(0, eot);
    o.erase(0, eot + 1);
  }
  s.msgid = o;
  return s;
}

int domains = 0;

// A fresh text domain for `path`, seen by glibc as locale "xx".
std::string BindForGlibc(const std::string& path) {
  const std::string domain = "d" + std::to_string(domains++);
  const std::string dir = kRoot + "/xx/LC_MESSAGES";
  fs::create_directories(dir);
  const std::string link = dir + "/" + domain + ".mo";
  fs::remove(link);
  fs::create_symlink(fs::absolute(path), link);
  bindtextdomain(domain.c_str(), kRoot.c_str());
  return domain;
}

// glibc's answer to pgettext-style lookups, through dcngettext as
// gettext.h's pgettext does: the key on a miss gives back the msgid.
std::string Glibc(const std::string& domain, const Split& s, bool plural, unsigned long n) {
  const std::string key = s.has_context ? s.context + "\4" + s.msgid : s.msgid;
  const char* r = plural ? dcngettext(domain.c_str(), key.c_str(), s.plural.c_str(), n, LC_MESSAGES)
                         : dcgettext(domain.c_str(), key.c_str(), LC_MESSAGES);
  if (s.has_context && r == key) return s.msgid;
  return r;
}

std::string Runtime(const PluralsCatalog* c, const Split& s, bool plural, uint64_t n) {
  const char* r;
  if (s.has_context)
    r = plural ? PluralsCatalogNpgettext(c, s.context.c_str(), s.msgid.c_str(), s.plural.c_str(), n)
               : PluralsCatalogPgettext(c, s.context.c_str(), s.msgid.c_str());
  else
    r = plural ? PluralsCatalogNgettext(c, s.msgid.c_str(), s.plural.c_str(), n)
               : PluralsCatalogGettext(c, s.msgid.c_str());
  return r;
}

// Every entry of `path` through glibc and through the runtime opened on
// `runtime_path` (the same file, or a recompilation of it). Returns the
// number of lookups compared; failures are reported per entry.
size_t CompareCatalog(const std::string& path, const std::string& runtime_path, const std::vector<uint64_t>& counts) {
  PluralsCatalog* c = nullptr;
  PluralsCatalogStatus st{};
  EXPECT_EQ(PluralsCatalogOpenFile(&c, runtime_path.c_str(), &st), 0)
      << runtime_path << ": " << PluralsCatalogErrorText(st.error) << " at " << st.offset;
  if (c == nullptr) return 0;
  PluralsCatalogInfo info;
  PluralsCatalogGetInfo(c, &info);
  const ToUtf8 convert(info.charset ? std::string(info.charset, info.charset_length) : std::string());
  const std::string domain = BindForGlibc(path);
  size_t compared = 0;
  int failures = 0;
  std::set<std::string> seen;
  PluralsCatalogMessage m;
  for (size_t i = 0; PluralsCatalogEntry(c, i, &m) && failures < 5; ++i) {
    const Split s = SplitOriginal(m);
    // A key stored twice is served by whichever the table finds first.
    if (!seen.insert(std::string(m.original, std::strlen(m.original))).second) continue;
    // msgunfmt and msgfmt rewrite a header (its POT-Creation-Date goes).
    if (m.original_length == 0 && path != runtime_path) continue;
    const std::string what = path + " entry " + std::to_string(i) + " \"" + s.msgid + "\"";
    if (Glibc(domain, s, false, 0) != convert(Runtime(c, s, false, 0).c_str())) {
      ++failures;
      ADD_FAILURE() << what << ": glibc \"" << Glibc(domain, s, false, 0) << "\", runtime \""
                    << Runtime(c, s, false, 0) << "\"";
    }
    ++compared;
    if (!s.has_plural) {
      // A singular entry asked for a plural: its only form, or the msgid
      // (one entry in 50 of each catalog).
      if (i % 50 != 1) continue;
      for (uint64_t n : {0ull, 1ull, 2ull, 5ull}) {
        const std::string g = Glibc(domain, Split{s.context, s.has_context, s.msgid, s.msgid + "s", true}, true, n);
        const std::string r = convert(Runtime(c, Split{s.context, s.has_context, s.msgid, s.msgid + "s", true}, true, n).c_str());
        if (g != r && failures++ < 5) ADD_FAILURE() << what << " n=" << n << ": glibc \"" << g << "\", runtime \"" << r << "\"";
        ++compared;
      }
      continue;
    }
    for (uint64_t n : counts) {
      const std::string g = Glibc(domain, s, true, static_cast<unsigned long>(n));
      const std::string r = convert(Runtime(c, s, true, n).c_str());
      if (g != r && failures++ < 5) ADD_FAILURE() << what << " n=" << n << ": glibc \"" << g << "\", runtime \"" << r << "\"";
      ++compared;
    }
  }
  // Misses: keys that are not there, singular and plural.
  for (const char* miss : {"\x01 not a message", "zzzz no such msgid", "Open a file that is not here"}) {
    Split s{"", false, miss, std::string(miss) + " (plural)", true};
    EXPECT_EQ(Glibc(domain, s, false, 0), Runtime(c, s, false, 0)) << path << " miss";
    for (uint64_t n : {0ull, 1ull, 2ull, 11ull})
      EXPECT_EQ(Glibc(domain, s, true, static_cast<unsigned long>(n)), Runtime(c, s, true, n)) << path << " miss n=" << n;
    compared += 5;
  }
  PluralsCatalogClose(c);
  return compared;
}

class SystemCatalogs : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    have_locale_ = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
    setenv("LANGUAGE", "xx", 1);
  }
  bool have_locale_ = false;
};

// Every entry of every system catalog (an eighth of them per shard).
TEST_P(SystemCatalogs, EveryEntryAsGlibcGivesIt) {
  NEED_SYSTEM(have_locale_, "the C.UTF-8 locale is missing");
  const std::vector<std::string> all = ListSystemCatalogs();
  NEED_SYSTEM(!all.empty(), "no catalogs in /usr/share/locale");
  const std::vector<uint64_t> counts = Counts();
  size_t compared = 0, catalogs = 0;
  for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kShards) {
    compared += CompareCatalog(all[i], all[i], counts);
    ++catalogs;
  }
  std::printf("%zu catalogs, %zu lookups compared\n", catalogs, compared);
  fs::remove_all(kRoot);
  EXPECT_GT(compared, catalogs);
}

INSTANTIATE_TEST_SUITE_P(Shard, SystemCatalogs, ::testing::Range(0, kShards));

bool Shell(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

// Real catalogs recompiled without a hash table and big-endian read back
// exactly as glibc reads the original.
TEST(RecompiledCatalogs, NoHashAndBigEndian) {
  NEED_SYSTEM(std::setlocale(LC_ALL, "C.UTF-8") != nullptr, "the C.UTF-8 locale is missing");
  setenv("LANGUAGE", "xx", 1);
  NEED_SYSTEM(Shell("msgfmt --version >/dev/null") && Shell("msgunfmt --version >/dev/null"), "msgfmt is missing");
  const std::vector<std::string> all = ListSystemCatalogs();
  NEED_SYSTEM(!all.empty(), "no catalogs in /usr/share/locale");
  // Every 150th catalog, and those with contexts and plural entries first.
  // msgunfmt writes no file for a catalog that holds only its header: such
  // a slot takes the next catalog instead.
  std::vector<size_t> sample;
  for (size_t i = 0; i < all.size(); i += 150) sample.push_back(i);
  for (const char* name : {"/pl/LC_MESSAGES/coreutils.mo", "/ar/LC_MESSAGES/gtk30.mo", "/ru/LC_MESSAGES/glib20.mo"}) {
    const auto at = std::find(all.begin(), all.end(), std::string("/usr/share/locale") + name);
    if (at != all.end()) sample.push_back(static_cast<size_t>(at - all.begin()));
  }
  const std::vector<uint64_t> counts = Counts();
  fs::create_directories(kRoot + "/recompiled");
  int k = 0;
  for (size_t at : sample) {
    const std::string base = kRoot + "/recompiled/c" + std::to_string(k++);
    for (; at < all.size(); ++at) {
      fs::remove(base + ".po");
      ASSERT_TRUE(Shell("msgunfmt '" + all[at] + "' -o '" + base + ".po'")) << all[at];
      if (fs::exists(base + ".po")) break;
    }
    if (at == all.size()) break;
    const std::string& path = all[at];
    for (const char* variant : {"--no-hash", "--endianness=big", "--no-hash --endianness=big"}) {
      const std::string out = base + (std::strstr(variant, "big") ? "-be" : "") +
                              (std::strstr(variant, "no-hash") ? "-nohash" : "") + ".mo";
      ASSERT_TRUE(Shell(std::string("msgfmt ") + variant + " '" + base + ".po' -o '" + out + "'")) << path << variant;
      PluralsCatalog* c = nullptr;
      ASSERT_EQ(PluralsCatalogOpenFile(&c, out.c_str(), nullptr), 0) << out;
      PluralsCatalogInfo info;
      PluralsCatalogGetInfo(c, &info);
      EXPECT_EQ(info.big_endian, std::strstr(variant, "big") ? 1 : 0) << out;
      if (info.sysdep_messages == 0) {
        EXPECT_EQ(info.lookup, std::strstr(variant, "no-hash") ? PLURALS_CATALOG_BY_SORTED : PLURALS_CATALOG_BY_HASH)
            << out;
      }
      PluralsCatalogClose(c);
      EXPECT_GT(CompareCatalog(path, out, counts), 0u) << out;
    }
  }
}

// System-dependent strings as msgfmt writes them (file revision 1): found
// by their text expanded for this platform, as glibc finds them.
TEST(RecompiledCatalogs, SystemDependentStrings) {
  NEED_SYSTEM(std::setlocale(LC_ALL, "C.UTF-8") != nullptr, "the C.UTF-8 locale is missing");
  setenv("LANGUAGE", "xx", 1);
  NEED_SYSTEM(Shell("msgfmt --version >/dev/null"), "msgfmt is missing");
  fs::create_directories(kRoot);
  const std::string po = kRoot + "/sysdep.po";
  {
    std::ofstream out(po);
    out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           "\"Plural-Forms: nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;\\n\"\n\n"
           "#, c-format\nmsgid \"%<PRIuMAX> files\"\nmsgstr \"%<PRIuMAX> plików\"\n\n"
           "#, c-format\nmsgid \"%<PRId64> x %<PRIxPTR> y %<PRIuFAST16> z %<PRIoLEAST8> w %<PRIX32>\"\n"
           "msgstr \"T %<PRId64> x %<PRIxPTR> y %<PRIuFAST16> z %<PRIoLEAST8> w %<PRIX32>\"\n\n"
           "#, c-format\nmsgid \"%d apples\"\nmsgstr \"%Id jabłek\"\n\n"
           "#, c-format\nmsgid \"%<PRIu64> byte\"\nmsgid_plural \"%<PRIu64> bytes\"\n"
           "msgstr[0] \"%<PRIu64> bajt\"\nmsgstr[1] \"%<PRIu64> bajty\"\nmsgstr[2] \"%<PRIu64> bajtów\"\n\n"
           "#, c-format\nmsgctxt \"size\"\nmsgid \"%<PRIuMAX> files\"\nmsgstr \"rozmiar %<PRIuMAX>\"\n\n"
           "msgid \"plain\"\nmsgstr \"zwykły\"\n";
  }
  for (const char* variant : {"", "--no-hash", "--endianness=big"}) {
    const std::string mo = kRoot + "/sysdep" + std::to_string(std::strlen(variant)) + ".mo";
    ASSERT_TRUE(Shell(std::string("msgfmt ") + variant + " -o '" + mo + "' '" + po + "'")) << variant;
    PluralsCatalog* c = nullptr;
    PluralsCatalogStatus st{};
    ASSERT_EQ(PluralsCatalogOpenFile(&c, mo.c_str(), &st), 0) << PluralsCatalogErrorText(st.error);
    PluralsCatalogInfo info;
    PluralsCatalogGetInfo(c, &info);
    EXPECT_EQ(info.revision & 0xffff, 1u) << variant;
    EXPECT_EQ(info.sysdep_messages, 5u) << variant;
    const std::string files = std::string("%") + PRIuMAX + " files";
    EXPECT_STREQ(PluralsCatalogGettext(c, files.c_str()), (std::string("%") + PRIuMAX + " plików").c_str());
    EXPECT_STREQ(PluralsCatalogGettext(c, "%<PRIuMAX> files"), "%<PRIuMAX> files");  // unexpanded: not there
    EXPECT_STREQ(PluralsCatalogGettext(c, "%d apples"), "%Id jabłek");
    EXPECT_STREQ(PluralsCatalogPgettext(c, "size", files.c_str()), (std::string("rozmiar %") + PRIuMAX).c_str());
    PluralsCatalogClose(c);
    EXPECT_GT(CompareCatalog(mo, mo, Counts()), 20u) << variant;
  }
}

}  // namespace
