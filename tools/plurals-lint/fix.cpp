/*
 * Rewrites a .po catalog as raw lines so that its plural translations follow another rule. Fix
 * parses the catalog for its header rule and language, picks the target rule, and separately scans
 * the lines into entries. PlanMoves decides once, for the whole file, which old form each new form
 * copies, and the plural entries are turned into edits by that plan. Edits name line ranges of the
 * old file and must be sorted before Apply or UnifiedDiff walks them. The file is replaced only
 * after all the edits have been applied in memory.
 */
#include "fix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <plurals/plurals_cldr.h>
#include <plurals/plurals_languages.h>

#include "catalog_file.h"
#include "internal/header_text.h"
#include "lint.h"
#include "text.h"

namespace lint {
namespace {

std::string Num(uint64_t v) { return std::to_string(v); }

// A .po file as lines, each with its own line ending, so that every byte
// not edited is written back as it was.
using Lines = std::vector<std::string>;

// Joining the result gives back the input. "a\nb" becomes "a\n" and "b"; a final newline adds no
// empty line after it, and empty input gives no lines.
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

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// The ending for a line written next to `line`. A last line without a newline still gives "\n", so
// that what is inserted is a complete line.
std::string Ending(const std::string& line) {
  if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
  return "\n";
}

// The escaped text between a line's first and last double quote.
std::string_view Literal(std::string_view line) {
  // A line with no quote, or with a single one, gives an empty view. Escapes are left as they
  // stand in the file.
  const std::size_t open = line.find('"'), close = line.rfind('"');
  if (open == std::string_view::npos || close <= open) return {};
  return line.substr(open + 1, close - open - 1);
}

// One entry of the file, by its lines.
struct Entry {
  std::size_t first = 0;         // its first line (comments included)
  std::size_t keyword = 0;       // its first msgctxt or msgid line
  // SIZE_MAX means none here and in flags, because 0 is a valid line.
  std::size_t previous = SIZE_MAX;  // its first "#|" line, if any
  std::size_t flags = SIZE_MAX;  // its "#," line, if any
  bool fuzzy = false, plural = false, has_context = false, obsolete = false;
  std::string msgid;             // escaped, joined
  struct Block {
    int index;                   // k of msgstr[k]; -1 for a plain msgstr
    // Half-open; ScanEntries moves `end` forward for each continuation line, so the block covers a
    // wrapped translation.
    std::size_t begin, end;      // lines
  };
  std::vector<Block> msgstr;
};

// Walks the lines once, filling `e` until a blank line, a new keyword or a comment after a msgstr
// closes it. Line numbers are kept instead of text, except for msgid, whose emptiness identifies
// the header.
std::vector<Entry> ScanEntries(const Lines& lines) {
  std::vector<Entry> entries;
  Entry e;
  bool open = false;
  std::string* literal = nullptr;  // where continuation lines go
  auto finish = [&] {
    if (open && !e.obsolete && (e.keyword != 0 || !e.msgstr.empty() || !e.msgid.empty() || e.first == 0))
      entries.push_back(e);
    e = Entry{};
    open = false;
    literal = nullptr;
  };
  std::string ignored;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view t = Trimmed(lines[i]);
    if (t.empty()) {
      finish();
      continue;
    }
    // A keyword after a msgstr starts a new entry even without a blank line.
    const bool keyword = t.rfind("msg", 0) == 0;
    // msgstr[1] after msgstr[0] stays in the same entry. A comment after a msgstr belongs to the
    // next entry, so its flags must not land on the one just read.
    if (!open || (keyword && !e.msgstr.empty() && t.rfind("msgstr", 0) != 0) ||
        (t[0] == '#' && !e.msgstr.empty())) {
      finish();
      open = true;
      e.first = i;
    }
    if (t[0] == '#') {
      // One such line marks the whole entry, and finish() then drops it, so obsolete translations
      // are not renumbered.
      if (t.rfind("#~", 0) == 0) e.obsolete = true;
      if (t.rfind("#,", 0) == 0) {
        e.flags = i;
        e.fuzzy = e.fuzzy || t.find("fuzzy") != std::string_view::npos;
      }
      if (t.rfind("#|", 0) == 0 && e.previous == SIZE_MAX) e.previous = i;
      continue;
    }
    if (t[0] == '"') {
      if (literal) literal->append(Literal(t));
      if (!e.msgstr.empty()) e.msgstr.back().end = i + 1;
      continue;
    }
    // Continuation lines of the other keywords are collected here and not used; without this reset
    // they would be appended to msgid, and a header could seem to have a text.
    literal = &ignored;
    if (t.rfind("msgctxt", 0) == 0) {
      e.has_context = true;
      if (e.keyword == 0) e.keyword = i;
    } else if (t.rfind("msgid_plural", 0) == 0) {
      // Tested before msgid, which is a prefix of msgid_plural.
      e.plural = true;
    } else if (t.rfind("msgid", 0) == 0) {
      // With a context the entry's keyword stays at its msgctxt line, so that a flag inserted
      // there comes before the whole entry.
      if (!e.has_context) e.keyword = i;
      e.msgid = std::string(Literal(t));
      literal = &e.msgid;
    } else if (t.rfind("msgstr", 0) == 0) {
      // For msgstr[2] the character at 6 is the bracket and atoi reads from "2]", stopping at the
      // bracket: 2.
      const int index = t.size() > 7 && t[6] == '[' ? std::atoi(std::string(t.substr(7)).c_str()) : -1;
      e.msgstr.push_back(Entry::Block{index, i, i + 1});
    }
  }
  finish();
  return entries;
}

// A replacement of the lines [begin, end) of the old file.
struct Edit {
  // With begin equal to end nothing is replaced and the lines are inserted before `begin`. Both
  // count lines of the old file, whatever other edits add or remove.
  std::size_t begin, end;
  Lines lines;
};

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
Edit HeaderEdit(const Lines& lines, const std::vector<Entry>& entries, const std::string& forms) {
  for (const Entry& e : entries) {
    // The header is the entry with an empty msgid and no context; an empty msgid under a msgctxt
    // is an ordinary message.
    if (!e.msgid.empty() || e.has_context || e.msgstr.empty()) continue;
    const Entry::Block& b = e.msgstr.front();
    for (std::size_t i = b.begin; i < b.end; ++i) {
      const std::size_t key = lines[i].find("Plural-Forms:");
      if (key == std::string::npos) continue;
      std::size_t last = i, nl = std::string::npos;
      for (; last < b.end; ++last) {
        // On the first line the search starts at the field's name, so the "\n" of a field written
        // before it on the same line is not taken for the end of this value.
        nl = lines[last].find("\\n", last == i ? key : 0);
        if (nl != std::string::npos) break;
      }
      if (last == b.end) {
        last = b.end - 1;
        // The value has no "\n" up to the end of the msgstr: it is replaced up to the closing
        // quote of the last line.
        nl = lines[last].rfind('"');
      }
      // "Plural-Forms:" is 13 characters long, so what precedes the value is kept, and so is what
      // follows from its "\n" on. A value wrapped over lines i to last becomes one line.
      return Edit{i, last + 1, {lines[i].substr(0, key + 13) + " " + PoEscape(forms) + lines[last].substr(nl)}};
    }
    return Edit{b.end, b.end, {"\"Plural-Forms: " + PoEscape(forms) + "\\n\"" + Ending(lines[b.end - 1])}};
  }
  // No header entry at all: a complete one goes before the first line, with a blank line to part
  // it from what follows.
  return Edit{0, 0,
              {"msgid \"\"\n", "msgstr \"\"\n", "\"Content-Type: text/plain; charset=UTF-8\\n\"\n",
               "\"Plural-Forms: " + PoEscape(forms) + "\\n\"\n", "\n"}};
}

// The edits must be sorted and must not overlap: `at` marks how far the old lines are consumed,
// and the lines between two edits are copied as they are.
Lines Apply(const Lines& lines, const std::vector<Edit>& edits) {
  Lines out;
  std::size_t at = 0;
  for (const Edit& e : edits) {
    out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(at), lines.begin() + static_cast<std::ptrdiff_t>(e.begin));
    out.insert(out.end(), e.lines.begin(), e.lines.end());
    at = e.end;
  }
  out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end());
  return out;
}

