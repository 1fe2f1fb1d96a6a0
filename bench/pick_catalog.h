// The catalog the catalog and libintl benchmarks measure by default: the
// largest of the system's catalogs that opens, is UTF-8, has three forms
// or more and at least 20 plural messages (ru/postgres-15.mo here).
#ifndef PLURALS_BENCH_PICK_CATALOG_H
#define PLURALS_BENCH_PICK_CATALOG_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <plurals/plurals_catalog.h>

// Its path, or "" when the system has none.
inline std::string PickCatalog() {
  std::vector<std::pair<uintmax_t, std::string>> all;
  std::error_code ec;
  for (const auto& lang : std::filesystem::directory_iterator("/usr/share/locale", ec)) {
    std::error_code ec2;
    for (const auto& f : std::filesystem::directory_iterator(lang.path() / "LC_MESSAGES", ec2))
      if (f.path().extension() == ".mo") all.emplace_back(f.file_size(), f.path().string());
  }
  std::sort(all.rbegin(), all.rend());
  for (const auto& [size, p] : all) {
    PluralsCatalog* c = nullptr;
    if (PluralsCatalogOpenFile(&c, p.c_str(), nullptr) != 0) continue;
    PluralsCatalogInfo info;
    PluralsCatalogGetInfo(c, &info);
    size_t plural_entries = 0;
    PluralsCatalogMessage m;
    for (size_t i = 0; PluralsCatalogEntry(c, i, &m); ++i) plural_entries += std::strlen(m.original) < m.original_length;
    const bool utf8 = info.charset && std::string(info.charset, info.charset_length) == "UTF-8";
    PluralsCatalogClose(c);
    if (plural_entries >= 20 && utf8 && info.nplurals >= 3) return p;
  }
  return "";
}

#endif  // PLURALS_BENCH_PICK_CATALOG_H
