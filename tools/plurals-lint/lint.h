// The checks of plurals-lint on one catalog, apart from reading files, so
// that tests can hold them to a table of catalogs.
#ifndef PLURALS_TOOLS_LINT_LINT_H
#define PLURALS_TOOLS_LINT_LINT_H

#include <cstddef>
#include <string>
#include <vector>

namespace lint {

// A catalog as the readers give it: its header entry and its messages.
struct Message {
  std::size_t line;                 // .po: the line of msgid; .mo: the message's number
  bool plural;                      // has msgid_plural
  bool fuzzy;
  std::vector<std::string> msgstr;  // translations, one a form
};

struct Catalog {
  bool has_header = false;
  std::string header;        // the header entry's text, "Key: value\n" lines
  std::size_t header_line = 1;
  std::vector<Message> messages;  // obsolete ones left out
};

struct Finding {
  std::string file;
  std::size_t line;
  std::string name;     // stable: "different-rule", "plural-count", ...
  std::string message;  // one line
};

// The language a catalog is for: its header's Language field, else the
// file's name ("pl.po") or its LL/LC_MESSAGES/ folder; "" when none says.
std::string LanguageOf(const Catalog& c, const std::string& path);

// Every finding for one catalog read from `path`.
std::vector<Finding> Lint(const Catalog& c, const std::string& path);

// "FILE:LINE: warning: NAME: message", or the same as a JSON object.
std::string Format(const Finding& f, bool json);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_LINT_H
