// Instructions per reading call, counted by callgrind: run under
//   valgrind --tool=callgrind --collect-atstart=no
// with the catalog data (data/catalog-plural-forms.tsv) as argument.
// Each call is collected alone and dumped under its name;
// bench/read_instructions.sh gathers the dumps into a table. Outside
// callgrind the requests do nothing and the program only lists the calls;
// with --time after the data it lists each call's least wall time of a
// few runs too (in microseconds: for the crafted headers, whose reading
// must stay under a millisecond; pin it to one core).
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include <plurals/plurals.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_compiled.h>
#include <plurals/plurals_gettext.h>

#include "crafted_headers.h"
#include "plurals_test.h"
#include "test_data.h"

namespace {

bool timed = false;

template <typename Call>
void Measure(const std::string& label, Call&& call) {
  call();  // once outside the count: code and data paged in
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
  call();
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(label.c_str());
  if (!timed) {
    std::printf("%s\n", label.c_str());
    return;
  }
  double least = 1e30;
  for (int run = 0; run < 20; ++run) {
    const auto start = std::chrono::steady_clock::now();
    call();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    if (took.count() < least) least = took.count();
  }
  std::printf("%.1f\t%s\n", least, label.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s catalog-plural-forms.tsv\n", argv[0]);
    return 2;
  }
  timed = argc > 2 && std::strcmp(argv[2], "--time") == 0;
  static PluralsGettext g;
  std::set<std::string> seen;
  for (const auto& row : TsvRows(argv[1], 6)) {
    if (row[1].empty()) continue;
    const std::string header = "nplurals=" + row[1] + "; plural=" + row[2] + ";";
    if (!seen.insert(header).second) continue;
    Measure("header\t" + header, [&] { PluralsReadGettext(&g, header.c_str(), nullptr); });
  }
  for (const CraftedHeader& c : CraftedHeaders())
    if (!c.header.empty())
      Measure("crafted\t" + c.name + "\t" + c.header, [&] { PluralsReadGettext(&g, c.header.c_str(), nullptr); });
  for (int type = 0; type < 2; ++type) {
    int count = 0;
    const PluralsCldr* cldr = PluralsListCldr(type, &count);
    for (int i = 0; i < count; ++i)
      Measure(std::string("cldr\t") + cldr[i].locale + (type ? " ordinal" : " cardinal"),
              [&] { PluralsCldrRule(cldr[i].locale, type, &g); });
  }
  for (int i = 0; i < kReferenceRules; ++i) {
    static Plurals rule;
    static PluralsCompiled compiled;
    PluralsReadCfg(&rule, cfgs[i]);
    Measure(std::string("compile\t") + cfgs[i], [&] { PluralsCompile(&compiled, &rule); });
  }
  const char* extra[] = {"0 1; 0 0 1000000", "1; 0 0 1000000", "0 1; 0 0 1000000; 2 9 10"};
  for (const char* cfg : extra) {
    static Plurals rule;
    static PluralsCompiled compiled;
    PluralsReadCfg(&rule, cfg);
    Measure(std::string("compile\t") + cfg, [&] { PluralsCompile(&compiled, &rule); });
  }
  return 0;
}
