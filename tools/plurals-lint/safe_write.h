// Writing a catalog back for --fix, as an editor does: never over a file
// its user could not write, never breaking a hard link unasked, the mode
// (and, where the process may, the owner) kept, and readers seeing the old
// file or the new one, never half of one.
#ifndef PLURALS_TOOLS_LINT_SAFE_WRITE_H
#define PLURALS_TOOLS_LINT_SAFE_WRITE_H

#include <string>

namespace lint {

// Whether `path` (a symbolic link stands for the file it names) may be
// rewritten: "" when it may, else why not, in words that name the flag.
// Refused unless `force`: a file whose mode gives its owner no write
// permission (0444: root could write it, but its owner said no), one
// owned by another user than the one running (root included), and one
// with several hard links (written through with `force`: every name then
// shows the new text).
std::string WriteRefusal(const std::string& path, bool force);

// Replaces the contents of `path` by `bytes`. One link: through a
// temporary file beside it (same mode and owner), synced, then renamed
// over it. Several links (only reached with force): the bytes written and
// synced beside it first, then written through the file itself, so that
// every link keeps naming it. False with `error` when not written; the
// file is then as it was (through a hard link, a write that fails midway
// leaves the file cut, and `error` names the temporary file that holds
// the new text).
bool WriteCatalog(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_SAFE_WRITE_H
