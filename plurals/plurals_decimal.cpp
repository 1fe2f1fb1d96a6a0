// The decimal reader: PluralsReadDecimal's text into CLDR's operands. The
// short texts are read inline by internal/decimal.h (which the generated
// selection functions share); every other text, and every fault, here.
#include "plurals_cldr.h"
#include "plurals_gettext.h"

#include <cstdint>

#include "internal/decimal.h"

namespace {

using plurals_decimal::IsDigit;

int ReadAnyDecimal(PluralsDecimal* out, const char* text, size_t length, size_t* error_at) {
  size_t at = 0;
  auto fail = [&](int code) {
    if (error_at) *error_at = at;
    return code;
  };
  auto more = [&]() { return at < length && text[at] != '\0'; };
  const bool negative = more() && text[at] == '-';
  if (negative) ++at;
  const size_t int_begin = at;
  while (more() && IsDigit(text[at])) ++at;
  const size_t int_end = at;
  if (int_end == int_begin) return fail(PLURALS_DECIMAL_DIGIT_EXPECTED);
  size_t frac_begin = at, frac_end = at;
  if (more() && text[at] == '.') {
    frac_begin = ++at;
    while (more() && IsDigit(text[at])) ++at;
    frac_end = at;
    if (frac_end == frac_begin) return fail(PLURALS_DECIMAL_DIGIT_EXPECTED);
  }
  uint64_t exponent = 0;
  if (more() && (text[at] == 'c' || text[at] == 'e')) {
    const size_t exp_begin = ++at;
    while (more() && IsDigit(text[at])) {
      exponent = exponent * 10 + static_cast<uint64_t>(text[at] - '0');
      if (exponent > 999999999) return fail(PLURALS_DECIMAL_EXPONENT_TOO_LARGE);
      ++at;
    }
    if (at == exp_begin) return fail(PLURALS_DECIMAL_DIGIT_EXPECTED);
  }
  if (more()) return fail(PLURALS_DECIMAL_UNEXPECTED);

  // The digits as one sequence D, integer digits then fraction digits, and
  // the point after `point` of them once the exponent has moved it; past the
  // end of D the digits are zeros.
  const uint64_t int_digits = int_end - int_begin;
  const uint64_t all = int_digits + (frac_end - frac_begin);
  auto digit = [&](uint64_t k) -> uint64_t {
    if (k < int_digits) return static_cast<uint64_t>(text[int_begin + k] - '0');
    if (k < all) return static_cast<uint64_t>(text[frac_begin + (k - int_digits)] - '0');
    return 0;
  };
  const uint64_t point = int_digits + exponent;
  PluralsDecimal d{};
  d.negative = negative;
  d.c = static_cast<uint32_t>(exponent);
  // i: its last 18 digits, and whether a digit before them is not zero.
  const uint64_t i_low = point > 18 ? point - 18 : 0;
  for (uint64_t k = 0; k < i_low && k < all; ++k)
    if (digit(k) != 0) d.i_big = 1;
  for (uint64_t k = i_low; k < point; ++k) d.i = d.i * 10 + digit(k);
  // The fraction: D after the point.
  const uint64_t v = all > point ? all - point : 0;
  uint64_t last_nonzero = point;  // one past the last non-zero fraction digit
  for (uint64_t k = point; k < all; ++k)
    if (digit(k) != 0) last_nonzero = k + 1;
  const uint64_t w = last_nonzero - point;
  // f and t: their last 18 digits; beyond 18 digits the leading ones may
  // be zeros, which leave the value below 10^18.
  const uint64_t f_low = v > 18 ? all - 18 : point;
  for (uint64_t k = point; k < f_low; ++k)
    if (digit(k) != 0) d.f_big = 1;
  for (uint64_t k = f_low; k < all; ++k) d.f = d.f * 10 + digit(k);
  const uint64_t t_low = w > 18 ? last_nonzero - 18 : point;
  for (uint64_t k = t_low; k < last_nonzero; ++k) d.t = d.t * 10 + digit(k);
  d.v = v > 0xffffffffu ? 0xffffffffu : static_cast<uint32_t>(v);
  d.w = w > 0xffffffffu ? 0xffffffffu : static_cast<uint32_t>(w);
  *out = d;
  return 0;
}

// The common case in one pass: at most 18 digits on each side of the point
// and at most a one-digit exponent; anything else goes to ReadAnyDecimal,
// which also finds the faults.
inline int ReadLongerDecimal(PluralsDecimal* out, const char* text, size_t length, size_t* error_at) {
  size_t at = 0;
  const bool negative = length > 0 && text[0] == '-';
  at += negative;
  const size_t int_begin = at;
  uint64_t i = 0;
  while (at < length && IsDigit(text[at])) i = i * 10 + static_cast<uint64_t>(text[at++] - '0');
  const size_t int_digits = at - int_begin;
  uint64_t f = 0, t = 0;
  size_t v = 0, w = 0;
  if (at < length && text[at] == '.') {
    const size_t frac_begin = ++at;
    while (at < length && IsDigit(text[at])) {
      const uint64_t digit = static_cast<uint64_t>(text[at++] - '0');
      f = f * 10 + digit;
      // Without a branch: whether a digit is zero is the number's, not
      // predictable.
      const bool nonzero = digit != 0;
      t = nonzero ? f : t;
      w = nonzero ? at - frac_begin : w;
    }
    v = at - frac_begin;
    if (v == 0) return ReadAnyDecimal(out, text, length, error_at);
  }
  // A one-digit compact exponent ("1.2c6") moves the point within the
  // 18 digits: i takes the first c fraction digits.
  uint32_t c = 0;
  if (at + 1 < length && (text[at] == 'c' || text[at] == 'e') && IsDigit(text[at + 1]) &&
      (at + 2 == length || text[at + 2] == '\0' || !IsDigit(text[at + 2]))) {
    c = static_cast<uint32_t>(text[at + 1] - '0');
    at += 2;
  }
  if (int_digits == 0 || int_digits + c > 18 || v > 18 || (at < length && text[at] != '\0'))
    return ReadAnyDecimal(out, text, length, error_at);
  plurals_decimal::MovePoint(c, i, f, t, v, w);
  // t is f without its trailing zeros: f's value when its last non-zero digit came.
  plurals_decimal::Fill(out, negative, i, f, t, v, w, c);
  return 0;
}

}  // namespace

int plurals_decimal::ReadSlow(PluralsDecimal* out, const char* text, size_t length, size_t* error_at) noexcept {
  if (!text) {
    if (error_at) *error_at = 0;
    return PLURALS_DECIMAL_DIGIT_EXPECTED;
  }
  return ReadLongerDecimal(out, text, length, error_at);
}

int plurals_decimal::SelectSlow(Rule select, const char* text, size_t length, size_t* error_at) noexcept {
  PluralsDecimal d;
  const int read = ReadSlow(&d, text, length, error_at);
  return read < 0 ? read : select(d);
}

const char* PluralsDecimalError(int code) noexcept {
  // The library's one text function holds the decimal reader's codes too.
  return code <= PLURALS_DECIMAL_DIGIT_EXPECTED && code >= PLURALS_DECIMAL_EXPONENT_TOO_LARGE ? PluralsErrorText(code)
                                                                                              : "unknown error";
}

int PluralsReadDecimal(PluralsDecimal* out, const char* text, size_t length, size_t* error_at) noexcept {
  return plurals_decimal::Read(out, text, length, error_at);
}
