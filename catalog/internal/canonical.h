// A plural expression's tokens as one text, for matching a header against
// the known real ones (generated/known_headers.cpp): blanks dropped,
// numbers in decimal without leading zeros, a space only where two tokens
// would otherwise read as one ("1 0", "! =="). Two expressions have the
// same text exactly when they have the same tokens, as the expression's
// lexer reads them, so the same meaning. Shared by the runtime and the
// generator. Internal, not installed.
#ifndef PLURALS_CATALOG_INTERNAL_CANONICAL_H
#define PLURALS_CATALOG_INTERNAL_CANONICAL_H

#include <cstddef>
#include <cstdint>

namespace plurals_catalog {

// The longest canonical text a known header has room for.
constexpr std::size_t kCanonicalMax = 256;

// Writes the canonical text of the `length` bytes at `text` into `out`
// (kCanonicalMax bytes) and returns its length, or 0 when they are no
// tokens the lexer reads (a byte it refuses, a number beyond 64 bits) or
// too long: such an expression is not a known one.
inline std::size_t Canonical(const char* text, std::size_t length, char* out) {
  std::size_t size = 0;
  char last = 0;  // the previous token's last byte: '0' for a number
  auto put = [&](char c) {
    if (size == kCanonicalMax) return false;
    out[size++] = c;
    return true;
  };
  for (std::size_t i = 0; i < length;) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c >= '0' && c <= '9') {
      uint64_t v = 0;
      for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        if (v > (UINT64_MAX - digit) / 10) return 0;
        v = v * 10 + digit;
      }
      char digits[20];
      int d = 0;
      do {
        digits[d++] = static_cast<char>('0' + v % 10);
        v /= 10;
      } while (v != 0);
      if (last == '0' && !put(' ')) return 0;
      while (d != 0)
        if (!put(digits[--d])) return 0;
      last = '0';
      continue;
    }
    const char d = i + 1 < length ? text[i + 1] : '\0';
    std::size_t take = 1;
    switch (c) {
      case 'n': case '?': case ':': case '(': case ')': case '*': case '/': case '%': case '+': case '-':
        break;
      case '=': case '&': case '|':
        if (d != (c == '=' ? '=' : c)) return 0;
        take = 2;
        break;
      case '!': case '<': case '>':
        take = d == '=' ? 2 : 1;
        break;
      default:
        return 0;
    }
    // "!", "<" or ">" before a token that starts with "=" would read as one.
    if (c == '=' && (last == '!' || last == '<' || last == '>') && !put(' ')) return 0;
    for (std::size_t k = 0; k < take; ++k)
      if (!put(text[i + k])) return 0;
    last = text[i + take - 1];
    i += take;
  }
  return size;
}

}  // namespace plurals_catalog

#endif  // PLURALS_CATALOG_INTERNAL_CANONICAL_H
