// Compiled gettext catalogs (.mo, .gmo), read through the catalog runtime,
// which checks every offset and length against the file, in either byte
// order: a truncated or hostile file gives an error, never a crash or a
// read outside it.
#ifndef PLURALS_TOOLS_LINT_MO_READER_H
#define PLURALS_TOOLS_LINT_MO_READER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lint {

struct MoMessage {
  std::size_t number;               // 1-based place in the file's table
  std::string msgid;
  std::string msgid_plural;         // empty for a singular message
  std::vector<std::string> msgstr;  // the translations, one a form
};

struct MoFile {
  bool ok = false;
  std::string error;  // when not ok
  bool has_header = false;
  std::string header;  // the translation of the empty msgid
  std::vector<MoMessage> messages;  // every message but the header
};

// Reads the bytes of a .mo file (system-dependent strings expanded for
// this platform, after the others).
MoFile ReadMo(std::string_view bytes);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_MO_READER_H