// Lines a unified diff shows, with the marker for a last line that has
// no newline.
void DiffLine(std::string& out, char mark, const std::string& line) {
  out += mark;
  out += line;
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

// `diff -u` of the old and new files, from the edits (sorted, apart).
std::string UnifiedDiff(const std::string& path, const Lines& lines, const std::vector<Edit>& edits) {
  constexpr std::size_t kContext = 3;
  std::string out = "--- " + path + "\n+++ " + path + "\n";
  long delta = 0;  // new line numbers minus old ones, before the hunk
  // Two edits share a hunk when at most 6 unchanged lines part them, 3 of context for each. An
  // edit ending at 10 is joined by one beginning at 16, but one beginning at 17 opens a new hunk.
  for (std::size_t i = 0; i < edits.size();) {
    // A hunk: the edits whose contexts touch.
    std::size_t j = i + 1;
    while (j < edits.size() && edits[j].begin <= edits[j - 1].end + 2 * kContext) ++j;
    // Clamped by comparison, as the unsigned subtraction would wrap near the top of the file.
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
    // Hunk positions count from 1, but an empty range names the line before it, which is the
    // zero-based position unchanged. Five lines put into an empty file give "-0,0 +1,5".
    const auto start = [](std::size_t line, std::size_t count) { return Num(count ? line + 1 : line); };
    out += "@@ -" + start(from, old_count) + "," + Num(old_count) + " +" +
           start(static_cast<std::size_t>(static_cast<long>(from) + delta), new_count) + "," + Num(new_count) +
           " @@\n" + body;
    // Added after the header is written: a hunk's own growth moves only the hunks below it.
    delta += hunk_delta;
    i = j;
  }
  return out;
}

// Writes `bytes` over `path` through a temporary file beside it and a
// rename: readers see the old file or the new one, never half of one.
bool WriteAtomically(const std::string& path, const std::string& bytes, std::string& error) {
  std::error_code ec;
  // Symbolic links are resolved first, since a rename over the link would replace the link and
  // leave the file it points to as it was.
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  if (ec) {
    error = "cannot resolve: " + ec.message();
    return false;
  }
  struct stat st;
  if (stat(real.c_str(), &st) != 0) {
    error = std::string("cannot stat: ") + std::strerror(errno);
    return false;
  }
  // In the same directory as the file, because a rename cannot cross filesystems.
  std::string temp = real.string() + ".plurals-lint-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = std::string("cannot create a temporary file beside it: ") + std::strerror(errno);
    return false;
  }
  // mkstemp creates the file for its owner alone, so the old file's permission bits are put on it;
  // the mask removes the file type from st_mode.
  bool ok = fchmod(fd, st.st_mode & 07777) == 0;
  // write may take only part of the bytes, so the loop goes on from where it stopped. An
  // interrupted call is repeated; any other error, or no progress, ends the loop as a failure.
  for (std::size_t at = 0; ok && at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) at += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename, or a crash could leave the name pointing at an
  // incomplete file.
  ok = ok && fsync(fd) == 0;
  // close comes first in the expression so that it runs even after a failure.
  ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), real.c_str()) == 0;
  if (!ok) {
    error = std::string("cannot write: ") + std::strerror(errno);
    unlink(temp.c_str());
  }
  return ok;
}

