// The engine's byte classes, the same in every locale: what a catalog's
// header and a rule text are read with. Internal, not installed.
#ifndef PLURALS_INTERNAL_ASCII_H
#define PLURALS_INTERNAL_ASCII_H

#include "namespace.h"

namespace plurals_internal {

// isspace() of the C locale: space and \t \n \v \f \r.
inline bool IsSpace(unsigned char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool IsDigit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }
inline bool IsAlpha(unsigned char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline char Upper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_ASCII_H
