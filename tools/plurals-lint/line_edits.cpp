/*
 * Replaces ranges of a file's lines, maps old line indexes to new ones and renders the same change
 * as a unified diff. An edit covers the old lines from `begin` up to, not including, `end`; equal
 * values insert. Positions refer to the old lines and each function passes over the edits once, so
 * they must be sorted by `begin` and must not overlap.
 */
#include "line_edits.h"

#include <algorithm>
#include <cstdint>

namespace lint {

Lines Apply(const Lines& old, const std::vector<Edit>& edits) {
  Lines out;
  std::size_t at = 0;
  for (const Edit& e : edits) {
    out.insert(out.end(), old.begin() + static_cast<std::ptrdiff_t>(at), old.begin() + static_cast<std::ptrdiff_t>(e.begin));
    out.insert(out.end(), e.lines.begin(), e.lines.end());
    // Skips the replaced lines: an edit of 2 to 3 holding two lines turns five lines into six.
    at = e.end;
  }
  out.insert(out.end(), old.begin() + static_cast<std::ptrdiff_t>(at), old.end());
  return out;
}

std::size_t NewLineNumber(std::size_t line, const std::vector<Edit>& edits) {
  std::size_t now = line;
  for (const Edit& e : edits) {
    if (e.begin > line || (e.begin == line && e.end > line)) break;
    now = now + e.lines.size() - (e.end - e.begin);
  }
  return now;
}

namespace {

// A line as the diff shows it, with the marker for a last line that has
// no newline.
void DiffLine(std::string& out, char mark, const std::string& line) {
  out += mark;
  out += line;
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string UnifiedDiff(const std::string& path, const Lines& lines, const std::vector<Edit>& edits) {
  constexpr std::size_t kContext = 3;
  std::string out = "--- " + path + "\n+++ " + path + "\n";
  long delta = 0;  // new line numbers minus old ones, before the hunk
  // Edits with at most six unchanged lines between them share a hunk, so no context line is
  // printed twice.
  for (std::size_t i = 0; i < edits.size();) {
    // A hunk: the edits whose contexts touch.
    std::size_t j = i + 1;
    while (j < edits.size() && edits[j].begin <= edits[j - 1].end + 2 * kContext) ++j;
    const std::size_t from = edits[i].begin > kContext ? edits[i].begin - kContext : 0;
    const std::size_t to = std::min(lines.size(), edits[j - 1].end + kContext);
    std::string body;
    std::size_t old_count = 0, new_count = 0, at = from;
    long hunk_delta = 0;
    for (std::size_t k = i; k < j; ++k) {
      for (; at < edits[k].begin; ++at, ++old_count, ++new_count) DiffLine(body, ' ', lines[at]);
      for (; at < edits[k].end; ++at, ++old_count) DiffLine(body, '-', lines[at]);
      for (const std::string& l : edits[k].lines) DiffLine(body, '+', l), ++new_count;
      hunk_delta += static_cast<long>(edits[k].lines.size()) - static_cast<long>(edits[k].end - edits[k].begin);
    }
    for (; at < to; ++at, ++old_count, ++new_count) DiffLine(body, ' ', lines[at]);
    // Line numbers are 1-based, but an empty side names the line before it: five lines added to an
    // empty file give "-0,0 +1,5".
    const auto start = [](std::size_t line, std::size_t count) { return std::to_string(count ? line + 1 : line); };
    out += "@@ -" + start(from, old_count) + "," + std::to_string(old_count) + " +" +
           start(static_cast<std::size_t>(static_cast<long>(from) + delta), new_count) + "," +
           std::to_string(new_count) + " @@\n" + body;
    // Added only after the hunk's header is written, since a hunk's growth shifts just the hunks
    // after it.
    delta += hunk_delta;
    i = j;
  }
  return out;
}

}  // namespace lint
