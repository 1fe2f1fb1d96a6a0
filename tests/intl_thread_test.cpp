// plurals' libintl from many threads at once: lookup threads translate
// while one thread switches the text domain, the binding, the codeset
// and the locale; every answer must be one the state of some moment
// gives, and the switches must go on while the lookups run (glibc's lock
// lets no setlocale through while 16 threads look up); one lookup thread
// has a locale of its own (uselocale). Run under
// ThreadSanitizer in CI. Plain main, so that only this and the library
// need to be built with -fsanitize=thread.
#include <libintl.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "mo_writer.h"

namespace {

const char* const kHeader = "Content-Type: text/plain; charset=UTF-8\n"
                            "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && "
                            "(n%100<10 || n%100>=20) ? 1 : 2);\n";

void Write(const std::string& dir, const std::string& domain, const std::string& prefix) {
  const std::string folder = dir + "/pl/LC_MESSAGES";
  std::system(("mkdir -p '" + folder + "'").c_str());
  std::ofstream(folder + "/" + domain + ".mo", std::ios::binary)
      << WriteMo({{"", kHeader},
                  {"Open", prefix + "Otwórz"},
                  {std::string("%lu file\0%lu files", 17), prefix + std::string("%lu plik\0%lu pliki\0%lu plików", 29)}});
}

bool OneOf(const char* s, const std::vector<std::string>& allowed) {
  for (const std::string& a : allowed)
    if (a == s) return true;
  return false;
}

}  // namespace

int main() {
  // A folder of its own: another run's catalogs are never rewritten under it.
  const std::string base = std::string(TEMP_DIR) + "/intl-threads-" + std::to_string(getpid());
  const std::string a = base + "/a", b = base + "/b";
  Write(a, "t", "");
  Write(b, "t", "B-");
  Write(a, "u", "U-");
  Write(b, "u", "U-");
  setenv("LANGUAGE", "pl", 1);
  if (setlocale(LC_ALL, "C.UTF-8") == nullptr) {
    std::printf("no C.UTF-8 locale: nothing to test\n");
    return 77;
  }
  bindtextdomain("t", a.c_str());
  bindtextdomain("u", a.c_str());
  textdomain("t");

  // Every answer some state gives: domain t or u, folder a or b, the
  // locale C.UTF-8 (LANGUAGE applies) or C (it does not), UTF-8 or ASCII.
  std::vector<std::string> open = {"Open"}, files = {"%lu files"}, u_open = {"Open"};
  for (const char* p : {"", "B-", "U-"}) {
    for (const char* o : {"Otwórz", "Otworz"}) open.push_back(std::string(p) + o);
    files.push_back(std::string(p) + "%lu pliki");
  }
  for (const char* o : {"U-Otwórz", "U-Otworz"}) u_open.push_back(o);

  const int kThreads = 8, kLookups = 20000;
  std::atomic<int> running{kThreads}, wrong{0};
  std::atomic<long> lookups_during_switches{0};
  std::atomic<bool> switching{false};
  std::atomic<long> switched{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // The first thread looks up under a locale of its own.
      locale_t own = t == 0 ? newlocale(LC_ALL_MASK, "C.UTF-8", (locale_t)0) : (locale_t)0;
      if (own != (locale_t)0) uselocale(own);
      // At least kLookups, and on until the switcher has switched 200 times
      // (on a loaded machine it may start late), within a bound.
      for (long i = 0; i < kLookups || (switched.load(std::memory_order_relaxed) < 200 && i < 100 * kLookups); ++i) {
        const char* g = gettext("Open");
        const char* n = ngettext("%lu file", "%lu files", 3);
        const char* d = dgettext("u", "Open");
        if (!OneOf(g, open) || !OneOf(n, files) || !OneOf(d, u_open)) {
          if (wrong.fetch_add(1) < 5) std::fprintf(stderr, "unexpected: %s | %s | %s\n", g, n, d);
        }
        if (switching.load(std::memory_order_relaxed)) lookups_during_switches.fetch_add(1, std::memory_order_relaxed);
      }
      if (own != (locale_t)0) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(own);
      }
      running.fetch_sub(1);
    });
  long switches = 0;
  std::thread switcher([&] {
    while (running.load() > 0 && switches < 200000) {
      switching.store(true, std::memory_order_relaxed);
      const int k = static_cast<int>(switches % 4);
      switch (switches / 4 % 4) {
        case 0: textdomain(k < 2 ? "u" : "t"); break;
        case 1: bindtextdomain("t", k < 2 ? b.c_str() : a.c_str()); break;
        case 2: setlocale(LC_ALL, k < 2 ? "C" : "C.UTF-8"); break;
        case 3: bind_textdomain_codeset("t", k < 2 ? "ASCII" : "UTF-8"); break;
      }
      ++switches;
      switched.store(switches, std::memory_order_relaxed);
    }
    switching.store(false);
  });
  for (std::thread& t : threads) t.join();
  switcher.join();
  const bool ok = wrong.load() == 0 && switches >= 100 && lookups_during_switches.load() > 0;
  std::system(("rm -rf '" + base + "'").c_str());
  std::printf("%d lookup threads x %d or more, %ld switches, %ld lookups while switching, %d unexpected answers\n", kThreads,
              kLookups, switches, lookups_during_switches.load(), wrong.load());
  return ok ? 0 : 1;
}