// The rule to move to, and its header text.
bool Target(const FixOptions& o, const std::string& language, PluralsGettext& out, std::string& text,
            std::string& error) {
  // Both cases look the rule up by language and build the text from the table; any other value is
  // itself the rule.
  if (o.to.empty() || o.to == "cldr") {
    if (language.empty()) {
      error = "no language (no Language: field, nor one in the file's name): say the rule with --to";
      return false;
    }
    const char* plural = nullptr;
    int forms = 0;
    if (o.to.empty()) {
      const PluralsLanguage* entry = PluralsFindAnyLanguage(language.c_str());
      // `plural` is set only when the entry is found and its rule loads, so the null test below
      // covers both failures.
      if (entry && PluralsLanguageRule(language.c_str(), &out)) plural = entry->plural, forms = entry->nplurals;
    } else {
      const PluralsCldr* entry = PluralsFindCldr(language.c_str(), PLURALS_CARDINAL);
      if (entry && PluralsCldrRule(language.c_str(), PLURALS_CARDINAL, &out)) plural = entry->plural, forms = entry->nplurals;
    }
    if (!plural) {
      error = "no " + std::string(o.to.empty() ? "built-in" : "CLDR") + " rule for the language " +
              tool::QuoteC(language);
      return false;
    }
    text = plurals_header_text::Text(static_cast<uint64_t>(forms), plural);
    return true;
  }
  std::size_t at = 0;
  // A value without "nplurals=" is refused before the reader sees it, and is reported at byte 0.
  const int read = o.to.find("nplurals=") == std::string::npos ? PLURALS_GETTEXT_NO_NPLURALS
                                                               : PluralsReadGettext(&out, o.to.c_str(), &at);
  if (read < 0) {
    error = "--to " + tool::QuoteC(o.to) + " does not read: " + PluralsGettextError(read) + " at byte " + Num(at);
    return false;
  }
  // The user's own spelling goes into the header, with only the blanks and line ends around it
  // removed.
  text = std::string(Trimmed(o.to));
  return true;
}

