// What the --fix tests check a run by: its summary, the translations a
// catalog holds before and after, and whether each entry the report names
// stands at its line; and catalogs written by a test.
#ifndef PLURALS_TESTS_LINT_FIX_CHECKS_H
#define PLURALS_TESTS_LINT_FIX_CHECKS_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lint_tool.h"
#include "mo_reader.h"

namespace lint_fix_checks {

using lint_tool::Contents;

// The closing line of --fix: "N entries moved, N marked fuzzy, N
// translations dropped[, N kept as written for the new rule]".
struct FixSummary {
  bool read = false;
  int moved = 0, marked = 0, dropped = 0, kept = 0;
};

inline FixSummary Summed(const std::string& out) {
  FixSummary s;
  if (out.find(": nothing to change\n") != std::string::npos) {
    s.read = true;
    return s;
  }
  const std::size_t at = out.rfind("plurals-lint: ");
  if (at == std::string::npos) return s;
  s.read = std::sscanf(out.c_str() + at, "plurals-lint: %d entries moved, %d marked fuzzy, %d translations dropped",
                       &s.moved, &s.marked, &s.dropped) == 3;
  const std::size_t kept = out.find(" translations dropped, ", at);
  if (kept != std::string::npos) s.kept = std::atoi(out.c_str() + kept + 23);
  return s;
}

// nplurals of a header ("" or unread: 2, as glibc).
inline std::size_t HeaderForms(const std::string& header) {
  const std::size_t at = header.find("nplurals=");
  return at == std::string::npos ? 2 : static_cast<std::size_t>(std::atoi(header.c_str() + at + 9));
}

// The catalog's plural entries, obsolete and fuzzy ones included, as
// msgfmt compiles them: msgid (with its context) and translations.
inline std::map<std::string, std::vector<std::string>> PluralEntries(const std::string& dir, const std::string& po_text) {
  const std::string po = dir + "/entries.po", live = dir + "/entries-live.po", mo = dir + "/entries.mo";
  std::ofstream(po, std::ios::binary) << po_text;
  std::map<std::string, std::vector<std::string>> out;
  if (std::system(("msgattrib --clear-obsolete -o '" + live + "' '" + po + "' 2>/dev/null && msgfmt --use-fuzzy -o '" +
                   mo + "' '" + live + "' 2>/dev/null").c_str()) != 0) {
    ADD_FAILURE() << "msgattrib or msgfmt refused\n" << po_text.substr(0, 2000);
    return out;
  }
  for (const lint::MoMessage& m : lint::ReadMo(Contents(mo)).messages)
    if (!m.msgid_plural.empty()) out[m.msgid] = m.msgstr;
  return out;
}

// Translations an entry held before and no longer holds after (empty ones
// are no translation).
inline int LostTexts(const std::string& dir, const std::string& before, const std::string& after) {
  const auto was = PluralEntries(dir, before), now = PluralEntries(dir, after);
  int lost = 0;
  for (const auto& [msgid, texts] : was) {
    const auto it = now.find(msgid);
    std::set<std::string> held;
    if (it != now.end()) held.insert(it->second.begin(), it->second.end());
    std::set<std::string> counted;
    for (const std::string& t : texts) lost += !t.empty() && !held.count(t) && counted.insert(t).second;
  }
  return lost;
}

// The report's "FILE:LINE: msgid "X": ..." lines whose LINE of the file
// as written is not that msgid's (or its msgctxt's) line.
inline std::vector<std::string> MisplacedNotes(const std::string& out, const std::string& po) {
  std::vector<std::string> lines, bad;
  std::stringstream file(Contents(po));
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  std::stringstream in(out);
  const std::string prefix = po + ":";
  for (std::string note; std::getline(in, note);) {
    if (note.rfind(prefix, 0) != 0) continue;
    const std::size_t number = std::strtoul(note.c_str() + prefix.size(), nullptr, 10);
    const std::size_t id = note.find(": msgid \"");
    if (id == std::string::npos) continue;
    std::size_t close = std::string::npos;
    for (const char* what : {"\": marked fuzzy: ", "\": dropped: ", "\": kept as written: "})
      close = std::min(close, note.find(what, id + 9));
    if (close == std::string::npos) {
      bad.push_back(note + "   (no msgid)");
      continue;
    }
    const std::string msgid = note.substr(id + 9, close - id - 9);
    if (number == 0 || number > lines.size()) {
      bad.push_back(note);
      continue;
    }
    // The msgid (after its msgctxt) at that line, its continuation lines
    // joined.
    std::size_t i = number - 1;
    const auto text = [&lines](std::size_t k) {
      std::string line = lines[k];
      if (line.rfind("#~ ", 0) == 0) line = line.substr(3);
      return line;
    };
    if (text(i).rfind("msgctxt ", 0) == 0)
      while (i + 1 < lines.size() && text(i).rfind("msgid ", 0) != 0) ++i;
    std::string joined;
    bool ok = text(i).rfind("msgid \"", 0) == 0;
    for (std::size_t k = i; ok && k < lines.size(); ++k) {
      const std::string t = text(k);
      if (k > i && (t.empty() || t[0] != '"')) break;
      const std::size_t open = t.find('"'), close = t.rfind('"');
      joined += t.substr(open + 1, close - open - 1);
    }
    if (!ok || joined != msgid) bad.push_back(note + "   (line " + std::to_string(number) + ": " + lines[number - 1] + ")");
  }
  return bad;
}

// A catalog written by the test: a header with `forms` and the entries
// that follow it.
inline std::string Po(const std::string& language, const std::string& forms, const std::string& entries,
               const std::string& ending = "\n") {
  std::string text = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: " + language +
                     "\\n\"\n" + (forms.empty() ? "" : "\"Plural-Forms: " + forms + "\\n\"\n") + "\n" + entries;
  if (ending == "\n") return text;
  std::string out;
  for (char c : text) out += c == '\n' ? ending : std::string(1, c);
  return out;
}

}  // namespace lint_fix_checks

#endif  // PLURALS_TESTS_LINT_FIX_CHECKS_H
