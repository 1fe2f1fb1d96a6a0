// The one builder of a Plural-Forms value, "nplurals=N; plural=EXPRESSION;",
// for the library, its tools, tests and benchmark. Internal, not installed.
#ifndef PLURALS_INTERNAL_HEADER_TEXT_H
#define PLURALS_INTERNAL_HEADER_TEXT_H

#include "namespace.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace plurals_internal {

// Writes the value into `buf` (NUL-terminated) and returns its length, or
// returns 0 when it does not fit in `size` bytes (nothing is written then).
inline std::size_t Write(char* buf, std::size_t size, uint64_t nplurals, const char* plural) noexcept {
  char digits[21];
  std::size_t d = sizeof digits;
  do {
    digits[--d] = static_cast<char>('0' + nplurals % 10);
    nplurals /= 10;
  } while (nplurals != 0);
  const std::size_t n = sizeof digits - d, e = std::strlen(plural);
  const std::size_t length = 9 + n + 9 + e + 1;  // "nplurals=" N "; plural=" E ";"
  if (length >= size) return 0;
  char* at = buf;
  std::memcpy(at, "nplurals=", 9);
  std::memcpy(at += 9, digits + d, n);
  std::memcpy(at += n, "; plural=", 9);
  std::memcpy(at += 9, plural, e);
  at += e;
  *at++ = ';';
  *at = '\0';
  return length;
}

inline std::string Text(const std::string& nplurals, const std::string& plural) {
  return "nplurals=" + nplurals + "; plural=" + plural + ";";
}

inline std::string Text(uint64_t nplurals, const std::string& plural) {
  return Text(std::to_string(nplurals), plural);
}

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_HEADER_TEXT_H
