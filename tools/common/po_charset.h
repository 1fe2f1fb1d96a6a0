// What a character is in a .po file's charset, for the .po reader alone
// (po.cpp): msgfmt reads the file by characters once the header names its
// charset, so that a second byte 0x5C in Shift_JIS is not a backslash.
#ifndef PLURALS_TOOLS_COMMON_PO_CHARSET_H
#define PLURALS_TOOLS_COMMON_PO_CHARSET_H

#include <cstddef>
#include <string_view>

namespace po {

// How the bytes make characters: before the header entry is read each
// byte is one; then the header's charset says.
enum class Charset { kBytes, kUtf8, kShiftJis, kDoubleByte, kGb18030, kEucJp, kEucKr, kEucTw };

// The kind of the charset named `name` (any case); kBytes for one whose
// characters are single bytes, or that is not known.
Charset CharsetOf(std::string_view name);

// True for the names msgfmt takes for portable ("UTF-8", "ISO-8859-2", ...).
bool Portable(std::string_view name);

// The bytes of the character at s[at] (at < s.size()): 1 for ASCII and in
// single-byte charsets, 0 for a malformed or cut sequence.
std::size_t CharLength(Charset charset, std::string_view s, std::size_t at);

}  // namespace po

#endif  // PLURALS_TOOLS_COMMON_PO_CHARSET_H