std::string MovesText(const std::vector<FormMove>& moves, bool proven) {
  std::string out;
  for (std::size_t t = 0; t < moves.size(); ++t) {
    const FormMove& m = moves[t];
    out += "  msgstr[" + Num(t) + "] ";
    if (m.from < 0) {
      out += "takes no count's translation: left empty, entries fuzzy\n";
      continue;
    }
    out += "from msgstr[" + Num(static_cast<uint64_t>(m.from)) + "]";
    uint64_t counts = 0;
    for (uint64_t took : m.took) counts += took;
    if (m.exact) {
      out += !proven    ? " (no other form seen, not proven)\n"
             : counts ? " (exact: every count it takes took that form)\n"
                      : " (no count takes it: never shown)\n";
      continue;
    }
    std::string took;
    int sources = 0;
    for (uint64_t n : m.took) sources += n != 0;
    if (sources == 1) {
      out += " (fuzzy: the old msgstr[" + Num(static_cast<uint64_t>(m.from)) +
             "] now splits over several forms; this one may want its own text)\n";
      continue;
    }
    // Figures are given only with a proof; otherwise the overlaps are not totals over every count.
    for (std::size_t k = 0; k < m.took.size(); ++k)
      if (m.took[k])
        took += (took.empty() ? "" : ", ") + std::string("msgstr[") + Num(k) + "] " +
                (proven ? Num(m.took[k]) + " counts" : std::string("some counts"));
    out += " (fuzzy: its counts took " + (took.empty() ? std::string("no form") : took) + ")\n";
  }
  return out;
}

}  // namespace

// The overlap table has a row for each old form and a column for each new one: overlap[k * b + t]
// counts what old form k and new form t share. From n != 1 with 2 forms to a rule with 3, where 1
// takes form 0 and the rest split over 1 and 2, new form 0 finds its source at index 0, and forms
// 1 and 2 find theirs at 4 and 5. Both of those copy old form 1, so the last loop makes them
// inexact.
std::vector<FormMove> PlanMoves(const PluralsGettext& old_rule, const PluralsGettext& target, bool& proven) {
  const std::size_t a = old_rule.nplurals, b = target.nplurals;
  std::vector<uint64_t> overlap(a * b);
  proven = PluralsGettextOverlap(&old_rule, &target, overlap.data(), overlap.size()) == 1;
  std::vector<FormMove> moves(b);
  for (std::size_t t = 0; t < b; ++t) {
    FormMove& m = moves[t];
    int sources = 0;
    for (std::size_t k = 0; k < a; ++k) {
      m.took.push_back(overlap[k * b + t]);
      if (!overlap[k * b + t]) continue;
      ++sources;
      // The old form with the largest share wins; on a tie the lower one stays, as only a larger
      // overlap replaces it.
      if (m.from < 0 || overlap[k * b + t] > overlap[static_cast<std::size_t>(m.from) * b + t])
        m.from = static_cast<int>(k);
    }
    // Provisional: the loop at the end clears it when another new form in use copies the same old
    // form.
    m.exact = sources == 1 && proven;
    // No count takes the form: it is never shown, and gets the last old
    // form's text (gettext's "other", by custom) so that no msgstr is empty.
    if (sources == 0 && proven) {
      m.from = static_cast<int>(a) - 1;
      m.exact = true;
    }
  }
  // An old form split over several new ones (a form the old rule did not
  // have, as French's "many" for millions): the same text in each is what
  // gettext showed, but the new form may want its own, so a translator
  // looks.
  for (std::size_t t = 0; t < b; ++t)
    for (std::size_t u = 0; u < b; ++u)
      if (u != t && moves[t].from == moves[u].from && moves[t].took[static_cast<std::size_t>(moves[t].from)] &&
          moves[u].took[static_cast<std::size_t>(moves[u].from)])
        moves[t].exact = false;
  return moves;
}

