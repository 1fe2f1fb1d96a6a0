/*
 * Splits tab-separated text, or a whole file read into memory, into padded rows of strings.
 */
#include "tsv.h"

#include <fstream>
#include <sstream>

namespace tool {

std::vector<TsvRow> ParseTsv(std::string_view text, std::size_t columns) {
  std::vector<TsvRow> rows;
  std::size_t at = text.find('\n');
  if (at == std::string_view::npos) return rows;  // the column names only
  ++at;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    TsvRow row;
    // Splits on every tab, so k tabs give k + 1 cells, and an empty line gives one.
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      row.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    // Only pads: a row with more cells than `columns` keeps them.
    if (row.size() < columns) row.resize(columns);
    rows.push_back(std::move(row));
    // After a last line without a newline this passes text.size(), which ends the loop.
    at = end + 1;
  }
  return rows;
}

std::vector<TsvRow> TsvRows(const std::string& path, std::size_t columns) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return ParseTsv(text.str(), columns);
}

}  // namespace tool
