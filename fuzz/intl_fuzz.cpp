// Fuzz target for libintl's charset conversion: any bytes as a catalog's
// translation (its plural forms split at NULs), from one of a few
// charsets to one of a few codesets bound with bind_textdomain_codeset,
// looked up through the library's gettext and ngettext in a catalog
// written for the input. Nothing crashes or reads past a string; a lookup
// gives the caller's msgid or a NUL-terminated text, the same pointer
// every time (each string converted once, kept); a catalog in the output's
// own codeset gives its bytes as stored; a conversion into UTF-8 gives
// valid UTF-8.
#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "mo_writer.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "libintl conversion: %s\n", what);
  std::abort();
}

// RFC 3629 UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(const unsigned char* s) {
  while (*s) {
    const unsigned char c = *s;
    int more = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
    if (more < 0 || (more == 1 && c < 0xc2) || c > 0xf4) return false;
    uint32_t code = more == 0 ? c : c & (0x3f >> more);
    for (int i = 1; i <= more; ++i) {
      if ((s[i] & 0xc0) != 0x80) return false;
      code = code << 6 | (s[i] & 0x3f);
    }
    if (more == 2 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) return false;
    if (more == 3 && (code < 0x10000 || code > 0x10ffff)) return false;
    s += more + 1;
  }
  return true;
}

std::string folder;

void RemoveFolder() {
  rmdir((folder + "/xx/LC_MESSAGES").c_str());
  rmdir((folder + "/xx").c_str());
  rmdir(folder.c_str());
}

void SetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  char name[] = "/tmp/plurals-intl-fuzz-XXXXXX";
  if (mkdtemp(name) == nullptr) Fail("no temporary folder");
  folder = name;
  if (std::system(("mkdir -p '" + folder + "/xx/LC_MESSAGES'").c_str()) != 0) Fail("no catalog folder");
  std::atexit(RemoveFolder);
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) Fail("no C.UTF-8 locale");
  setenv("LANGUAGE", "xx", 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kFrom[] = {"UTF-8", "ISO-8859-2", "KOI8-R", "EUC-JP", "CP1251", "ASCII", "UTF-16", "BOGUS"};
  static const char* const kTo[] = {"", "UTF-8", "ISO-8859-1", "ASCII", "EUC-JP", "UTF-8//IGNORE", "NOPE"};
  // The library keeps every catalog it opened and its converter (as glibc
  // does), one an input, about 20 KB under the sanitizers: a run looks at
  // 10,000 inputs (some 10 s), each small enough to be read, not mapped.
  static unsigned next = 0;
  if (size < 3 || size > 1024 || next >= 10000) return 0;
  SetUp();
  const char* from = kFrom[data[0] % (sizeof kFrom / sizeof kFrom[0])];
  const char* to = kTo[data[1] % (sizeof kTo / sizeof kTo[0])];
  const unsigned long n = data[2];
  const std::string translation(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::string header = std::string("Content-Type: text/plain; charset=") + from +
                             "\nPlural-Forms: nplurals=3; plural=n%3;\n";
  // A catalog of its own each time: the library keeps every one it opened.
  const std::string domain = "d" + std::to_string(next++);
  const std::string path = folder + "/xx/LC_MESSAGES/" + domain + ".mo";
  {
    std::ofstream out(path, std::ios::binary);
    out << WriteMo({{"", header}, {"k", translation}, {std::string("p\0ps", 4), translation}});
  }
  bindtextdomain(domain.c_str(), folder.c_str());
  if (to[0] != '\0') bind_textdomain_codeset(domain.c_str(), to);
  static const char kKey[] = "k", kSingular[] = "p", kPlural[] = "ps";
  const char* one = dcgettext(domain.c_str(), kKey, LC_MESSAGES);
  const char* again = dcgettext(domain.c_str(), kKey, LC_MESSAGES);
  const char* form = dcngettext(domain.c_str(), kSingular, kPlural, n, LC_MESSAGES);
  const char* form_again = dcngettext(domain.c_str(), kSingular, kPlural, n, LC_MESSAGES);
  unlink(path.c_str());
  if (one == nullptr || form == nullptr) Fail("a NULL answer");
  if (one != again || form != form_again) Fail("a string converted twice");
  const size_t length = std::strlen(one);  // ends (the sanitizer sees any overread)
  (void)std::strlen(form);
  const bool identity = std::strcmp(from, "UTF-8") == 0 && (to[0] == '\0' || std::strcmp(to, "UTF-8") == 0);
  const std::string stored = translation.substr(0, translation.find('\0'));
  if (identity && one != kKey && (length != stored.size() || std::memcmp(one, stored.data(), length) != 0))
    Fail("a catalog in the output's codeset not as stored");
  const bool into_utf8 = std::strcmp(from, "UTF-8") != 0 && (to[0] == '\0' || std::strncmp(to, "UTF-8", 5) == 0);
  if (into_utf8 && one != kKey && !ValidUtf8(reinterpret_cast<const unsigned char*>(one)))
    Fail("a conversion into UTF-8 that is not UTF-8");
  if (form != kSingular && form != kPlural && into_utf8 && !ValidUtf8(reinterpret_cast<const unsigned char*>(form)))
    Fail("a plural form converted into UTF-8 that is not UTF-8");
  return 0;
}
