#include "fix.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "catalog_file.h"
#include "line_edits.h"
#include "lint.h"
#include "po_lines.h"
#include "safe_write.h"
#include "text.h"

namespace lint {
namespace {

bool EndsWith(const std::string& s, const char* suffix) {
  const std::string_view end(suffix);
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool HasNewline(const std::string& line) { return !line.empty() && line.back() == '\n'; }

std::string PoEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The header's Plural-Forms value set to `forms`: the one line (or the
// lines it was wrapped over) rewritten from the value to its "\n", or a
// line added at the end of the header's msgstr; a header made when there
// is none.
Edit HeaderEdit(const Lines& lines, const std::vector<PoEntry>& entries, const std::string& forms,
                const std::string& ending) {
  for (const PoEntry& e : entries) {
    if (!e.msgid.empty() || e.has_context || e.msgstr.empty() || e.obsolete) continue;
    const PoEntry::Block& b = e.msgstr.front();
    for (std::size_t i = b.begin; i < b.end; ++i) {
      const std::size_t key = lines[i].find("Plural-Forms:");
      if (key == std::string::npos) continue;
      std::size_t last = i, nl = std::string::npos;
      for (; last < b.end; ++last) {
        nl = lines[last].find("\\n", last == i ? key : 0);
        if (nl != std::string::npos) break;
      }
      if (last == b.end) {
        last = b.end - 1;
        nl = lines[last].rfind('"');
      }
      return Edit{i, last + 1, {lines[i].substr(0, key + 13) + " " + PoEscape(forms) + lines[last].substr(nl)}};
    }
    const std::string added = "\"Plural-Forms: " + PoEscape(forms) + "\\n\"";
    // After a last line without a newline: that line gets one, the added
    // line goes without.
    if (!HasNewline(lines[b.end - 1])) return Edit{b.end - 1, b.end, {lines[b.end - 1] + ending, added}};
    return Edit{b.end, b.end, {added + ending}};
  }
  return Edit{0, 0,
              {"msgid \"\"" + ending, "msgstr \"\"" + ending, "\"Content-Type: text/plain; charset=UTF-8\\n\"" + ending,
               "\"Plural-Forms: " + PoEscape(forms) + "\\n\"" + ending, ending}};
}

// The "#," line of `e` with "fuzzy" first, as gettext's own tools write
// it, or a "#, fuzzy" line added before its previous msgid or keyword.
Edit FuzzyEdit(const Lines& lines, const PoEntry& e, const std::string& ending) {
  if (e.flags != PoEntry::kNone) {
    const std::string& flags = lines[e.flags];
    const std::string own = EndsWith(flags, "\r\n") ? "\r\n" : HasNewline(flags) ? "\n" : "";
    const std::size_t mark = flags.find("#,");
    const std::string rest = flags.substr(mark + 2, flags.size() - own.size() - mark - 2);
    return Edit{e.flags, e.flags + 1,
                {flags.substr(0, mark) + "#, fuzzy" + (Trimmed(rest).empty() ? "" : ",") + rest + own}};
  }
  const std::size_t at = e.previous != PoEntry::kNone ? e.previous : e.keyword;
  return Edit{at, at, {"#, fuzzy" + ending}};
}

// What one entry's move comes to, for the report.
struct EntryNote {
  std::size_t keyword;  // the old line, told as the new one
  std::string msgid;
  std::string what;     // "marked fuzzy: ...", "dropped: ..."
};

struct Tally {
  std::size_t moved = 0, marked = 0, dropped = 0, kept = 0;
  std::vector<EntryNote> notes;
};

// The edits that move one plural entry from the old forms to the target's.
void MoveEntry(const Lines& lines, const PoEntry& e, const std::vector<FormMove>& moves, std::size_t old_forms,
               const std::string& ending, std::vector<Edit>& edits, Tally& tally) {
  // Its translations by old form (several blocks of one index: the last).
  std::size_t count = 0;
  std::vector<const std::string*> texts;
  for (const PoEntry::Block& b : e.msgstr) {
    if (b.index < 0) continue;
    const std::size_t k = static_cast<std::size_t>(b.index);
    if (texts.size() <= k) texts.resize(k + 1, nullptr);
    count += !texts[k];
    texts[k] = &b.text;
  }
  const bool complete = std::all_of(texts.begin(), texts.end(), [](const std::string* t) { return t != nullptr; });
  // More translations than the old header gave, as many as the target
  // has forms: written for the target (a header that lost a form).
  if (complete && count == moves.size() && count > old_forms) {
    ++tally.kept;
    tally.notes.push_back({e.keyword, e.msgid,
                           "kept as written: its " + std::to_string(count) + " translations are the new rule's " +
                               std::to_string(count) + " forms (the old header had " + std::to_string(old_forms) +
                               ", so msgstr[" + std::to_string(old_forms) + "] and after were never shown)"});
    return;
  }
  const std::string prefix = KeywordPrefix(lines, e);
  Lines block;
  bool missing = false, exact = true;
  std::vector<bool> kept_text;
  for (std::size_t t = 0; t < moves.size(); ++t) {
    const PoEntry::Block* from = nullptr;
    for (const PoEntry::Block& b : e.msgstr)
      if (b.index >= 0 && b.index == moves[t].from) from = &b;
    if (!from) {
      missing = true;
      block.push_back(prefix + "msgstr[" + std::to_string(t) + "] \"\"" + ending);
      continue;
    }
    exact = exact && ExactFor(moves[t], texts);
    for (std::size_t i = from->begin; i < from->end; ++i) {
      std::string line = lines[i];
      if (i == from->begin) {
        const std::size_t open = line.find('['), close = line.find(']');
        line = line.substr(0, open + 1) + std::to_string(t) + line.substr(close);
      }
      if (!HasNewline(line)) line += ending;
      block.push_back(line);
    }
  }
  const std::size_t begin = e.msgstr.front().begin, end = e.msgstr.back().end;
  // The file's last line had no newline: nor has the block's.
  if (end == lines.size() && !HasNewline(lines.back()) && !block.empty())
    block.back().erase(block.back().size() - (EndsWith(block.back(), "\r\n") ? 2 : 1));
  // Every text the entry held and the result no longer holds.
  for (const PoEntry::Block& b : e.msgstr) {
    if (b.index < 0 || b.text.empty()) continue;
    bool held = false;
    for (std::size_t t = 0; t < moves.size() && !held; ++t)
      held = moves[t].from >= 0 && static_cast<std::size_t>(moves[t].from) < texts.size() && texts[moves[t].from] &&
             *texts[moves[t].from] == b.text;
    if (held) continue;
    ++tally.dropped;
    const bool extra = static_cast<std::size_t>(b.index) >= old_forms;
    tally.notes.push_back({e.keyword, e.msgid,
                           "dropped: msgstr[" + std::to_string(b.index) + "] \"" + b.text + "\": " +
                               (extra ? "beyond the old header's " + std::to_string(old_forms) +
                                            " forms, and the entry has not the new rule's " +
                                            std::to_string(moves.size())
                                      : std::string("no form of the new rule takes its text"))});
  }
  const Lines before(lines.begin() + static_cast<std::ptrdiff_t>(begin), lines.begin() + static_cast<std::ptrdiff_t>(end));
  const bool fuzzy = (!exact || missing) && !e.fuzzy;
  if (block == before && !fuzzy) return;
  ++tally.moved;
  if (fuzzy) {
    ++tally.marked;
    tally.notes.push_back({e.keyword, e.msgid,
                           std::string("marked fuzzy: ") + (missing ? "a translation it needs is missing"
                                                                    : "a form of the new rule needs review (above)")});
    edits.push_back(FuzzyEdit(lines, e, ending));
  }
  // Lines that stay the same are no part of the edit (nor of the diff).
  std::size_t head = 0, tail = 0;
  while (head < before.size() && head < block.size() && before[head] == block[head]) ++head;
  while (tail + head < before.size() && tail + head < block.size() &&
         before[before.size() - 1 - tail] == block[block.size() - 1 - tail])
    ++tail;
  if (head + tail < std::max(before.size(), block.size()))
    edits.push_back(Edit{begin + head, end - tail,
                         Lines(block.begin() + static_cast<std::ptrdiff_t>(head),
                               block.end() - static_cast<std::ptrdiff_t>(tail))});
}

}  // namespace

int Fix(const std::string& path, const FixOptions& o) {
  const auto refuse = [&path](const std::string& why) {
    std::fprintf(stderr, "%s: error: %s\n", path.c_str(), why.c_str());
    return 2;
  };
  if (!EndsWith(path, ".po"))
    return refuse(EndsWith(path, ".mo") || EndsWith(path, ".gmo")
                      ? "a compiled catalog is not fixed: fix its .po file and compile it again (msgfmt)"
                      : "--fix takes .po files");
  MappedFile file;
  std::string error;
  if (!file.Open(path, error)) return refuse(error);
  const std::string bytes(file.bytes());
  Catalog c;
  if (!ReadCatalog(path, c, error)) return refuse(error);
  if (!o.dry_run) {
    const std::string no = WriteRefusal(path, o.force);
    if (!no.empty()) return refuse(no);
  }
  const HeaderRule old_rule = ReadHeaderRule(c);
  PluralsGettext target;
  std::string target_text;
  if (!TargetRule(o.to, LanguageOf(c, path, BuiltInRules()), target, target_text, error)) return refuse(error);

  const Lines lines = SplitLines(bytes);
  const std::string ending = FileEnding(lines);
  const std::vector<PoEntry> entries = ScanEntries(lines);
  PluralsComparison same;
  const bool header_right =
      old_rule.info.status == PLURALS_HEADER_READ && old_rule.rule.nplurals == target.nplurals &&
      PluralsGettextCompare(&old_rule.rule, &target, nullptr, &same) == PLURALS_SAME;
  std::vector<Edit> edits;
  if (!header_right) edits.push_back(HeaderEdit(lines, entries, target_text, ending));

  bool proven = true;
  const std::vector<FormMove> moves = o.header_only ? std::vector<FormMove>{} : PlanMoves(old_rule.rule, target, proven);
  Tally tally;
  if (!o.header_only && !header_right)
    for (const PoEntry& e : entries)
      if (e.plural && !e.msgstr.empty()) MoveEntry(lines, e, moves, old_rule.rule.nplurals, ending, edits, tally);
  std::sort(edits.begin(), edits.end(), [](const Edit& x, const Edit& y) { return x.begin < y.begin; });
  if (edits.empty()) {
    std::printf("%s: already follows nplurals=%u (%s): nothing to change\n", path.c_str(), target.nplurals,
                target_text.c_str());
    return 0;
  }
  const Lines fixed = Apply(lines, edits);
  std::string out;
  for (const std::string& l : fixed) out += l;
  // With --dry-run the diff is the output, and what would be done goes to
  // stderr.
  if (!o.dry_run && !WriteCatalog(path, out, error)) return refuse(error);
  std::FILE* say = o.dry_run ? stderr : stdout;
  if (o.dry_run) std::printf("%s", UnifiedDiff(path, lines, edits).c_str());
  std::fprintf(say, "%s: %s %s\n%s", path.c_str(), o.dry_run ? "would move to" : "moved to",
               tool::QuoteC(target_text).c_str(), o.header_only || header_right ? "" : MovesText(moves, proven).c_str());
  // Each entry by its line in the file as written, and its msgid.
  for (const EntryNote& n : tally.notes)
    std::fprintf(say, "%s:%zu: msgid \"%s\": %s\n", path.c_str(), NewLineNumber(n.keyword, edits) + 1, n.msgid.c_str(),
                 n.what.c_str());
  std::fprintf(say, "plurals-lint: %zu entries moved, %zu marked fuzzy, %zu translations dropped%s%s\n", tally.moved,
               tally.marked, tally.dropped,
               tally.kept ? (", " + std::to_string(tally.kept) + " kept as written for the new rule").c_str() : "",
               o.dry_run ? " (dry run: nothing written)" : "");
  return tally.marked || tally.dropped || tally.kept ? 1 : 0;
}

}  // namespace lint
