// Running a compiled expression: the decision list when there is one, else
// the register machine, both without a branch on n. The third stage of
// reading a header (after parse.h and code.h; then proof.h), and the
// expression path of selection. Internal, not installed.
#ifndef PLURALS_INTERNAL_RUN_H
#define PLURALS_INTERNAL_RUN_H

#include "namespace.h"

#include <cstdint>

#include "plurals_gettext.h"

namespace plurals_internal {

// The expression's value for n, or 0 when the evaluation reaches a
// division or modulo by zero (gettext evaluates lazily: an operand it
// never computes does not count), which abandons it, as GNU libintl does;
// then sets *divided_by_zero (when not null).
uint64_t Run(const PluralsGettext& g, uint64_t n, int* divided_by_zero) noexcept;

// The form glibc's lookup gives: the value, or 0 at nplurals and beyond.
inline uint32_t ExpressionForm(const PluralsGettext& g, uint64_t n) {
  const uint64_t v = Run(g, n, nullptr);
  return v < g.nplurals ? static_cast<uint32_t>(v) : 0;
}

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_RUN_H
