// glibc's instructions for loading a catalog, counted by callgrind, for
// every distinct header of the catalog data (as bench/read_instructions.cpp
// counts PluralsReadGettext's) and for the headers of glibc_headers.h.
// Each header's catalog (msgfmt's) is loaded once, as its own text domain,
// by a dcngettext call; a dump after each names the header. Two modes:
//
//   parse DATA_TSV: under --collect-atstart=no
//     --toggle-collect=__gettext_extract_plural, the dumps hold the parse
//     of the Plural-Forms value alone (the bison parser and its mallocs);
//   load DATA_TSV: under --collect-atstart=no, the program collects the
//     first call and then the second apart: their difference is the
//     load's user-space instructions (the kernel's work on open and mmap
//     is not counted).
//   named: prints the headers of glibc_headers.h as a catalog data table,
//     for bench/read_instructions.sh to count the engine's reading of them.
//
// bench/glibc_read_instructions.sh runs the modes and makes the table.
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "glibc_headers.h"
#include "oracles/gettext_catalog.h"
#include "test_data.h"

namespace {

struct Item {
  std::string kind, name, value;
  int msgstrs;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "named") {
    std::printf("lang\tnplurals\tplural\tfiles\tfamily\tnote\n");
    for (const NamedHeader& h : NamedHeaders()) {
      const size_t at = h.value.find("; plural=");
      if (at == std::string::npos) continue;  // no Plural-Forms: nothing of ours to read
      std::printf("%s\t%s\t%s\t\t\t\n", h.name.c_str(), h.value.substr(9, at - 9).c_str(),
                  h.value.substr(at + 9, h.value.size() - at - 10).c_str());
    }
    return 0;
  }
  if ((mode != "parse" && mode != "load") || argc < 3) {
    std::fprintf(stderr, "usage: %s parse|load catalog-plural-forms.tsv | %s named\n", argv[0], argv[0]);
    return 2;
  }
  std::vector<Item> items;
  for (const NamedHeader& h : NamedHeaders()) items.push_back({"named", h.name, h.value, h.nplurals});
  std::set<std::string> seen;
  for (const auto& row : TsvRows(argv[2], 6)) {
    if (row[1].empty()) continue;
    const std::string value = plurals_internal::Text(row[1], row[2]);
    if (seen.insert(value).second) items.push_back({"header", value, value, std::max(1, std::atoi(row[1].c_str()))});
  }
  std::string root = std::string(PLURALS_BENCH_DIR) + "/glibc-instructions-XXXXXX";
  if (!mkdtemp(&root[0]) || !UseCatalogLocale()) {
    std::fprintf(stderr, "no folder under %s, or no C.UTF-8 locale\n", PLURALS_BENCH_DIR);
    return 1;
  }
  // Catalogs first (msgfmt runs outside the counts), and one to warm up:
  // the process's first load reads the locale's alias file and sets up
  // what every later load shares.
  int made = 0;
  std::vector<std::string> domains(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string domain = "g" + std::to_string(i);
    if (MakeCatalogWithHeader(root, domain, items[i].value, items[i].msgstrs)) {
      domains[i] = domain;
      ++made;
    } else {
      std::fprintf(stderr, "msgfmt refuses %s\n", items[i].name.c_str());
    }
  }
  if (made == 0 || !MakeCatalog(root, "warm", 2, "n != 1")) {
    std::fprintf(stderr, "no catalog compiled (msgfmt missing?)\n");
    return 1;
  }
  dcngettext("warm", "one", "other", 5, LC_MESSAGES);
  const bool load = mode == "load";
  for (size_t i = 0; i < items.size(); ++i) {
    if (domains[i].empty()) continue;
    const std::string label = items[i].kind + "\t" + items[i].name;
    const char* d = domains[i].c_str();
    CALLGRIND_ZERO_STATS;
    if (load) CALLGRIND_TOGGLE_COLLECT;
    const char* first = dcngettext(d, "one", "other", 5, LC_MESSAGES);
    if (load) CALLGRIND_TOGGLE_COLLECT;
    const std::string first_label = label + (load ? "\tfirst" : "\tparse");
    CALLGRIND_DUMP_STATS_AT(first_label.c_str());
    if (load) {
      CALLGRIND_TOGGLE_COLLECT;
      const char* second = dcngettext(d, "one", "other", 5, LC_MESSAGES);
      CALLGRIND_TOGGLE_COLLECT;
      const std::string second_label = label + "\tsecond";
      CALLGRIND_DUMP_STATS_AT(second_label.c_str());
      if (second != first) std::fprintf(stderr, "%s: the second call did not hit the cache\n", label.c_str());
    }
    if (first[0] < '0' || first[0] > '9') std::fprintf(stderr, "%s: the catalog did not load\n", label.c_str());
    std::printf("%s\n", label.c_str());
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return 0;
}
