// Reading a decimal number's text into CLDR's operands (PluralsDecimal),
// shared by the library's reader (plurals_decimal.cpp, which holds the
// out-of-line rest), the samples and the generated selection functions
// (generated/cldr_data.cpp). Internal, not installed.
//
// The common short texts ("7", "1.5", "12.50", "1.2c6") are read here,
// inline; all others, and every fault, by ReadSlow. SelectText joins the
// reading to one rule set's selection in one function, so that the
// operands stay in registers and the compiler drops what the rule does not
// read (most rules read only i and v: no f, t or w is computed for them).
#ifndef PLURALS_INTERNAL_DECIMAL_H
#define PLURALS_INTERNAL_DECIMAL_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "plurals_cldr.h"

namespace plurals_decimal {

constexpr uint64_t kTen18 = 1000000000000000000ull;
constexpr uint64_t kPow10[19] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                                 100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
                                 1000000000000ull, 10000000000000ull, 100000000000000ull,
                                 1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
                                 kTen18};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A compact exponent c (at most the 18 digits kept) moves the point: i
// takes the first c fraction digits (and zeros past them), f and t lose
// them, v and w shrink with them.
inline void MovePoint(uint32_t c, uint64_t& i, uint64_t& f, uint64_t& t, size_t& v, size_t& w) {
  if (c == 0) return;
  const size_t moved = c < v ? c : v;  // fraction digits that join i
  const uint64_t rest = kPow10[v - moved];
  i = i * kPow10[c] + f / rest * kPow10[c - moved];
  f %= rest;
  v -= moved;
  const size_t t_moved = c < w ? c : w;
  t %= kPow10[w - t_moved];
  w -= t_moved;
}

// The operands of a number of at most 18 digits on each side of the point,
// the compact exponent c already applied: what every fast reader writes.
inline void Fill(PluralsDecimal* out, bool negative, uint64_t i, uint64_t f, uint64_t t, size_t v, size_t w,
                 uint32_t c) {
  PluralsDecimal d{};
  d.i = i;
  d.f = f;
  d.t = t;
  d.v = static_cast<uint32_t>(v);
  d.w = static_cast<uint32_t>(w);
  d.c = c;
  d.negative = negative;
  *out = d;
}

// Any text: PluralsReadDecimal's contract (0, or a PLURALS_DECIMAL_...
// code and the fault's offset). Out of line: the uncommon texts.
int ReadSlow(PluralsDecimal* out, const char* text, size_t length, size_t* error_at) noexcept;

#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define PLURALS_SHORT_DECIMALS 1

// The `n` (1..8) bytes at `p` as a word, the first in the lowest byte and
// zeros above the last; never reads outside them (two overlapping loads).
inline uint64_t Load(const char* p, size_t n) {
  if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return a | uint64_t{b} << ((n - 4) * 8);
  }
  const uint64_t a = static_cast<unsigned char>(p[0]), b = static_cast<unsigned char>(p[n / 2]),
                 c = static_cast<unsigned char>(p[n - 1]);
  return a | b << (n / 2 * 8) | c << ((n - 1) * 8);
}

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHigh = 0x8080808080808080ull;

// The number that the `k` (1..8) digit values in the low bytes of `y`
// write, the first digit in the lowest byte: moved to the top, so that
// the bytes below are leading zeros, then joined in pairs, fours, eights.
inline uint64_t Digits(uint64_t y, size_t k) {
  uint64_t v = y << ((8 - k) * 8);
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
}

// A short text as a word: the sign, the bytes after it, their digit
// values and which bytes are no digits, and the integer digits' count.
struct Word {
  const char* p;
  size_t n;  // bytes after the sign, 1..8
  bool negative;
  uint64_t y, other;
  size_t int_digits;
};

// The first half of reading numbers of at most 8 bytes after the sign
// ("7", "21", "1.50", "1.2c6"), a word at a time: the bytes that are no
// digits found at once, no branch per byte. False for what is no such
// text or has no integer digit.
__attribute__((always_inline)) inline bool LoadShort(Word& w, const char* text, size_t length) {
  if (!text || length - 1 >= 9) return false;  // no text, or no 1..9 bytes
  w.negative = text[0] == '-';
  w.p = text + w.negative;
  w.n = length - w.negative;
  if (w.n - 1 >= 8) return false;  // no 1..8 bytes after the sign
  w.y = Load(w.p, w.n) ^ (0x30 * kOnes);  // digits become 0..9
  // A byte is no digit when it is 10 or more, or has its high bit set;
  // the bytes past the end count as no digit.
  w.other = (((w.y & ~kHigh) + 0x76 * kOnes) | w.y) & kHigh;
  if (w.n < 8) w.other |= kHigh << (w.n * 8);
  // No such byte in 8: all are digits (ctz of 0 is undefined).
  w.int_digits = w.other ? static_cast<size_t>(__builtin_ctzll(w.other)) / 8 : 8;
  return w.int_digits != 0;
}

