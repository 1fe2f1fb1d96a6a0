/*
 * Writes arbitrary bytes as printable C or JSON string literals, and reads C backslash escapes
 * back into bytes. Each function builds a new string in one forward pass and shares no state with
 * the others. The JSON writer relies on the UTF-8 length check to choose between copying a whole
 * sequence and escaping a single byte.
 */
#include "text.h"

#include <cstdio>

namespace tool {

std::string QuoteC(std::string_view s) {
  std::string q = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char hex[8];
      // `c` is unsigned, so this is four characters and a NUL; a negative char would print as a
      // longer number.
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      q += hex;
    } else {
      q += static_cast<char>(c);
    }
  }
  return q + "\"";
}

// `at` must be below s.size(): the first byte is read before any length check.
std::size_t Utf8Length(std::string_view s, std::size_t at) {
  const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(at);
  if (b < 0x80) return 1;
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range (RFC 3629's table)
  if (b >= 0xC2 && b <= 0xDF) n = 2;
  else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;       // no overlong forms
    else if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;
    else if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // Must come before the reads past `at`: E2 82 at the end of `s` leaves two of the three bytes
  // and gives 0.
  if (s.size() - at < n) return 0;
  if (byte(at + 1) < lo || byte(at + 1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return n;
}

std::string QuoteJson(std::string_view s) {
  std::string q = "\"";
  for (std::size_t at = 0; at < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    char hex[8];
    if (c == '"' || c == '\\') {
      q += '\\';
      q += static_cast<char>(c);
    } else if (c < 32) {
      switch (c) {
        case '\n': q += "\\n"; break;
        case '\t': q += "\\t"; break;
        case '\r': q += "\\r"; break;
        case '\b': q += "\\b"; break;
        case '\f': q += "\\f"; break;
        default:
          std::snprintf(hex, sizeof hex, "\\u%04x", c);
          q += hex;
      }
    } else if (c < 0x80) {
      q += static_cast<char>(c);
    } else if (const std::size_t n = Utf8Length(s, at)) {
      q.append(s, at, n);
      at += n;
      // `at` is already past the whole sequence, so the shared ++at must not run.
      continue;
    } else {
      std::snprintf(hex, sizeof hex, "\\udc%02x", c);
      q += hex;
    }
    ++at;
  }
  return q + "\"";
}

std::string ExpandEscapes(std::string_view s, EscapeRules rules, bool* no_newline) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    switch (c) {
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      case '\\': out += '\\'; break;
      default:
        if (c >= '0' && c <= '7') {
          int v = 0;
          // `i` is still on the first digit, so the loop reads that one again: \101 goes 1, 8, 65
          // and gives 'A'. It ends one past the last digit, and the --i makes up for the outer
          // loop's ++i.
          for (int k = 0; k < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k, ++i) v = v * 8 + (s[i] - '0');
          --i;
          out += static_cast<char>(v);
        } else if (c == 'c' && rules.c_stops_line) {
          *no_newline = true;
        } else {
          if (rules.keep_unknown) out += '\\';
          out += c;
        }
    }
  }
  return out;
}

}  // namespace tool
