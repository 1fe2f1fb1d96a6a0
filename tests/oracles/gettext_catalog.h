// One-message gettext catalogs with a given Plural-Forms header, compiled
// with msgfmt, and the form glibc's ngettext picks from them: how the tests
// and the benchmark put glibc beside the engine.
#ifndef PLURALS_TESTS_ORACLES_GETTEXT_CATALOG_H
#define PLURALS_TESTS_ORACLES_GETTEXT_CATALOG_H

#include <libintl.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include "internal/header_text.h"

// Catalogs live in `root`/xx/LC_MESSAGES, one text domain each. glibc reads
// them only under a locale other than C, with LANGUAGE naming "xx".
inline bool UseCatalogLocale() {
  if (!std::setlocale(LC_ALL, "C.UTF-8")) return false;
  return setenv("LANGUAGE", "xx", 1) == 0;
}

// Writes and compiles a catalog whose msgstr[k] is "k" for k < msgstrs,
// with `header` as its Plural-Forms value (no Plural-Forms line when
// empty), and binds `domain` to it. False when msgfmt fails (or is
// missing).
inline bool MakeCatalogWithHeader(const std::string& root, const std::string& domain, const std::string& header,
                                  int msgstrs) {
  const std::string dir = root + "/xx/LC_MESSAGES";
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return false;
  const std::string po = dir + "/" + domain + ".po";
  {
    std::ofstream out(po);
    out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    if (!header.empty()) {
      out << "\"Plural-Forms: ";
      for (char c : header) {
        if (c == '\n') out << "\\n";
        else if (c == '\r') out << "\\r";
        else if (c == '\t') out << "\\t";
        else out << (c == '"' || c == '\\' ? "\\" : "") << c;
      }
      out << "\\n\"\n";
    }
    out << "\nmsgid \"one\"\nmsgid_plural \"other\"\n";
    for (int k = 0; k < msgstrs; ++k) out << "msgstr[" << k << "] \"" << k << "\"\n";
  }
  const std::string cmd = "msgfmt -o '" + dir + "/" + domain + ".mo' '" + po + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  bindtextdomain(domain.c_str(), root.c_str());
  return true;
}

// The same with the header "nplurals=N; plural=EXPRESSION;".
inline bool MakeCatalog(const std::string& root, const std::string& domain, int nplurals,
                        const std::string& plural) {
  return MakeCatalogWithHeader(root, domain, plurals_internal::Text(nplurals, plural),
                               nplurals);
}

// The form glibc picks for n, or -1 when the catalog did not load.
// unsigned long is 64 bits on the targets this runs on: counts beyond 2^32
// reach glibc whole.
static_assert(sizeof(unsigned long) >= sizeof(uint64_t), "ngettext takes 64-bit counts here");
inline int CatalogForm(const char* domain, uint64_t n) {
  const char* s = dngettext(domain, "one", "other", static_cast<unsigned long>(n));
  if (s[0] < '0' || s[0] > '9') return -1;
  return std::atoi(s);
}

#endif  // PLURALS_TESTS_ORACLES_GETTEXT_CATALOG_H
