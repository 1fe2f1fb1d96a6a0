// plurals-msgfmt against GNU msgfmt, each as a program compiling the same
// .po files: the largest catalog of the system turned back into a .po
// file, and a whole folder of them (one language's catalogs). The tool's
// reading and writing in-process is timed too. Before anything is timed,
// every file is compiled by both and the .mo files must be the same bytes;
// a difference aborts.
//
//   plurals_msgfmt_bench [benchmark options]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mo.h"
#include "po.h"

namespace {

namespace fs = std::filesystem;

const std::string kDir = std::string(PLURALS_BENCH_DIR) + "/msgfmt_bench_" + std::to_string(getpid());
std::string largest;             // the largest catalog's .po
std::vector<std::string> folder;  // a language's catalogs as .po files

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

std::string Unfmt(const std::string& mo, const std::string& name) {
  const std::string po = kDir + "/" + name + ".po";
  return Run("msgunfmt '" + mo + "' -o '" + po + "'") && fs::exists(po) ? po : "";
}

void Prepare() {
  fs::create_directories(kDir);
  std::string big;
  std::uintmax_t size = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator("/usr/share/locale", ec); it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->path().extension() == ".mo" && it->file_size() > size) {
      size = it->file_size();
      big = it->path().string();
    }
  if (!big.empty()) largest = Unfmt(big, "largest");
  std::vector<std::string> de;
  for (const auto& f : fs::directory_iterator("/usr/share/locale/de/LC_MESSAGES", ec))
    if (f.path().extension() == ".mo") de.push_back(f.path().string());
  std::sort(de.begin(), de.end());
  for (std::size_t i = 0; i < de.size(); ++i) {
    const std::string po = Unfmt(de[i], "de" + std::to_string(i));
    if (!po.empty()) folder.push_back(po);
  }
  // The same bytes from both, or no timing at all.
  std::vector<std::string> all = folder;
  if (!largest.empty()) all.push_back(largest);
  for (const std::string& po : all) {
    const bool gnu = Run("msgfmt -o '" + kDir + "/gnu.mo' '" + po + "'");
    const bool ours = Run(std::string(PLURALS_MSGFMT) + " -o '" + kDir + "/ours.mo' '" + po + "'");
    if (gnu != ours || Slurp(kDir + "/gnu.mo") != Slurp(kDir + "/ours.mo")) {
      std::fprintf(stderr, "%s: plurals-msgfmt and msgfmt differ\n", po.c_str());
      std::exit(1);
    }
  }
  std::printf("largest: %s (%ju bytes as .mo); folder: %zu catalogs of de\n", big.c_str(), size, folder.size());
}

void Compile(benchmark::State& state, const std::string& program, const std::vector<std::string>& files) {
  if (files.empty()) {
    state.SkipWithError("no catalogs");
    return;
  }
  for (auto _ : state)
    for (const std::string& po : files)
      if (!Run(program + " -o '" + kDir + "/out.mo' '" + po + "'")) state.SkipWithError("compile failed");
  // Files a second, real time (the work is in the child processes).
  state.counters["files"] = benchmark::Counter(static_cast<double>(files.size()),
                                               benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LargestMsgfmt(benchmark::State& state) { Compile(state, "msgfmt", {largest}); }
void BM_LargestPlurals(benchmark::State& state) { Compile(state, PLURALS_MSGFMT, {largest}); }
void BM_FolderMsgfmt(benchmark::State& state) { Compile(state, "msgfmt", folder); }
void BM_FolderPlurals(benchmark::State& state) { Compile(state, PLURALS_MSGFMT, folder); }

// Reading and writing alone, without starting a process or touching files.
void BM_LargestInProcess(benchmark::State& state) {
  const std::string text = Slurp(largest);
  for (auto _ : state) {
    const po::File f = po::Read(text);
    std::vector<msgfmt::MoMessage> messages;
    for (const po::Message& m : f.messages) {
      if (m.obsolete || m.fuzzy || m.msgstr.empty() || m.msgstr[0].empty()) continue;
      msgfmt::MoMessage mo;
      mo.has_msgctxt = m.has_msgctxt;
      mo.msgctxt = m.msgctxt;
      mo.msgid = m.msgid;
      mo.plural = m.plural;
      mo.msgid_plural = m.msgid_plural;
      mo.msgstr = m.msgstr;
      mo.c_format = po::HasFlag(m, "c-format") || po::HasFlag(m, "possible-c-format");
      messages.push_back(std::move(mo));
    }
    benchmark::DoNotOptimize(msgfmt::WriteMo(std::move(messages), {}));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_LargestMsgfmt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargestPlurals)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargestInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FolderMsgfmt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FolderPlurals)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Prepare();
  if (largest.empty()) {
    std::fprintf(stderr, "no catalogs in /usr/share/locale\n");
    fs::remove_all(kDir);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  fs::remove_all(kDir);
  return 0;
}
