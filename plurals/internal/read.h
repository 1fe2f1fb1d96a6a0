// ExpressionReading a plural rule, one way for every reader: the fields found as
// glibc finds them (FindFields), then one expression read with one
// nplurals (ReadExpression); PluralsReadGettext, PluralsReadHeader and the
// language table's entries all go through them, and every reader falls
// back to the same "n != 1". Internal, not installed.
#ifndef PLURALS_INTERNAL_READ_H
#define PLURALS_INTERNAL_READ_H

#include "namespace.h"

#include <cstddef>
#include <cstdint>

#include "plurals.h"
#include "plurals_gettext.h"
#include "parse.h"

namespace plurals_internal {

constexpr std::size_t kNoField = static_cast<std::size_t>(-1);

// Where glibc finds the rule in `size` bytes of `text` (which need not end
// with a NUL): the first "nplurals=" and the first "plural=", anywhere, as
// its strstr finds them.
struct Fields {
  std::size_t nplurals_at;  // "nplurals=", or kNoField
  std::size_t number_at;    // after it and the isspace() bytes (C locale) glibc skips: the digits
  bool number;              // a digit stands at number_at
  uint64_t nplurals;        // the digits as strtoul reads them (2^64 - 1 when more); 2 without
  std::size_t plural_at;    // the expression, just after "plural=", or kNoField
  std::size_t plural_end;   // with_end: the ";", newline or end of the text that ends it
};
Fields FindFields(const char* text, std::size_t size, bool with_end) noexcept;

// What reading an expression found.
struct ExpressionReading {
  int error;               // a PLURALS_GETTEXT_... code it does not read with (*out is not
                           // served then), or 0
  std::size_t error_at;
  bool divides_by_zero;    // read, but dividing by a constant 0 (form 0 where reached)
  std::size_t zero_at;     // the first such division
};

// Reads the expression text[begin, end) (it ends sooner at ";", a newline
// or a NUL; kUnbounded: at the first of them) into `out`, with `nplurals` forms: 0 is served as form 0 for
// every count with 1 form (glibc shows msgstr[0] then), above
// PLURALS_GETTEXT_MAX_FORMS as that many (each count its value below it,
// else form 0). `bare`: no nplurals, 1 + the largest value when that is
// decided for every count, else PLURALS_GETTEXT_FORMS_UNKNOWN; a bare
// expression that divides by zero is not served. `wrap_numbers`: a literal
// beyond 2^64 - 1 wraps, as glibc reads a catalog's; else it is refused.
ExpressionReading ReadExpression(PluralsGettext& out, const char* text, std::size_t begin, std::size_t end, uint64_t nplurals,
                       bool bare, bool wrap_numbers) noexcept;

// glibc's fallback, "n != 1" with 2 forms: the one every reader serves.
void ServeFallback(PluralsGettext& out) noexcept;

// Builds `*rule`'s expression tree straight from the record (the tree
// that reading its PluralsWriteGettext text gives) into `out`, served by
// the rule. False when the record has more than 3 ranges.
bool ServeRule(PluralsGettext& out, const Plurals& rule) noexcept;

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_READ_H