int Fix(const std::string& path, const FixOptions& o) {
  // Prints the reason and gives the exit status, so that a failing step can end Fix in one
  // statement.
  const auto refuse = [&path](const std::string& why) {
    std::fprintf(stderr, "%s: error: %s\n", path.c_str(), why.c_str());
    return 2;
  };
  if (path.size() < 3 || path.compare(path.size() - 3, 3, ".po") != 0)
    return refuse(path.size() > 3 && (path.compare(path.size() - 3, 3, ".mo") == 0 ||
                                      (path.size() > 4 && path.compare(path.size() - 4, 4, ".gmo") == 0))
                      ? "a compiled catalog is not fixed: fix its .po file and compile it again (msgfmt)"
                      : "--fix takes .po files");
  MappedFile file;
  std::string error;
  if (!file.Open(path, error)) return refuse(error);
  const std::string bytes(file.bytes());
  Catalog c;
  // Only the header and the language are taken from the parsed catalog; the edits come from the
  // raw lines, which keep wrapping, comments and line endings.
  if (!ReadCatalog(path, c, error)) return refuse(error);
  const HeaderRule old_rule = ReadHeaderRule(c);
  PluralsGettext target;
  std::string target_text;
  if (!Target(o, LanguageOf(c, path, BuiltInRules()), target, target_text, error)) return refuse(error);

  const Lines lines = SplitLines(bytes);
  const std::vector<Entry> entries = ScanEntries(lines);
  PluralsComparison same;
  // The header must really have been read: one that glibc falls back from is rewritten even if the
  // fallback equals the target. The rules are compared by what they give, so "(n != 1)" and "n !=
  // 1" count as the same and the spelling stays.
  const bool header_right =
      old_rule.info.status == PLURALS_HEADER_READ && old_rule.rule.nplurals == target.nplurals &&
      PluralsGettextCompare(&old_rule.rule, &target, nullptr, &same) == PLURALS_SAME;
  std::vector<Edit> edits;
  if (!header_right) edits.push_back(HeaderEdit(lines, entries, target_text));

  bool proven = true;
  const std::vector<FormMove> moves = o.header_only ? std::vector<FormMove>{} : PlanMoves(old_rule.rule, target, proven);
  // Old forms that some new form copies. The others lose their text and are reported as dropped
  // for each entry that has them.
  std::vector<bool> used(old_rule.rule.nplurals, false);
  for (const FormMove& m : moves)
    if (m.from >= 0) used[static_cast<std::size_t>(m.from)] = true;
  // The plan is the same for every entry, so a single inexact form is enough to mark all the
  // plural entries handled below.
  bool review = false;
  for (const FormMove& m : moves) review = review || !m.exact;
  std::string report;
  std::size_t moved = 0, marked = 0, dropped = 0;
  for (const Entry& e : entries) {
    // When the header already follows the target, the translations are taken to follow it too, and
    // moving them would renumber them a second time.
    if (o.header_only || header_right || !e.plural || e.msgstr.empty()) continue;
    const std::string where = path + ":" + Num(e.keyword + 1) + ": ";
    Lines block;
    bool missing = false;
    for (std::size_t t = 0; t < moves.size(); ++t) {
      const Entry::Block* from = nullptr;
      for (const Entry::Block& b : e.msgstr)
        if (b.index == moves[t].from) from = &b;
      if (!from) {
        missing = true;
        // The entry lacks the old form this one needs. An empty msgstr[t] keeps the numbering
        // complete, and `missing` makes the entry fuzzy.
        block.push_back("msgstr[" + Num(t) + "] \"\"" + Ending(lines[e.msgstr.back().begin]));
        continue;
      }
      // The whole block is copied, continuation lines included, and only the number in the
      // brackets changes: msgstr[1] "x" copied to form 2 becomes msgstr[2] "x".
      for (std::size_t i = from->begin; i < from->end; ++i) {
        std::string line = lines[i];
        if (i == from->begin) {
          const std::size_t open = line.find('['), close = line.find(']');
          line = line.substr(0, open + 1) + Num(t) + line.substr(close);
        }
        block.push_back(line);
      }
    }
    for (const Entry::Block& b : e.msgstr)
      if (b.index >= 0 && static_cast<std::size_t>(b.index) < used.size() && !used[static_cast<std::size_t>(b.index)]) {
        std::string text;
        for (std::size_t i = b.begin; i < b.end; ++i) text += Literal(lines[i]);
        report += where + "dropped: msgstr[" + Num(static_cast<uint64_t>(b.index)) + "] \"" + text +
                  "\": no form of the new rule takes its text\n";
        ++dropped;
      }
    // This range holds nothing but msgstr lines, because ScanEntries closes an entry at a blank
    // line or at a comment after a msgstr.
    const std::size_t begin = e.msgstr.front().begin, end = e.msgstr.back().end;
    const Lines before(lines.begin() + static_cast<std::ptrdiff_t>(begin), lines.begin() + static_cast<std::ptrdiff_t>(end));
    // An entry that is fuzzy already gets no second flag.
    const bool fuzzy = (review || missing) && !e.fuzzy;
    if (block == before && !fuzzy) continue;
    // Also counts an entry whose translations stay as they are but which gains the fuzzy flag.
    ++moved;
    if (fuzzy) {
      ++marked;
      report += where + "marked fuzzy: " + (missing ? "a translation it needs is missing" : "a form of the new rule needs review (above)") + "\n";
      if (e.flags != SIZE_MAX) {
        std::string flags = lines[e.flags];
        const std::string ending = flags.size() >= 2 && flags.compare(flags.size() - 2, 2, "\r\n") == 0 ? "\r\n"
                                   : !flags.empty() && flags.back() == '\n'                             ? "\n"
                                                                                                          : "";
        // "#, fuzzy, c-format", as gettext's own tools write it.
        const std::size_t mark = flags.find("#,");
        // What follows "#," without the line ending. For "#, c-format" this is " c-format", and
        // "#, fuzzy" plus "," plus that gives "#, fuzzy, c-format"; an empty rest gets no comma.
        const std::string rest = flags.substr(mark + 2, flags.size() - ending.size() - mark - 2);
        flags = flags.substr(0, mark) + "#, fuzzy" + (Trimmed(rest).empty() ? "" : ",") + rest + ending;
        edits.push_back(Edit{e.flags, e.flags + 1, {flags}});
      } else {
        // A new flags line goes before the "#|" lines when there are any, otherwise right above
        // the first keyword.
        const std::size_t at = e.previous != SIZE_MAX ? e.previous : e.keyword;
        edits.push_back(Edit{at, at, {"#, fuzzy" + Ending(lines[at])}});
      }
    }
    // Lines that stay the same are no part of the edit (nor of the diff).
    std::size_t head = 0, tail = 0;
    while (head < before.size() && head < block.size() && before[head] == block[head]) ++head;
    // Adding `head` to the bound keeps the two runs from claiming one line twice. If two msgstr
    // lines stay and a third is added, head is 2 and tail 0, which leaves an insertion of one line
    // after them.
    while (tail + head < before.size() && tail + head < block.size() &&
           before[before.size() - 1 - tail] == block[block.size() - 1 - tail])
      ++tail;
    if (head + tail < std::max(before.size(), block.size()))
      edits.push_back(Edit{begin + head, end - tail,
                           Lines(block.begin() + static_cast<std::ptrdiff_t>(head),
                                 block.end() - static_cast<std::ptrdiff_t>(tail))});
  }
  // An entry's flag edit can lie above its msgstr edit, and the header's was added first wherever
  // it stands, so the edits are put in file order for Apply and UnifiedDiff.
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
  if (!o.dry_run && !WriteAtomically(path, out, error)) return refuse(error);
  std::FILE* say = o.dry_run ? stderr : stdout;
  if (o.dry_run) std::printf("%s", UnifiedDiff(path, lines, edits).c_str());
  std::fprintf(say, "%s: %s %s\n%s%s", path.c_str(), o.dry_run ? "would move to" : "moved to",
               tool::QuoteC(target_text).c_str(), o.header_only || header_right ? "" : MovesText(moves, proven).c_str(),
               report.c_str());
  std::fprintf(say, "plurals-lint: %zu entries moved, %zu marked fuzzy, %zu translations dropped%s\n", moved, marked,
               dropped, o.dry_run ? " (dry run: nothing written)" : "");
  return 0;
}

}  // namespace lint
