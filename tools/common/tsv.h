// Tab-separated data (data/*.tsv): one reading for the tools that embed it
// and the tests that read it.
#ifndef PLURALS_TOOLS_COMMON_TSV_H
#define PLURALS_TOOLS_COMMON_TSV_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

using TsvRow = std::vector<std::string>;

// The rows of tab-separated `text` after its first line (the column
// names), each padded with empty cells to at least `columns`. A "\r"
// before a line's end is not part of its last cell; a last line without a
// newline is a row; an empty line is a row of empty cells.
std::vector<TsvRow> ParseTsv(std::string_view text, std::size_t columns);

// The same for the file at `path`; no rows when it cannot be read.
std::vector<TsvRow> TsvRows(const std::string& path, std::size_t columns);

}  // namespace tool

#endif  // PLURALS_TOOLS_COMMON_TSV_H
