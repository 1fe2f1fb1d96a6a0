// Where an expected-forms string holds the form of a count: the one
// definition, for the self-test program and plurals-explain. Internal, not
// installed.
//
// Positions 0..19 are the counts 0..19, then 20 + n mod 100 (or
// 20 + n mod 10 past the end of a string whose length is a multiple of
// 10), and the last character for the rest.
#ifndef PLURALS_INTERNAL_EXPECTED_FORMS_H
#define PLURALS_INTERNAL_EXPECTED_FORMS_H

#include "namespace.h"

#include <cstddef>
#include <cstdint>

namespace plurals_internal {

// The position of count `n` in a string of length `len` (not 0).
inline std::size_t Position(uint64_t n, std::size_t len) noexcept {
  std::size_t at = n < len ? static_cast<std::size_t>(n) : len;
  if (n > 19 && len > 20) {
    at = 20 + static_cast<std::size_t>(n % 100);
    if (at >= len && len % 10 == 0) at = 20 + static_cast<std::size_t>(n % 10);
  }
  return at < len ? at : len - 1;
}

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_EXPECTED_FORMS_H
