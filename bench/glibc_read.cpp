// glibc's cost of loading a catalog, header and all, beside which
// PluralsReadGettext's figures (plurals_bench, PluralsReadGettext/...) are
// read. glibc parses a catalog's Plural-Forms once, when a text domain's
// file is first loaded, and keeps every domain it has loaded for the life
// of the process; what can be timed from outside is the first dcngettext
// on a catalog it has not seen minus the second call on it:
//
//   GlibcLoad/HEADER: (first call) - (second call), per catalog.
//
// That difference is the whole load: the domain's file name made and
// searched among those loaded, open, fstat, mmap and close of the file,
// the header's charset and Plural-Forms read (__gettext_extract_plural:
// the parse), the charset conversion set up, and the translation cached.
// Each catalog is loaded next to one with no Plural-Forms to parse (the
// same load without the parse); the mean of the difference is reported as
// minus_baseline_ns: the parse, and noise ("GlibcLoad/no Plural-Forms"
// shows how much). bench/glibc_read_instructions.sh counts the parse's
// instructions alone.
//
// Each batch of catalogs is loaded by a child process (fork, its heap
// written once before the timing), so that glibc has seen none of them: kBatch copies of each header's catalog,
// each its own text domain, under the build folder. Needs msgfmt and the
// C.UTF-8 locale; without them it says so and exits 0.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <plurals/plurals_gettext.h>

#include "glibc_headers.h"
#include "oracles/gettext_catalog.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBatch = 32;  // catalogs a child loads: as many as a large program
std::string root;

std::string Domain(size_t header, int copy) { return "h" + std::to_string(header) + "_" + std::to_string(copy); }
std::string BaselineDomain(int copy) { return "base_" + std::to_string(copy); }

// Each header's catalog, compiled by msgfmt, and its copies; glibc's forms
// held against the engine's (a catalog glibc read with its fallback would
// time the wrong thing).
bool MakeCatalogs(const std::vector<NamedHeader>& headers) {
  bool baseline = false;
  for (size_t k = 0; k < headers.size(); ++k) {
    const NamedHeader& h = headers[k];
    const std::string domain = "h" + std::to_string(k);
    if (!MakeCatalogWithHeader(root, domain, h.value, h.nplurals)) return false;
    PluralsGettext g;
    const std::string value = h.value.empty() ? "nplurals=2; plural=n != 1;" : h.value;
    if (PluralsReadGettext(&g, value.c_str(), nullptr) != h.nplurals) return false;
    for (uint64_t n = 0; n <= 2000; ++n)
      if (CatalogForm(domain.c_str(), n) != PluralsGettextForm(&g, n)) {
        std::fprintf(stderr, "%s: glibc's form for %llu is not the header's\n", h.name.c_str(),
                     static_cast<unsigned long long>(n));
        return false;
      }
    const std::string dir = root + "/xx/LC_MESSAGES/";
    for (int i = -1; i < kBatch; ++i) {
      std::error_code ec;
      fs::copy_file(dir + domain + ".mo", dir + Domain(k, i) + ".mo", fs::copy_options::overwrite_existing, ec);
      if (!ec && h.value.empty())
        fs::copy_file(dir + domain + ".mo", dir + BaselineDomain(i) + ".mo", fs::copy_options::overwrite_existing, ec);
      if (ec) return false;
    }
    baseline = baseline || h.value.empty();
  }
  return baseline;
}

// The first call on a domain glibc has not seen minus the second, in
// seconds; `ok` turns false when the catalog did not load or the second
// call was not served from glibc's cache.
double Load(const std::string& domain, bool& ok) {
  using Clock = std::chrono::steady_clock;
  bindtextdomain(domain.c_str(), root.c_str());
  const auto t0 = Clock::now();
  const char* a = dcngettext(domain.c_str(), "one", "other", 5, LC_MESSAGES);
  const auto t1 = Clock::now();
  const char* b = dcngettext(domain.c_str(), "one", "other", 5, LC_MESSAGES);
  const auto t2 = Clock::now();
  ok = ok && a == b && a[0] >= '0' && a[0] <= '9';
  return std::chrono::duration<double>((t1 - t0) - (t2 - t1)).count();
}

