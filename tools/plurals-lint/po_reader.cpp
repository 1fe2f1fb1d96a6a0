/*
 * Parses a whole .po file with po::Read and copies what lint needs into a Catalog. The first error
 * that is no warning ends the reading before `out` is touched. After that, the header goes to its
 * own fields and each message that is not obsolete to the list.
 */
#include "po_reader.h"

#include <fstream>
#include <sstream>

#include "po.h"

namespace lint {
namespace {

// The format kinds gettext knows, in its order: a message's format is the
// first one it is flagged (or flagged possibly) as.
const char* const kFormats[] = {"c",      "objc",    "python",    "python-brace", "java",        "java-printf",
                                "csharp", "javascript", "scheme", "lisp",         "elisp",       "librep",
                                "ruby",   "sh",      "awk",       "lua",          "object-pascal", "smalltalk",
                                "qt",     "qt-plural", "kde",     "kde-kuit",     "boost",       "tcl",
                                "perl",   "perl-brace", "php",    "gcc-internal", "gfc-internal", "ycp"};

// A flag and its "possible-" form count alike: "possible-c-format" also gives "c-format". Empty
// when none is set.
std::string FormatOf(const po::Message& m) {
  for (const char* kind : kFormats) {
    const std::string flag = std::string(kind) + "-format";
    if (po::HasFlag(m, flag) || po::HasFlag(m, "possible-" + flag)) return flag;
  }
  return "";
}

}  // namespace

bool ReadPo(const std::string& path, Catalog& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const po::File file = po::Read(text.str());
  for (const po::Problem& p : file.errors) {
    // Warnings do not stop the reading. The error text starts with the place, as in "12:5: ...",
    // or "12: ..." when the column is 0.
    if (p.warning) continue;
    error = std::to_string(p.line) + (p.column ? ":" + std::to_string(p.column) : std::string()) + ": " + p.text;
    return false;
  }
  out = Catalog{};
  for (const po::Message& m : file.messages) {
    if (m.obsolete) continue;
    // An empty msgid with a context is an ordinary message, not the header.
    if (!m.has_msgctxt && m.msgid.empty()) {
      out.has_header = true;
      out.header = m.msgstr.empty() ? "" : m.msgstr[0];
      out.header_line = m.line;
      continue;
    }
    Message msg;
    msg.line = m.line;
    msg.plural = m.plural;
    msg.fuzzy = m.fuzzy;
    msg.msgid_plural = m.msgid_plural;
    msg.format = FormatOf(m);
    msg.msgstr = m.msgstr;
    out.messages.push_back(std::move(msg));
  }
  return true;
}

}  // namespace lint
