// What the libintl tests run in: catalogs compiled by msgfmt from
// tests/data/intl, and real locales generated with localedef, all in the
// test's own folder (LOCPATH), made once and reused.
#ifndef PLURALS_TESTS_INTL_FIXTURE_H
#define PLURALS_TESTS_INTL_FIXTURE_H

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A catalog compiled by msgfmt when it is older than its source: into a
// new file renamed over the old, so that a test reading the old one (in
// another process) never sees it rewritten.
inline std::string IntlCompile(const std::string& po, const std::string& mo) {
  const std::string dir = mo.substr(0, mo.rfind('/'));
  return "mkdir -p '" + dir + "'; [ '" + mo + "' -nt '" + po + "' ] || { msgfmt -o '" + mo + ".new' '" + po +
         "' && mv '" + mo + ".new' '" + mo + "'; }; ";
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
      script += IntlCompile(data + "/" + lang + ".po", f.dir + "/" + lang + "/LC_MESSAGES/demo.mo");
    // dcgettext(..., LC_TIME) reads another folder: a different catalog there.
    script += IntlCompile(data + "/ru.po", f.dir + "/pl/LC_TIME/demo.mo");
    // Damaged: the magic number, then nothing.
    script += "mkdir -p '" + f.dir + "/xx/LC_MESSAGES'; [ -f '" + f.dir + "/xx/LC_MESSAGES/demo.mo' ] || printf '\\336\\22\\4\\225\\0\\0' > '" +
              f.dir + "/xx/LC_MESSAGES/demo.mo'; ";
    for (const auto& l : IntlLocales()) {
      const std::string name = l.first + "." + l.second;
      script += "[ -d '" + f.locales + "/" + name + "' ] || localedef -i " + l.first + " -f " + l.second + " '" +
                f.locales + "/" + name + "' >/dev/null 2>&1 || [ -d '" + f.locales + "/" + name + "' ]; ";
    }
    // The test programs may run side by side: one makes the fixture, the
    // others wait for it.
    std::system(("mkdir -p '" + base + "'").c_str());
    const int lock = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock >= 0) flock(lock, LOCK_EX);
    if (std::system(script.c_str()) != 0) f.missing = "cannot build the catalogs or the locales";
    if (lock >= 0) close(lock);
    return f;
  }();
  return fixture;
}

#endif  // PLURALS_TESTS_INTL_FIXTURE_H
