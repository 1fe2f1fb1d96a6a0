// Selection by a 200-byte form table: the one layout of a table with its
// one exception, and the one lookup PluralsGettextForm and
// PluralsCompiledForm both make. What selection needs, apart from the
// proof that builds it (table.h). Internal, not installed.
#ifndef PLURALS_INTERNAL_TABLE_FORM_H
#define PLURALS_INTERNAL_TABLE_FORM_H

#include "namespace.h"

#include <cstdint>

// For the tests that go the same way on nearly every call: their likely
// side falls through, so that the common path takes no jump.
#if defined(__GNUC__)
#define PLURALS_TABLE_LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define PLURALS_TABLE_LIKELY(x) (x)
#endif

namespace plurals_internal {

constexpr int kSize = 200;
constexpr int kMini = 7;
constexpr uint8_t kNoTail = 0xFF;

// A form table and its exception: the counts n >= from with
// n = from (mod M) take `form` (CLDR's n % 1000000 == 0 from 10^6 on,
// where the table says n % 100 == 0). M is 2^shift times an odd number
// whose inverse modulo 2^64 is `inverse`; M divides n - from exactly when
// ((n - from) * inverse) rotated right by `shift` is at most `limit`
// (UINT64_MAX / M): no division. Led by the words a selector reads first
// for a count below 2^32 (each 2^32 where its path serves, else 0).
struct Table {
  uint64_t plain_below;     // n below it: the table alone
  uint64_t mini_below;      // n below it: `mini` and the exception's product test
  uint64_t excepted_below;  // n below it: the table and the exception's 32-bit test
  uint64_t factor;          // ceil(2^64 / M): M divides a 32-bit d exactly when d * factor
  uint64_t bound;           // (mod 2^64) is small, and d <= 2^32 - 1 - from32 when at most
                            // this (see ExceptedByProduct)
  uint32_t from32;          // the exception's first count below 2^32,
  uint32_t inverse32;       // the inverse modulo 2^32,
  uint32_t limit32;         // and (2^32 - 1 - from32) / M: n >= from32 and
                            // n = from32 (mod M) in one comparison
  uint8_t shift;
  uint8_t form;             // the exception's form
  uint8_t active;           // 0: the table alone serves
  uint8_t tail;             // where the table's forms stop changing (see Seal), or kNoTail
  uint8_t mini[kMini + 1];  // the forms up to `tail`, then the exception's: beside the
                            // words, so that the mini path reads one line
  uint64_t from;            // the exception in 64 bits, for counts beyond 2^32
  uint64_t inverse;
  uint64_t limit;
  uint64_t last;            // the last count the table serves: 2^64 - 1, or 2^32 - 1
                            // where it is exact below 2^32 only
  uint8_t table[kSize + 1]; // n < 100 at n, else 100 + n % 100; the exception's form at 200
};

// n itself below 100, else 100 + n % 100; the comparison becomes a flag
// and a multiply, never a branch (which mispredicts on a real mix of
// counts).
inline uint32_t Index(uint64_t n) noexcept {
  return static_cast<uint32_t>(n % 100) + static_cast<uint32_t>(n >= 100) * 100;
}
inline uint32_t Index32(uint32_t n) noexcept { return n % 100 + static_cast<uint32_t>(n >= 100) * 100; }

// Without a branch: s is 0..63, and x << 64 is taken as x << 0.
inline uint64_t RotateRight(uint64_t x, uint32_t s) noexcept { return (x >> (s & 63)) | (x << ((64 - s) & 63)); }

// Whether the exception takes n, any 64-bit count (the one test of it).
inline bool Excepted(const Table& t, uint64_t n) noexcept {
  return t.active & (n >= t.from) & (RotateRight((n - t.from) * t.inverse, t.shift) <= t.limit);
}

// Whether the exception takes a 32-bit n, by one comparison: with
// d = n - from32 (mod 2^32), d * inverse32 rotated right by shift is d / M
// when M divides d and above (2^32 - 1) / M when it does not (the standard
// divisibility test); d / M is at most limit32 exactly when
// d <= 2^32 - 1 - from32, that is when n >= from32.
inline bool Excepted32(const Table& t, uint32_t n) noexcept {
  const uint32_t x = (n - t.from32) * t.inverse32;
  const uint32_t s = t.shift & 31u;
  return ((x >> s) | (x << ((32 - s) & 31u))) <= t.limit32;
}

// The same by one multiplication and no rotation (Lemire, Kaser and
// Kurz's divisibility test): for a 32-bit d and factor = ceil(2^64 / M)
// with M below 2^32, d * factor (mod 2^64) is (d / M) * e, e = factor * M -
// 2^64 (below M, not 0 unless M is a power of 2), where M divides d, and
// above 2^32 where it does not; bound = limit32 * e, below 2^32, then
// holds d / M <= limit32 as well, that is n >= from32.
inline bool ExceptedByProduct(const Table& t, uint32_t n) noexcept {
  return static_cast<uint64_t>(n - t.from32) * t.factor <= t.bound;
}

// The table's form of any count up to t.last: the exception's form where
// it takes n (a select, not a branch: that depends on n).
inline int WideForm(const Table& t, uint64_t n) noexcept {
  const uint32_t form = t.table[Index(n)];
  const uint32_t hit = 0u - static_cast<uint32_t>(Excepted(t, n));
  return static_cast<int>(form ^ ((form ^ t.form) & hit));
}

// The one selection by a table. Below 2^32 (nearly every call): one
// comparison for the table alone; or a second for a table whose forms stop
// changing below kMini, read without n % 100 as mini[min(n, tail) +
// excepted] (CLDR's million rules: French, Spanish); or a third for the
// table with the exception's form at 200, one select of the index and one
// load. Every other count goes to `beyond`, the caller's (out of line).
template <typename Beyond>
inline int TableForm(const Table& t, uint64_t n, Beyond&& beyond) noexcept {
  if (PLURALS_TABLE_LIKELY(n < t.plain_below)) return t.table[Index32(static_cast<uint32_t>(n))];
  const uint32_t m = static_cast<uint32_t>(n);
  if (PLURALS_TABLE_LIKELY(n < t.mini_below)) return t.mini[(m < t.tail ? m : t.tail) + ExceptedByProduct(t, m)];
  if (n < t.excepted_below) return t.table[Excepted32(t, m) ? kSize : Index32(m)];
  return beyond(n);
}

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_TABLE_FORM_H
