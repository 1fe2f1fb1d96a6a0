/*
 * Cuts a catalog into lines that keep their endings and finds the entries among them by line
 * number. SplitLines makes the list, ScanEntries walks it once and records for each entry where
 * its keywords, flags and msgstr blocks stand, and KeywordPrefix looks back into the same list.
 * The numbers hold only as long as no line is added or removed before them.
 */
#include "po_lines.h"

#include <cstdlib>

namespace lint {

Lines SplitLines(std::string_view bytes) {
  Lines lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t nl = bytes.find('\n', at);
    const std::size_t end = nl == std::string_view::npos ? bytes.size() : nl + 1;
    lines.emplace_back(bytes.substr(at, end - at));
    at = end;
  }
  return lines;
}

std::string FileEnding(const Lines& lines) {
  for (const std::string& line : lines)
    if (!line.empty() && line.back() == '\n') return line.size() >= 2 && line[line.size() - 2] == '\r' ? "\r\n" : "\n";
  return "\n";
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

std::string_view Literal(std::string_view line) {
  const std::size_t open = line.find('"'), close = line.rfind('"');
  // A lone quote is both first and last, so close equals open and the result is empty.
  if (open == std::string_view::npos || close <= open) return {};
  return line.substr(open + 1, close - open - 1);
}

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::vector<PoEntry> ScanEntries(const Lines& lines) {
  std::vector<PoEntry> entries;
  PoEntry e;
  bool open = false;
  std::string* literal = nullptr;  // where continuation lines go
  // Keeps only a group with a msgid, msgctxt or msgstr, so comments standing alone make no entry,
  // and resets the state for the next one.
  auto finish = [&] {
    if (open && (e.keyword != PoEntry::kNone || !e.msgstr.empty())) entries.push_back(e);
    e = PoEntry{};
    open = false;
    literal = nullptr;
  };
  std::string ignored;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view t = Trimmed(lines[i]);
    if (t.empty()) {
      finish();
      continue;
    }
    // An obsolete entry's keywords and strings are "#~ " lines; "#~|" is
    // its previous msgid, a comment like "#|".
    bool obsolete = false;
    if (StartsWith(t, "#~") && !StartsWith(t, "#~|")) {
      t = Trimmed(t.substr(2));
      obsolete = true;
      // A bare "#~" is not a blank line: an open entry stays open.
      if (t.empty()) continue;
    }
    const bool comment = t[0] == '#' && !obsolete;
    // A keyword after a msgstr starts a new entry even without a blank
    // line, and so does a comment.
    const bool keyword = StartsWith(t, "msg");
    // Once a msgstr is seen, a further msgstr[1] stays in the entry, while a msgid or a comment
    // closes it.
    if (!open || (keyword && !e.msgstr.empty() && !StartsWith(t, "msgstr")) || (comment && !e.msgstr.empty())) {
      finish();
      open = true;
      e.first = i;
    }
    if (comment || StartsWith(t, "#~|")) {
      if (StartsWith(t, "#,")) {
        e.flags = i;
        e.fuzzy = e.fuzzy || t.find("fuzzy") != std::string_view::npos;
      }
      if ((StartsWith(t, "#|") || StartsWith(t, "#~|")) && e.previous == PoEntry::kNone) e.previous = i;
      continue;
    }
    e.obsolete = e.obsolete || obsolete;
    if (t[0] == '"') {
      if (literal) literal->append(Literal(t));
      if (!e.msgstr.empty()) e.msgstr.back().end = i + 1;
      continue;
    }
    // Strings after msgctxt or msgid_plural go here, so they do not join the msgid.
    literal = &ignored;
    if (StartsWith(t, "msgctxt")) {
      e.has_context = true;
      if (e.keyword == PoEntry::kNone) e.keyword = i;
    } else if (StartsWith(t, "msgid_plural")) {
      e.plural = true;
    } else if (StartsWith(t, "msgid")) {
      if (!e.has_context) e.keyword = i;
      e.msgid = std::string(Literal(t));
      literal = &e.msgid;
    } else if (StartsWith(t, "msgstr")) {
      // atoi stops at the bracket: "msgstr[2] ..." gives 2.
      const int index = t.size() > 7 && t[6] == '[' ? std::atoi(std::string(t.substr(7)).c_str()) : -1;
      e.msgstr.push_back(PoEntry::Block{index, i, i + 1, std::string(Literal(t))});
      literal = &e.msgstr.back().text;
    }
  }
  finish();
  return entries;
}

std::string KeywordPrefix(const Lines& lines, const PoEntry& e) {
  if (e.msgstr.empty()) return "";
  const std::string& line = lines[e.msgstr.front().begin];
  return line.substr(0, line.find("msgstr"));
}

}  // namespace lint