// The second half, for a word that is not all digits: the point, the
// fraction digits, a one-digit exponent as the last byte. Returns 1 when
// it read the number, 0 to leave it to ReadSlow.
__attribute__((always_inline)) inline int ReadFraction(PluralsDecimal* out, const Word& word) {
  const char* p = word.p;
  const size_t n = word.n, int_digits = word.int_digits;
  const bool negative = word.negative;
  const uint64_t y = word.y, other = word.other;
  const uint64_t i = Digits(y, int_digits);
  if (p[int_digits] != '.') return 0;
  const size_t frac_begin = int_digits + 1;
  if (frac_begin >= n) return 0;
  const uint64_t fy = y >> (frac_begin * 8);
  const uint64_t frac_other = other >> (frac_begin * 8);
  const size_t v = frac_other ? static_cast<size_t>(__builtin_ctzll(frac_other)) / 8 : n - frac_begin;
  if (v == 0) return 0;
  const size_t at = frac_begin + v;
  uint32_t c = 0;
  if (at < n) {
    // Only a one-digit exponent, as the last byte.
    if (at + 2 != n || (p[at] != 'c' && p[at] != 'e') || ((other >> ((at + 1) * 8)) & 0x80) != 0) return 0;
    c = static_cast<uint32_t>(p[at + 1] - '0');
  }
  // w: one past the last fraction digit that is not zero.
  const uint64_t digits_mask = v == 8 ? ~uint64_t{0} : (uint64_t{1} << (v * 8)) - 1;
  const uint64_t nonzero = (((fy & digits_mask) + 0x7F * kOnes) & kHigh) & digits_mask;
  const size_t w = nonzero ? (63 - static_cast<size_t>(__builtin_clzll(nonzero))) / 8 + 1 : 0;
  if (c == 0) {
    Fill(out, negative, i, Digits(fy, v), w ? Digits(fy, w) : 0, v, w, 0);
    return 1;
  }
  // The exponent moves the point over `moved` fraction digits, which join
  // i (and zeros past them): the digits without the point, D, read again
  // up to the new point and after it, with no division (MovePoint's).
  const uint64_t all = (y & ((uint64_t{1} << (int_digits * 8)) - 1)) | fy << (int_digits * 8);
  const size_t moved = c < v ? c : v;
  const size_t point = int_digits + moved;
  const uint64_t after = all >> (point * 8);
  const size_t v_after = v - moved, w_after = w > c ? w - c : 0;
  Fill(out, negative, Digits(all, point) * kPow10[c - moved], v_after ? Digits(after, v_after) : 0,
       w_after ? Digits(after, w_after) : 0, v_after, w_after, c);
  return 1;
}

// Numbers of at most 8 bytes after the sign, both halves. Always inlined:
// in SelectText the compiler then drops what the rule does not read, which
// it cannot across a call.
__attribute__((always_inline)) inline int ReadShort(PluralsDecimal* out, const char* text, size_t length) {
  Word w;
  if (!LoadShort(w, text, length)) return 0;
  if (w.int_digits == w.n) {
    Fill(out, w.negative, Digits(w.y, w.int_digits), 0, 0, 0, 0, 0);
    return 1;
  }
  return ReadFraction(out, w);
}
#else
inline int ReadShort(PluralsDecimal*, const char*, size_t) { return 0; }
#endif

// PluralsReadDecimal: the short texts inline, the rest out of line.
inline int Read(PluralsDecimal* out, const char* text, size_t length, size_t* error_at) noexcept {
  return ReadShort(out, text, length) ? 0 : ReadSlow(out, text, length, error_at);
}

// A rule set's selection (internal/cldr_data.h's `select`).
using Rule = PluralsCategory (*)(const PluralsDecimal& d) noexcept;

// ReadSlow, then `select`: the texts ReadShort leaves. Out of line, so that
// SelectText keeps no frame for them.
int SelectSlow(Rule select, const char* text, size_t length, size_t* error_at) noexcept;

#ifdef PLURALS_SHORT_DECIMALS
// The part of SelectText for a short text that is not all digits, from
// its word: out of line, so that the whole numbers' path (inlined) keeps
// few registers and no frame.
template <Rule Select>
__attribute__((noinline)) int SelectFraction(const char* text, size_t length, size_t* error_at, uint64_t y,
                                             uint64_t other) noexcept {
  Word w;
  w.negative = text[0] == '-';
  w.p = text + w.negative;
  w.n = length - w.negative;
  w.y = y;
  w.other = other;  // not 0: a byte is no digit
  w.int_digits = static_cast<size_t>(__builtin_ctzll(other)) / 8;
  PluralsDecimal d;
  if (!ReadFraction(&d, w)) return SelectSlow(Select, text, length, error_at);
  return Select(d);
}

// PluralsCldrSelectText for one rule set: the category of the text's
// number under `Select` (inlined here), or the reader's negative code.
template <Rule Select>
inline int SelectText(const char* text, size_t length, size_t* error_at) noexcept {
  Word w;
  if (!LoadShort(w, text, length)) return SelectSlow(Select, text, length, error_at);
  if (w.int_digits != w.n) return SelectFraction<Select>(text, length, error_at, w.y, w.other);
  PluralsDecimal d{};
  d.i = Digits(w.y, w.int_digits);
  d.negative = w.negative;
  return Select(d);
}
#else
template <Rule Select>
inline int SelectText(const char* text, size_t length, size_t* error_at) noexcept {
  return SelectSlow(Select, text, length, error_at);
}
#endif

}  // namespace plurals_decimal

#endif  // PLURALS_INTERNAL_DECIMAL_H
