// The catalog runtime against glibc's libintl on the same large real
// catalog: a hit, a miss, a plural hit with a mixed count distribution,
// opening the catalog against reading its bytes, and opening with the
// first lookup against glibc's first lookup, which loads the catalog (in
// a fresh process each time: glibc keeps every domain it has loaded, and
// a process that looked one up before would time its cache). Every key's
// answer is checked against glibc's before anything is timed; a mismatch
// aborts.
//
//   plurals_catalog_bench [--catalog=FILE.mo] [benchmark options]
//
// Without --catalog the largest catalog of /usr/share/locale with plural
// entries is taken.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libintl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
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
#include <plurals/plurals_compiled.h>

#include "fresh_process.h"
#include "pick_catalog.h"

namespace {

namespace fs = std::filesystem;

std::string path;
std::string domain = "bench";
// Where glibc finds the catalog again under a domain no process has
// looked up yet ("fresh"), for the first-lookup benchmarks.
std::string fresh_root;
// Opened by Prepare and closed by main after the last benchmark has run, since the runtime lookups
// and BM_HeaderRule use it in between.
PluralsCatalog* catalog = nullptr;
// Filled together with plurals in Prepare, kKeys entries each, and left alone afterwards, so the
// c_str() pointers handed to the lookups stay valid.
std::vector<std::string> hits, misses;
// A plural message's two source strings and the count to ask for.
struct PluralKey {
  std::string msgid, plural;
  uint64_t n;
};
std::vector<PluralKey> plurals;
// The benchmarks wrap their index with & (kKeys - 1), which takes 4095 + 1 back to 0 without a
// division; another size would break that.
constexpr size_t kKeys = 4096;  // a power of two

// Keys, and glibc's answers held against the runtime's.
bool Prepare() {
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
  if (singular.empty() || plural.empty()) return false;
  std::mt19937_64 rng(20);
  for (size_t i = 0; i < kKeys; ++i) {
    hits.push_back(singular[rng() % singular.size()]);
    misses.push_back(singular[rng() % singular.size()] + " (not translated)");
    // Mostly small counts, some hundreds and thousands, a few large.
    const uint64_t r = rng() % 100;
    const uint64_t n = r < 60 ? rng() % 11 : r < 90 ? rng() % 1000 : rng() % 10000000;
    const auto& p = plural[rng() % plural.size()];
    plurals.push_back({p.first, p.second, n});
  }
  const std::string root = fs::temp_directory_path().string() + "/plurals-catalog-bench-" + std::to_string(getpid());
  fs::create_directories(root + "/xx/LC_MESSAGES");
  fs::remove(root + "/xx/LC_MESSAGES/bench.mo");
  fs::create_symlink(fs::absolute(path), root + "/xx/LC_MESSAGES/bench.mo");
  if (!std::setlocale(LC_ALL, "C.UTF-8") || setenv("LANGUAGE", "xx", 1) != 0) return false;
  bindtextdomain(domain.c_str(), root.c_str());
  for (size_t i = 0; i < kKeys; ++i) {
    const char* k = hits[i].c_str();
    if (std::strcmp(dcgettext(domain.c_str(), k, LC_MESSAGES), PluralsCatalogGettext(catalog, k)) != 0 ||
        dcgettext(domain.c_str(), k, LC_MESSAGES) == k) {
      std::fprintf(stderr, "glibc and the runtime disagree on \"%s\"\n", k);
      std::abort();
    }
    k = misses[i].c_str();
    if (dcgettext(domain.c_str(), k, LC_MESSAGES) != k || PluralsCatalogGettext(catalog, k) != k) {
      std::fprintf(stderr, "\"%s\" is not a miss\n", k);
      std::abort();
    }
    const PluralKey& p = plurals[i];
    if (std::strcmp(dcngettext(domain.c_str(), p.msgid.c_str(), p.plural.c_str(), p.n, LC_MESSAGES),
                    PluralsCatalogNgettext(catalog, p.msgid.c_str(), p.plural.c_str(), p.n)) != 0) {
      std::fprintf(stderr, "glibc and the runtime disagree on \"%s\" n=%llu\n", p.msgid.c_str(),
                   static_cast<unsigned long long>(p.n));
      std::abort();
    }
  }
  fs::remove_all(root);  // glibc has it mapped already
  fresh_root = root + "-fresh";
  fs::create_directories(fresh_root + "/xx/LC_MESSAGES");
  fs::remove(fresh_root + "/xx/LC_MESSAGES/fresh.mo");
  fs::create_symlink(fs::absolute(path), fresh_root + "/xx/LC_MESSAGES/fresh.mo");
  bindtextdomain("fresh", fresh_root.c_str());  // binding loads nothing
  return true;
}

void BM_RuntimeHit(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PluralsCatalogGettext(catalog, hits[i].c_str()));
    i = (i + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
// Walks the same keys in the same order as BM_RuntimeHit, so the two figures compare.
void BM_GlibcHit(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dcgettext(domain.c_str(), hits[i].c_str(), LC_MESSAGES));
    i = (i + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_RuntimeMiss(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PluralsCatalogGettext(catalog, misses[i].c_str()));
    i = (i + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_GlibcMiss(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dcgettext(domain.c_str(), misses[i].c_str(), LC_MESSAGES));
    i = (i + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_RuntimePlural(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    const PluralKey& p = plurals[i];
    benchmark::DoNotOptimize(PluralsCatalogNgettext(catalog, p.msgid.c_str(), p.plural.c_str(), p.n));
    i = (i + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_GlibcPlural(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    const PluralKey& p = plurals[i];
    benchmark::DoNotOptimize(dcngettext(domain.c_str(), p.msgid.c_str(), p.plural.c_str(), p.n, LC_MESSAGES));
    i = (i + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

// Selection alone: the catalog's rule on the plural keys' counts.
void BM_RuntimeForm(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PluralsCatalogForm(catalog, plurals[i].n));
    i = (i + 1) & (kKeys - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_OpenFile(benchmark::State& state) {
  for (auto _ : state) {
    PluralsCatalog* c = nullptr;
    if (PluralsCatalogOpenFile(&c, path.c_str(), nullptr) != 0) std::abort();
    PluralsCatalogClose(c);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(path)));
}
void BM_OpenMemory(benchmark::State& state) {
  std::vector<char> bytes(fs::file_size(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
  for (auto _ : state) {
    PluralsCatalog* c = nullptr;
    if (PluralsCatalogOpenMemory(&c, bytes.data(), bytes.size(), nullptr) != 0) std::abort();
    PluralsCatalogClose(c);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
// Opening the catalog and its first lookup, in this process.
void BM_OpenAndFirstLookup(benchmark::State& state) {
  const char* key = hits[0].c_str();
  for (auto _ : state) {
    PluralsCatalog* c = nullptr;
    if (PluralsCatalogOpenFile(&c, path.c_str(), nullptr) != 0) std::abort();
    benchmark::DoNotOptimize(PluralsCatalogGettext(c, key));
    PluralsCatalogClose(c);
  }
}
// glibc's first lookup of a domain (its search, its loading and all), and
// the runtime's search, opening and first lookup, each in a fresh process.
void BM_GlibcFirstFresh(benchmark::State& state) {
  const char* key = hits[0].c_str();
  for (auto _ : state)
    state.SetIterationTime(InFreshProcess([key] { return dcgettext("fresh", key, LC_MESSAGES) != key; }));
}
void BM_RuntimeFirstFresh(benchmark::State& state) {
  const char* key = hits[0].c_str();
  for (auto _ : state)
    state.SetIterationTime(InFreshProcess([key] {
      PluralsCatalog* found[4];
      const size_t n = PluralsCatalogOpenDomain(found, 4, fresh_root.c_str(), "xx", "fresh", nullptr);
      const PluralsCatalog* const* list = found;
      const bool hit = n == 1 && PluralsCatalogsGettext(list, n, key) != key;
      // A process exits with its catalogs open, as glibc's do.
      return hit;
    }));
}
// Of opening, the part that is the engine's: reading the header's
// Plural-Forms with its proof, and compiling the selector.
void BM_HeaderRule(benchmark::State& state) {
  PluralsCatalogInfo info;
  PluralsCatalogGetInfo(catalog, &info);
  for (auto _ : state) {
    PluralsGettext rule;
    PluralsHeader how;
    PluralsCompiled compiled;
    benchmark::DoNotOptimize(PluralsReadHeader(&rule, info.header ? info.header : "", info.header_length, &how));
    benchmark::DoNotOptimize(PluralsCompileGettext(&compiled, &rule));
  }
}
// The floor: open(2), read(2) of every byte into a buffer, close(2).
void BM_ReadBytes(benchmark::State& state) {
  std::vector<char> bytes(fs::file_size(path));
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY);
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t k = read(fd, bytes.data() + got, bytes.size() - got);
      if (k <= 0) std::abort();
      got += static_cast<size_t>(k);
    }
    close(fd);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--catalog=", 10) == 0) {
      path = argv[i] + 10;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  if (path.empty()) path = PickCatalog();
  if (path.empty()) {
    std::fprintf(stderr, "no catalog with plural entries in /usr/share/locale: nothing to measure\n");
    return 0;
  }
  if (!Prepare()) {
    std::fprintf(stderr, "%s: cannot prepare (the C.UTF-8 locale?)\n", path.c_str());
    return 1;
  }
  PluralsCatalogInfo info;
  PluralsCatalogGetInfo(catalog, &info);
  benchmark::AddCustomContext("catalog", path + " (" + std::to_string(info.messages) + " messages, " +
                                             std::to_string(fs::file_size(path)) + " bytes)");
  benchmark::RegisterBenchmark("Hit/runtime", BM_RuntimeHit);
  benchmark::RegisterBenchmark("Hit/glibc dcgettext", BM_GlibcHit);
  benchmark::RegisterBenchmark("Miss/runtime", BM_RuntimeMiss);
  benchmark::RegisterBenchmark("Miss/glibc dcgettext", BM_GlibcMiss);
  benchmark::RegisterBenchmark("PluralHit/runtime", BM_RuntimePlural);
  benchmark::RegisterBenchmark("PluralHit/glibc dcngettext", BM_GlibcPlural);
  benchmark::RegisterBenchmark("Form/PluralsCatalogForm", BM_RuntimeForm);
  benchmark::RegisterBenchmark("Open/PluralsCatalogOpenFile", BM_OpenFile);
  benchmark::RegisterBenchmark("Open/PluralsCatalogOpenMemory", BM_OpenMemory);
  benchmark::RegisterBenchmark("Open/read the bytes", BM_ReadBytes);
  benchmark::RegisterBenchmark("Open/of it, the header's rule (engine)", BM_HeaderRule);
  benchmark::RegisterBenchmark("First/runtime OpenFile + first gettext", BM_OpenAndFirstLookup);
  benchmark::RegisterBenchmark("First/glibc first dcgettext, fresh process", BM_GlibcFirstFresh)
      ->UseManualTime()
      ->Iterations(300);
  benchmark::RegisterBenchmark("First/runtime OpenDomain + first gettext, fresh process", BM_RuntimeFirstFresh)
      ->UseManualTime()
      ->Iterations(300);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(fresh_root);
  PluralsCatalogClose(catalog);
  return 0;
}
