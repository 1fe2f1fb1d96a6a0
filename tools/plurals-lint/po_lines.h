// A .po file as the lines it was written in, for --fix: every byte of a
// line it does not edit is written back as it was. This is no parser of
// the format (po_reader.h reads catalogs); it finds where each entry's
// keywords, flags and msgstr[k] blocks stand, obsolete ("#~") entries
// included, so that an edit can replace exactly those lines.
#ifndef PLURALS_TOOLS_LINT_PO_LINES_H
#define PLURALS_TOOLS_LINT_PO_LINES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lint {

// Each line with its own line ending ("\n", "\r\n", or none for a last
// line without one).
using Lines = std::vector<std::string>;

// `bytes` cut after each '\n': joined again they are `bytes`.
Lines SplitLines(std::string_view bytes);

// The line ending the file uses ("\r\n" when its first ended line ends so,
// else "\n"): what lines added to it end with.
std::string FileEnding(const Lines& lines);

// `line` without the spaces and tabs before it, nor line ending, spaces
// and tabs after it.
std::string_view Trimmed(std::string_view line);

// The escaped text between a line's first and last double quote ("" when
// it has no two).
std::string_view Literal(std::string_view line);

// One entry of the file, by its lines (0-based numbers).
struct PoEntry {
  static constexpr std::size_t kNone = SIZE_MAX;
  std::size_t first = 0;          // its first line (comments included)
  std::size_t keyword = kNone;    // its first msgctxt or msgid line
  std::size_t previous = kNone;   // its first "#|" (or "#~|") line
  std::size_t flags = kNone;      // its "#," line
  bool fuzzy = false, plural = false, has_context = false;
  bool obsolete = false;          // its keywords are "#~ " lines
  std::string msgid;              // escaped, its lines joined
  struct Block {
    int index;                    // k of msgstr[k]; -1 for a plain msgstr
    std::size_t begin, end;       // its lines [begin, end): keyword and continuations
    std::string text;             // escaped, joined
  };
  std::vector<Block> msgstr;
};

// The entries of the file in order; a header entry is the one whose msgid
// is "" without a context. Lines of no entry (blank ones) belong to none.
std::vector<PoEntry> ScanEntries(const Lines& lines);

// The prefix keyword lines of `e` start with: "" or "#~ " (as the file
// wrote them: the first msgstr line's text before "msgstr").
std::string KeywordPrefix(const Lines& lines, const PoEntry& e);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_PO_LINES_H
