// Translation catalogs in their text form (.po), read as GNU msgfmt reads
// them: the same entries, the same errors at the same lines and columns.
// One reader for every tool (the compiler, lint and its --fix).
#ifndef PLURALS_TOOLS_COMMON_PO_H
#define PLURALS_TOOLS_COMMON_PO_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace po {

// One entry of a .po file, its strings unescaped (each piece cut at a \0,
// as msgfmt cuts them) and in the file's own bytes: no charset conversion.
struct Message {
  std::size_t line = 0;         // the line of its msgid keyword
  std::size_t msgstr_line = 0;  // the line of its (first) msgstr keyword
  bool obsolete = false;        // written as "#~ msgid ..."
  bool fuzzy = false;           // "fuzzy" among its #, flags
  std::vector<std::string> flags;  // the flags of its last #, line, as msgfmt takes them ("c-format", ...)
  bool has_msgctxt = false;
  std::string msgctxt;
  std::string msgid;
  bool plural = false;  // has msgid_plural
  std::string msgid_plural;
  std::vector<std::string> msgstr;  // one a form (one for a singular entry)
};

// A problem, in msgfmt's words. `column` is 0 where msgfmt gives a line
// only, and `line` 0 where it names the file only; `note` is a second line
// ("...this is the location of the first definition") at `note_line`, or
// empty. A warning (the header's charset) does not make the file fail; its
// `note` continues its text on a line of its own.
struct Problem {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string text;
  std::size_t note_line = 0;
  std::string note;
  bool warning = false;
};

struct File {
  std::vector<Message> messages;  // every entry in file order, obsolete ones included
  std::vector<Problem> errors;    // in the order msgfmt reports them, warnings among them
  std::string charset;            // the header's charset= value, as written ("" when none)
  struct Domain {
    std::size_t line;
    std::string name;
  };
  std::vector<Domain> domains;    // its "domain" directives, which the entries after them belong to
};

// Reads `text`, the whole of a .po file. Entries that a syntax error cuts
// short are left out, as msgfmt leaves them out. Duplicates (same msgctxt
// and msgid, obsolete ones against the live ones) are errors as in msgfmt.
// Returns: the entries and every fatal problem; never throws on any bytes.
File Read(std::string_view text);

// The value after the header's first "charset=" (wherever it is, as
// msgfmt looks for it), up to a blank or the line's end; "" when none.
std::string HeaderCharset(std::string_view header);

// True when `name` is among the #, flags of `m`.
bool HasFlag(const Message& m, std::string_view name);

// The count of fatal problems among `errors`.
std::size_t Fatal(const std::vector<Problem>& errors);

}  // namespace po

#endif  // PLURALS_TOOLS_COMMON_PO_H