struct Sample {
  double load;      // the header's catalog
  double baseline;  // next to it, a catalog without Plural-Forms
};

// In a child: after a warm-up pair (copy -1), each copy of the header's
// catalog loaded next to a copy of the one without Plural-Forms, in turns
// first and second, so that drift and the growing list of loaded files
// fall on both alike. Empty when the child failed.
std::vector<Sample> LoadBatch(size_t header) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    close(fds[0]);
    std::vector<Sample> out;
    out.reserve(kBatch);
    // The child's heap written once before anything is timed: else the
    // loads' mallocs pay for the fork's copy-on-write and for fresh pages
    // (about 1 us of Polish's 2), which a program that has run for a while
    // does not. Kept, not trimmed back, by the trim threshold.
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
    {
      std::vector<char*> blocks;
      for (int b = 0; b < 64; ++b) blocks.push_back(static_cast<char*>(std::malloc(16384)));
      for (char* b : blocks) std::memset(b, 1, 16384);
      for (char* b : blocks) std::free(b);
    }
    bool ok = true;
    for (int i = -1; i < kBatch; ++i) {
      Sample x;
      if (i % 2 != 0) {
        x.load = Load(Domain(header, i), ok);
        x.baseline = Load(BaselineDomain(i), ok);
      } else {
        x.baseline = Load(BaselineDomain(i), ok);
        x.load = Load(Domain(header, i), ok);
      }
      if (i >= 0) out.push_back(x);
    }
    const size_t bytes = ok ? out.size() * sizeof(Sample) : 0;
    const bool written = bytes == 0 || write(fds[1], out.data(), bytes) == static_cast<ssize_t>(bytes);
    _exit(written ? 0 : 1);
  }
  close(fds[1]);
  std::vector<Sample> in(kBatch);
  size_t got = 0;
  const size_t want = in.size() * sizeof(Sample);
  for (ssize_t r; got < want && (r = read(fds[0], reinterpret_cast<char*>(in.data()) + got, want - got)) > 0;)
    got += static_cast<size_t>(r);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != want || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return in;
}

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The time is the header's load; minus_baseline_ns, the median of its
// difference to the catalog without Plural-Forms loaded next to it (the
// parse, and noise: on "no Plural-Forms" itself it is noise alone), and
// baseline_ns that catalog's median load.
void BM_GlibcLoad(benchmark::State& state, size_t header) {
  std::vector<Sample> batch;
  std::vector<double> baseline, difference;
  for (auto _ : state) {
    if (batch.empty()) {
      batch = LoadBatch(header);
      if (batch.empty()) {
        state.SkipWithError("a child failed to load its catalogs");
        return;
      }
    }
    const Sample x = batch.back();
    batch.pop_back();
    baseline.push_back(x.baseline);
    difference.push_back(x.load - x.baseline);
    state.SetIterationTime(x.load);
  }
  state.counters["baseline_ns"] = Median(baseline) * 1e9;
  state.counters["minus_baseline_ns"] = Median(difference) * 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::vector<NamedHeader> headers = NamedHeaders();
  if (headers.empty()) {
    std::fprintf(stderr, "a reference rule or language entry does not convert\n");
    return 1;
  }
  std::string dir = std::string(PLURALS_BENCH_DIR) + "/glibc-read-XXXXXX";
  if (!mkdtemp(&dir[0])) {
    std::fprintf(stderr, "cannot make a folder under %s\n", PLURALS_BENCH_DIR);
    return 1;
  }
  root = dir;
  if (!UseCatalogLocale()) {
    std::fprintf(stderr, "the C.UTF-8 locale is missing: glibc reads no catalog, nothing to measure\n");
  } else if (!MakeCatalogs(headers)) {
    std::fprintf(stderr, "msgfmt is missing or a catalog did not read as its header: nothing measured\n");
  } else {
    for (size_t k = 0; k < headers.size(); ++k)
      benchmark::RegisterBenchmark(("GlibcLoad/" + headers[k].name).c_str(), BM_GlibcLoad, k)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
