// Line edits of a file for --fix: applied to give the new file, shown as
// the unified diff `diff -u` would print, and followed to say where an old
// line stands in the new file.
#ifndef PLURALS_TOOLS_LINT_LINE_EDITS_H
#define PLURALS_TOOLS_LINT_LINE_EDITS_H

#include <cstddef>
#include <string>
#include <vector>

#include "po_lines.h"

namespace lint {

// The lines [begin, end) of the old file replaced by `lines` (begin ==
// end: inserted before line `begin`).
struct Edit {
  std::size_t begin, end;
  Lines lines;
};

// The new file's lines: `edits` (sorted by begin, apart) applied to `old`.
Lines Apply(const Lines& old, const std::vector<Edit>& edits);

// The 0-based number in the new file of the old line `line`, which no
// edit replaces (lines inserted before it move it down).
std::size_t NewLineNumber(std::size_t line, const std::vector<Edit>& edits);

// `diff -u` of the old file and the new one, both named `path`, with
// three lines of context; a last line without a newline is marked as
// diff marks it.
std::string UnifiedDiff(const std::string& path, const Lines& old, const std::vector<Edit>& edits);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_LINE_EDITS_H
