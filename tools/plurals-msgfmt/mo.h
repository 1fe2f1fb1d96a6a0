// The binary catalog (.mo) exactly as GNU msgfmt writes it: the order of
// its strings, its hash table, and the system-dependent strings of
// c-format messages (%<PRIuMAX>, %I).
#ifndef PLURALS_TOOLS_MSGFMT_MO_H
#define PLURALS_TOOLS_MSGFMT_MO_H

#include <cstdint>
#include <string>
#include <vector>

namespace msgfmt {

// One message to store: its key and strings as read.
struct MoMessage {
  bool has_msgctxt = false;
  std::string msgctxt, msgid;
  bool plural = false;
  std::string msgid_plural;
  std::vector<std::string> msgstr;  // one a form
  bool c_format = false;            // c-format or possible-c-format: its <PRI...> and %I are system-dependent
};

struct MoOptions {
  bool hash = true;        // false: --no-hash (ignored when there are system-dependent strings)
  bool big_endian = false;
};

// The .mo file for `messages` (in any order; duplicates are the caller's
// to refuse). Returns: the file's bytes; never fails.
std::string WriteMo(std::vector<MoMessage> messages, const MoOptions& options);

// The size msgfmt gives a hash table for `n` strings: the next odd prime
// at or above 4n/3 (3 counted as not prime, as msgfmt counts it), at least 3.
std::uint32_t HashSize(std::uint32_t n);

// The hash of a key ("ctx\4msgid"), as msgfmt and the runtimes compute it.
std::uint32_t HashString(const std::string& key);

}  // namespace msgfmt

#endif  // PLURALS_TOOLS_MSGFMT_MO_H
