// Text escaping for the tools: one copy of each way a tool shows bytes it
// did not write (file names, header values, translations).
#ifndef PLURALS_TOOLS_COMMON_TEXT_H
#define PLURALS_TOOLS_COMMON_TEXT_H

#include <string>
#include <string_view>

namespace tool {

// `s` in double quotes as a C string literal reads: '"' and '\' after a
// backslash, bytes below 32 and from 127 up as \xHH, everything else as
// is. Terminal escapes and non-ASCII never reach the output raw.
std::string QuoteC(std::string_view s);

// `s` as a JSON string, quotes included: valid JSON (RFC 8259) for any
// bytes, and lossless. Well-formed UTF-8 is copied (shortest form, no
// surrogates, at most U+10FFFF); '"', '\' and bytes below 32 are escaped
// (\n, \t, \r, \b, \f or \u00XX); every other byte, one that is not part of
// well-formed UTF-8, is written \uDCXX with XX the byte, as Python's
// "surrogateescape" does. A reader gets the bytes back by mapping
// U+DC80..U+DCFF to the bytes 0x80..0xFF and everything else to its UTF-8
// (in Python: os.fsencode(json.loads(line)["file"])); no UTF-8 text can
// give those code points, so nothing is ambiguous. (\u00XX for the byte
// would be: U+00E9 is also what "é" reads as.)
std::string QuoteJson(std::string_view s);

// How ExpandEscapes reads what a backslash starts.
struct EscapeRules {
  bool keep_unknown;   // "\q" stays "\q" (gettext's -e); else it is "q" (a .po string)
  bool c_stops_line;   // "\c" drops itself and the trailing newline (gettext's -e)
};

// The -e escapes of GNU's programs: gettext's read "\c" (it stops the
// line), ngettext's know no "\c" and keep it as written.
constexpr EscapeRules kGettextEscapes{true, true};
constexpr EscapeRules kNgettextEscapes{true, false};

// `s` with the backslash escapes of a C string read: \a \b \f \n \r \t \v,
// \\, and \NNN octal (one to three digits); a backslash at the end stays.
// `*no_newline` is set where rules.c_stops_line and a \c was read (it may
// be NULL otherwise).
std::string ExpandEscapes(std::string_view s, EscapeRules rules, bool* no_newline);

// The length of the well-formed UTF-8 sequence that starts s[at], or 0
// when the byte there does not start one.
std::size_t Utf8Length(std::string_view s, std::size_t at);

}  // namespace tool

#endif  // PLURALS_TOOLS_COMMON_TEXT_H
