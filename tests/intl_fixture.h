// What the libintl tests run in: catalogs compiled by msgfmt from
// tests/data/intl, and real locales generated with localedef, all in the
// test's own folder (LOCPATH), made once and reused.
#ifndef PLURALS_TESTS_INTL_FIXTURE_H
#define PLURALS_TESTS_INTL_FIXTURE_H

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run_program.h"

struct IntlFixture {
  std::string dir;      // DIR/LL/LC_MESSAGES/demo.mo
  std::string locales;  // LOCPATH
  std::string missing;  // why the fixture cannot be made, or ""
};

inline bool IntlExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The locales the tests use; made with localedef from Debian's sources.
inline const std::vector<std::pair<std::string, std::string>>& IntlLocales() {
  static const std::vector<std::pair<std::string, std::string>> rows = {
      {"pl_PL", "UTF-8"},      {"cs_CZ", "ISO-8859-2"}, {"ru_RU", "KOI8-R"}, {"ja_JP", "EUC-JP"},
      {"de_DE", "UTF-8"},      {"ru_RU", "UTF-8"},      {"ar_EG", "UTF-8"}};
  return rows;
}

inline const IntlFixture& IntlSetUp() {
  static const IntlFixture fixture = [] {
    IntlFixture f;
    const std::string base = std::string(TEMP_DIR) + "/intl";
    f.dir = base + "/catalogs";
    f.locales = base + "/locales";
    if (std::system("command -v msgfmt >/dev/null 2>&1 && command -v localedef >/dev/null 2>&1") != 0) {
      f.missing = "msgfmt or localedef is not installed";
      return f;
    }
    if (!IntlExists("/usr/share/i18n/locales/pl_PL")) {
      f.missing = "no locale sources (Debian's locales package)";
      return f;
    }
    const std::string data = PLURALS_INTL_DATA;
    std::string script = "set -e; mkdir -p '" + f.locales + "'; ";
    for (const char* lang : {"pl", "ru", "ar", "cs", "ja", "de", "sv"})
      script += std::string("mkdir -p '") + f.dir + "/" + lang + "/LC_MESSAGES'; msgfmt -o '" + f.dir + "/" + lang +
                "/LC_MESSAGES/demo.mo' '" + data + "/" + lang + ".po'; ";
    // dcgettext(..., LC_TIME) reads another folder: a different catalog there.
    script += "mkdir -p '" + f.dir + "/pl/LC_TIME'; msgfmt -o '" + f.dir + "/pl/LC_TIME/demo.mo' '" + data +
              "/ru.po'; ";
    // Damaged: the magic number, then nothing.
    script += "mkdir -p '" + f.dir + "/xx/LC_MESSAGES'; printf '\\336\\22\\4\\225\\0\\0' > '" + f.dir +
              "/xx/LC_MESSAGES/demo.mo'; ";
    for (const auto& l : IntlLocales()) {
      const std::string name = l.first + "." + l.second;
      script += "[ -d '" + f.locales + "/" + name + "' ] || localedef -i " + l.first + " -f " + l.second + " '" +
                f.locales + "/" + name + "' >/dev/null 2>&1 || [ -d '" + f.locales + "/" + name + "' ]; ";
    }
    if (std::system(script.c_str()) != 0) f.missing = "cannot build the catalogs or the locales";
    return f;
  }();
  return fixture;
}

#endif  // PLURALS_TESTS_INTL_FIXTURE_H
