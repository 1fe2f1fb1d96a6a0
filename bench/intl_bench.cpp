// plurals' libintl against glibc's gettext, in one process, on the same
// large real catalog: a gettext hit, a miss, an ngettext hit with mixed
// counts (4,096 keys cycling), and the first lookup in a fresh domain
// (opening the catalog): in this process, in a forked copy of it, and in
// a program just started (bench/intl_first_call.c, built with each
// library, run afresh each iteration). The lookups are a program's: gettext and
// ngettext in the text domain textdomain set. Every key's answer is
// checked against glibc's before anything is timed; a mismatch aborts.
//
//   plurals_intl_bench [--catalog=FILE.mo] [benchmark options]
//
// The library is linked in, so the process's gettext is ours: glibc's is
// called through the C library's own symbols (dlsym), ours through the
// libintl_ names, both through a function pointer.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <libintl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <plurals/plurals_catalog.h>

#include "fresh_process.h"
#include "pick_catalog.h"

namespace {

namespace fs = std::filesystem;

using Dcgettext = char* (*)(const char*, const char*, int);
using Dcngettext = char* (*)(const char*, const char*, const char*, unsigned long, int);
using Bind = char* (*)(const char*, const char*);
using Gettext = char* (*)(const char*);
using Ngettext = char* (*)(const char*, const char*, unsigned long);
using Textdomain = char* (*)(const char*);

struct Library {
  Dcgettext dcgettext;
  Dcngettext dcngettext;
  Bind bindtextdomain;
  Gettext gettext;
  Ngettext ngettext;
  Textdomain textdomain;
};
Library glibc, ours;

std::string path, root;
std::vector<std::string> hits, misses;
struct PluralKey {
  std::string msgid, plural;
  unsigned long n;
};
std::vector<PluralKey> plurals;
constexpr size_t kKeys = 4096;  // a power of two
constexpr int kFresh = 400;     // fresh domains for the first-lookup runs, each

template <typename F>
F Symbol(void* lib, const char* name) {
  void* p = dlsym(lib, name);
  if (p == nullptr) {
    std::fprintf(stderr, "no %s in the C library\n", name);
    std::abort();
  }
  F f;
  std::memcpy(&f, &p, sizeof f);
  return f;
}

bool Prepare() {
  void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (libc == nullptr) return false;
  glibc = {Symbol<Dcgettext>(libc, "dcgettext"), Symbol<Dcngettext>(libc, "dcngettext"),
           Symbol<Bind>(libc, "bindtextdomain"),   Symbol<Gettext>(libc, "gettext"),
           Symbol<Ngettext>(libc, "ngettext"),     Symbol<Textdomain>(libc, "textdomain")};
  ours = {libintl_dcgettext, libintl_dcngettext, libintl_bindtextdomain,
          libintl_gettext,   libintl_ngettext,   libintl_textdomain};
  PluralsCatalog* catalog = nullptr;
  if (PluralsCatalogOpenFile(&catalog, path.c_str(), nullptr) != 0) return false;
  std::vector<std::string> singular;
  std::vector<std::pair<std::string, std::string>> plural;
  PluralsCatalogMessage m;
  for (size_t i = 0; PluralsCatalogEntry(catalog, i, &m); ++i) {
    const std::string o(m.original, m.original_length);
    if (o.empty() || o.find('\4') != std::string::npos) continue;
    const size_t nul = o.find('\0');
    if (nul == std::string::npos) singular.push_back(o);
    else plural.emplace_back(o.substr(0, nul), o.substr(nul + 1));
  }
  PluralsCatalogClose(catalog);
  if (singular.empty() || plural.empty()) return false;
  std::mt19937_64 rng(20);
  for (size_t i = 0; i < kKeys; ++i) {
    hits.push_back(singular[rng() % singular.size()]);
    misses.push_back(singular[rng() % singular.size()] + " (not translated)");
    const uint64_t r = rng() % 100;
    const unsigned long n = r < 60 ? rng() % 11 : r < 90 ? rng() % 1000 : rng() % 10000000;
    const auto& p = plural[rng() % plural.size()];
    plurals.push_back({p.first, p.second, n});
  }
  root = fs::temp_directory_path().string() + "/plurals-intl-bench-" + std::to_string(getpid());
  fs::create_directories(root + "/xx/LC_MESSAGES");
  for (const char* name : {"bench", "x"})
    fs::create_symlink(fs::absolute(path), root + "/xx/LC_MESSAGES/" + name + ".mo");
  // Fresh domains: a file of their own each (glibc shares a file opened
  // under another domain's name).
  for (int i = 0; i < kFresh; ++i)
    for (const char* who : {"g", "p", "gu", "pu", "gf", "pf"})
      fs::create_symlink(fs::absolute(path), root + "/xx/LC_MESSAGES/" + who + std::to_string(i) + ".mo");
  if (!std::setlocale(LC_ALL, "C.UTF-8") || setenv("LANGUAGE", "xx", 1) != 0) return false;
  for (const Library* l : {&glibc, &ours}) {
    l->bindtextdomain("bench", root.c_str());
    l->textdomain("bench");
  }
  for (size_t i = 0; i < kKeys; ++i) {
    const char* k = hits[i].c_str();
    const char* g = glibc.gettext(k);
    const char* o = ours.gettext(k);
    if (g == k || std::strcmp(g, o) != 0) {
      std::fprintf(stderr, "glibc and plurals' libintl disagree on \"%s\"\n", k);
      std::abort();
    }
    k = misses[i].c_str();
    if (glibc.gettext(k) != k || ours.gettext(k) != k) {
      std::fprintf(stderr, "\"%s\" is not a miss\n", k);
      std::abort();
    }
    const PluralKey& p = plurals[i];
    if (std::strcmp(glibc.ngettext(p.msgid.c_str(), p.plural.c_str(), p.n),
                    ours.ngettext(p.msgid.c_str(), p.plural.c_str(), p.n)) != 0 ||
        std::strcmp(glibc.dcngettext("bench", p.msgid.c_str(), p.plural.c_str(), p.n, LC_MESSAGES),
                    ours.dcngettext("bench", p.msgid.c_str(), p.plural.c_str(), p.n, LC_MESSAGES)) != 0) {
      std::fprintf(stderr, "glibc and plurals' libintl disagree on \"%s\" n=%lu\n", p.msgid.c_str(), p.n);
      std::abort();
    }
  }
  return true;
}

void Hit(benchmark::State& state, const Library* l) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(l->gettext(hits[i].c_str()));
    i = (i + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
void Miss(benchmark::State& state, const Library* l) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(l->gettext(misses[i].c_str()));
    i = (i + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
void PluralHit(benchmark::State& state, const Library* l) {
  size_t i = 0;
  for (auto _ : state) {
    const PluralKey& p = plurals[i];
    benchmark::DoNotOptimize(l->ngettext(p.msgid.c_str(), p.plural.c_str(), p.n));
    i = (i + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
// The same with the domain named at each call (dcngettext, as a library
// that translates in its own domain does).
void DomainPluralHit(benchmark::State& state, const Library* l) {
  size_t i = 0;
  for (auto _ : state) {
    const PluralKey& p = plurals[i];
    benchmark::DoNotOptimize(l->dcngettext("bench", p.msgid.c_str(), p.plural.c_str(), p.n, LC_MESSAGES));
    i = (i + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
// The first lookup in a domain never used: finding and opening its
// catalog, then the lookup. Each iteration a new domain (and file). The
// FirstUse rows also read the answer, as a program does: glibc leaves the
// first touch of the translation's page to its caller, where plurals'
// libintl has touched it already checking that it ends inside the file.
void FirstLookup(benchmark::State& state, const Library* l, const char* who, bool use) {
  static int next[2];
  int& i = next[l == &ours];
  for (auto _ : state) {
    if (i >= kFresh) {
      state.SkipWithError("out of fresh domains");
      break;
    }
    const std::string domain = who + std::to_string(i++);
    l->bindtextdomain(domain.c_str(), root.c_str());
    const auto t0 = std::chrono::steady_clock::now();
    const char* answer = l->dcgettext(domain.c_str(), hits[0].c_str(), LC_MESSAGES);
    benchmark::DoNotOptimize(use ? std::strlen(answer) : reinterpret_cast<uintptr_t>(answer));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}

// The same first lookup, the answer read, in a fresh process: a child
// forked for each iteration, which has never looked the domain up (the
// binding is made before the clock starts; fork and exit are not
// counted). A process's first gettext pays for its first touch of every
// page, as a program just started does.
void FirstInFreshProcess(benchmark::State& state, const Library* l, const char* who) {
  static int next[2];
  int& i = next[l == &ours];
  for (auto _ : state) {
    if (i >= kFresh) {
      state.SkipWithError("out of fresh domains");
      break;
    }
    const std::string domain = who + std::to_string(i++);
    state.SetIterationTime(InFreshProcess([&] { l->bindtextdomain(domain.c_str(), root.c_str()); },
                                          [&] {
                                            const char* answer =
                                                l->dcgettext(domain.c_str(), hits[0].c_str(), LC_MESSAGES);
                                            return answer != hits[0].c_str() && std::strlen(answer) > 0;
                                          }));
  }
}

// The first lookup of a program just started (setlocale, bindtextdomain,
// then its first dcgettext, the answer read), as it times it: each
// iteration starts the program anew, linked with glibc's gettext or with
// plurals' libintl. The catalog is the same file each time (in the page
// cache, as a program's catalogs are once one has run).
void FirstInNewProgram(benchmark::State& state, const char* program) {
  for (auto _ : state) {
    int out[2];
    if (pipe(out) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string domain = "x";
    char* args[] = {const_cast<char*>(program), const_cast<char*>(root.c_str()), const_cast<char*>(domain.c_str()),
                    const_cast<char*>(hits[0].c_str()), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, program, &actions, nullptr, args, ::environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char text[64] = {};
    size_t got = 0;
    for (ssize_t k; got < sizeof text - 1 && (k = read(out[0], text + got, sizeof text - 1 - got)) > 0;)
      got += static_cast<size_t>(k);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s found no translation\n", program);
      std::abort();
    }
    state.SetIterationTime(std::strtod(text, nullptr) * 1e-6);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--catalog=", 10) == 0) path = argv[i] + 10;
  if (path.empty()) path = PickCatalog();
  if (path.empty() || !Prepare()) {
    std::fprintf(stderr, "no catalog to measure (or no C.UTF-8 locale)\n");
    return 1;
  }
  std::printf("catalog: %s\n", path.c_str());
  benchmark::RegisterBenchmark("GlibcHit", Hit, &glibc);
  benchmark::RegisterBenchmark("IntlHit", Hit, &ours);
  benchmark::RegisterBenchmark("GlibcMiss", Miss, &glibc);
  benchmark::RegisterBenchmark("IntlMiss", Miss, &ours);
  benchmark::RegisterBenchmark("GlibcPluralHit", PluralHit, &glibc);
  benchmark::RegisterBenchmark("IntlPluralHit", PluralHit, &ours);
  benchmark::RegisterBenchmark("GlibcDomainPluralHit", DomainPluralHit, &glibc);
  benchmark::RegisterBenchmark("IntlDomainPluralHit", DomainPluralHit, &ours);
  benchmark::RegisterBenchmark("GlibcFirstLookup", FirstLookup, &glibc, "g", false)->UseManualTime()->Iterations(kFresh / 2);
  benchmark::RegisterBenchmark("IntlFirstLookup", FirstLookup, &ours, "p", false)->UseManualTime()->Iterations(kFresh / 2);
  benchmark::RegisterBenchmark("GlibcFirstUse", FirstLookup, &glibc, "gu", true)->UseManualTime()->Iterations(kFresh / 2);
  benchmark::RegisterBenchmark("IntlFirstUse", FirstLookup, &ours, "pu", true)->UseManualTime()->Iterations(kFresh / 2);
  benchmark::RegisterBenchmark("GlibcFirstInFreshProcess", FirstInFreshProcess, &glibc, "gf")
      ->UseManualTime()
      ->Iterations(kFresh / 2);
  benchmark::RegisterBenchmark("IntlFirstInFreshProcess", FirstInFreshProcess, &ours, "pf")
      ->UseManualTime()
      ->Iterations(kFresh / 2);
  benchmark::RegisterBenchmark("GlibcFirstInNewProgram", FirstInNewProgram, PLURALS_FIRST_CALL_GLIBC)
      ->UseManualTime()
      ->Iterations(kFresh / 2);
  benchmark::RegisterBenchmark("IntlFirstInNewProgram", FirstInNewProgram, PLURALS_FIRST_CALL_INTL)
      ->UseManualTime()
      ->Iterations(kFresh / 2);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  fs::remove_all(root);
  return 0;
}
