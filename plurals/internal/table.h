// The 200-byte form table behind compiled selectors, its index, its one
// exception test and its proof. Internal, not installed.
#ifndef PLURALS_PLURALS_TABLE_H
#define PLURALS_PLURALS_TABLE_H

#include <cstdint>

#include "plurals_gettext.h"
#include "period.h"

namespace plurals_table {

constexpr int kSize = 200;

// n itself below 100, else 100 + n % 100; the comparison becomes a flag
// and a multiply, never a branch (which mispredicts on a real mix of
// counts).
inline uint32_t Index(uint64_t n) noexcept {
  return static_cast<uint32_t>(n % 100) + static_cast<uint32_t>(n >= 100) * 100;
}

// Without a branch: s is 0..63, and x << 64 is taken as x << 0.
inline uint64_t RotateRight(uint64_t x, uint32_t s) noexcept { return (x >> (s & 63)) | (x << ((64 - s) & 63)); }

// Whether the exception takes n: n >= from and n - residue divisible by
// the modulus, by one multiplication (see PluralsTableException).
inline bool Excepted(const PluralsTableException& e, uint64_t n) noexcept {
  return (n >= e.from) & (RotateRight((n - e.residue) * e.inverse, e.shift & 63) <= e.limit);
}

// The same for a 32-bit n, in 32-bit arithmetic (the modulus is below 2^32).
inline bool Excepted32(const PluralsTableException& e, uint32_t n) noexcept {
  const uint32_t x = (n - static_cast<uint32_t>(e.residue)) * e.inverse32;
  const uint32_t s = e.shift & 31;
  const uint32_t rotated = (x >> s) | (x << ((32 - s) & 31));
  return (n >= e.from) & (rotated <= e.limit32);
}

// The table's form of n, with the exception when it is active. The
// exception costs a predicted branch where there is none.
// (The caller sends counts beyond e.last elsewhere.)
// Counts below 2^32 (nearly all, so the test predicts) take 32-bit
// arithmetic, cheaper than a 64-bit n % 100.
inline int TableForm(const uint8_t* table, const PluralsTableException& e, uint64_t n) noexcept {
  uint32_t form, hit;
  if (n <= 0xFFFFFFFFu) {
    const uint32_t m = static_cast<uint32_t>(n);
    form = table[m % 100 + static_cast<uint32_t>(m >= 100) * 100];
    if (!e.active) return static_cast<int>(form);
    hit = 0u - static_cast<uint32_t>(Excepted32(e, m));
  } else {
    form = table[Index(n)];
    if (!e.active) return static_cast<int>(form);
    hit = 0u - static_cast<uint32_t>(Excepted(e, n));
  }
  // A select, not a branch: whether n is excepted depends on n.
  return static_cast<int>(form ^ ((form ^ e.form) & hit));
}

// The exception for counts n >= from with n % modulus == residue % modulus.
inline PluralsTableException MakeException(uint64_t from, uint64_t modulus, uint64_t residue, uint32_t form) noexcept {
  PluralsTableException e{};
  uint32_t shift = 0;
  uint64_t odd = modulus;
  while ((odd & 1) == 0) odd >>= 1, ++shift;
  uint64_t inverse = odd;  // Newton's iteration: each step doubles the correct low bits
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  e.from = from;
  e.residue = residue % modulus;
  e.inverse = inverse;
  e.limit = UINT64_MAX / modulus;
  e.shift = shift;
  e.form = form;
  e.active = 1;
  e.last = UINT64_MAX;
  e.inverse32 = static_cast<uint32_t>(inverse);  // the inverse mod 2^64 is one mod 2^32 too
  e.limit32 = static_cast<uint32_t>(UINT32_MAX / modulus);
  return e;
}

// Whether the shape alone shows that the forms repeat every 100 counts from
// 100 on: no threshold of n above 100, and every modulus divides 100.
inline bool PeriodicFrom100(const plurals_period::Shape& s) noexcept {
  if (s.overflow || s.cut[s.cuts - 1] > 100) return false;
  for (int i = 0; i < s.moduli; ++i)
    if (100 % s.mod[i].k != 0) return false;
  return true;
}

// The counts below 200 where a piece of the shape starts (bit n of
// `starts`): every cut and every point of every modulus there; the same
// pieces as plurals_period::ForEachPiece finds, without its walk.
inline void PieceStarts(const plurals_period::Shape& s, uint64_t* starts) noexcept {
  for (int i = 0; i < 4; ++i) starts[i] = 0;
  auto set = [starts](uint64_t n) { starts[n >> 6] |= uint64_t{1} << (n & 63); };
  set(0);
  for (int i = 0; i < s.cuts && s.cut[i] < kSize; ++i) set(s.cut[i]);
  for (int i = 0; i < s.moduli; ++i) {
    const plurals_period::Modulus& m = s.mod[i];
    if (m.all) {
      for (uint64_t n = 0; n < kSize; ++n) set(n);
      return;
    }
    for (int j = 0; j < m.points && m.point[j] < kSize; ++j)
      for (uint64_t n = m.point[j]; n < kSize; n += m.k) set(n);
  }
}

// The first start from `from` on, or 200.
inline uint32_t NextStart(const uint64_t* starts, uint32_t from) noexcept {
  for (; from < kSize; from = (from | 63) + 1) {
    const uint64_t bits = starts[from >> 6] >> (from & 63);
    if (bits == 0) continue;
#if defined(__GNUC__)
    from += static_cast<uint32_t>(__builtin_ctzll(bits));
#else
    for (uint64_t b = bits; (b & 1) == 0; b >>= 1) ++from;
#endif
    return from < kSize ? from : kSize;
  }
  return kSize;
}

// Adds to `into` the shape of n -> f(n - 100), for f of shape `s`.
inline void AddShifted(plurals_period::Shape& into, const plurals_period::Shape& s) noexcept {
  for (int i = 0; i < s.cuts; ++i)
    if (s.cut[i] <= plurals_period::kLast - 100) plurals_period::AddCut(into, s.cut[i] + 100);
  for (int i = 0; i < s.moduli; ++i) {
    const plurals_period::Modulus& m = s.mod[i];
    if (m.all) plurals_period::AddPeriod(into, m.k);
    for (int j = 0; j < m.points && !m.all; ++j) plurals_period::AddPoint(into, m.k, (m.point[j] + 100 % m.k) % m.k);
  }
}

// Fills `table` from the selection function `form` (of a 64-bit count) and
// decides whether the table gives its form for every 64-bit count. It does when every n >= 200 has
// the form of n - 100 (then every n >= 100 has that of 100 + n % 100, and
// the first n where that fails is the first count the table gets wrong).
// The shape alone shows it where it can; otherwise the candidates of the
// function's shape merged with that of n -> form(n - 100) decide it.
//
// When that fails at a count X and `exception` is not null, one exception
// is tried: the counts n >= X with n = X modulo M, the function's largest
// modulus not dividing 100 (when 100 divides M, so that the table's form
// is one on them), take X's form (CLDR's n % 1000000 == 0). It is exact
// when those counts have that form and the function with them given the
// table's form repeats every 100 counts from 100 on, decided the same way
// with the exception's shape merged in.
//
// Returns true when exact (with *exception active when it is needed);
// otherwise `*breaks_at` is the first count the table gets wrong (0 when
// the shape has more candidates than `budget`, or a form does not fit in a
// byte). A table exact below 2^32 only (n > 4294967295) is exact there:
// exception->last is 2^32 - 1 then, else 2^64 - 1, and `*breaks_at` says
// where it breaks.
template <typename Form>
bool Build(const plurals_period::Shape& shape, uint64_t budget, Form&& form, uint8_t* table, uint64_t* breaks_at,
           PluralsTableException* exception = nullptr) {
  *breaks_at = 0;
  if (exception) {
    *exception = PluralsTableException{};
    exception->last = UINT64_MAX;
  }
  // One evaluation a piece of the first 200 counts (the function is
  // constant on each), or one a count where the shape does not hold.
  bool fits = true;
  uint64_t starts[4];
  PieceStarts(shape, starts);
  if (shape.overflow) starts[0] = starts[1] = starts[2] = starts[3] = ~uint64_t{0};
  for (uint32_t lo = 0; lo < kSize && fits;) {
    const uint32_t hi = NextStart(starts, lo + 1);
    const int f = form(lo);
    fits = f >= 0 && f <= 255;
    for (uint32_t n = lo; n < hi && fits; ++n) table[n] = static_cast<uint8_t>(f);
    lo = hi;
  }
  if (!fits) return false;
  if (PeriodicFrom100(shape)) return true;
  plurals_period::Shape merged = shape;
  plurals_period::AddCut(merged, kSize);  // the counts checked start a stretch
  AddShifted(merged, shape);
  uint64_t first_wrong = 0;
  const bool decided = plurals_period::ForEachWideWitness(merged, budget, [&](uint64_t n) {
    if (n < kSize || form(n) == form(n - 100)) return true;
    first_wrong = n;
    return false;
  });
  if (!decided) return false;
  if (first_wrong == 0) return true;
  *breaks_at = first_wrong;
  if (!exception) return false;
  uint64_t modulus = 0;
  for (int i = 0; i < shape.moduli && modulus == 0; ++i)
    if (100 % shape.mod[i].k != 0) modulus = shape.mod[i].k;  // the moduli come largest first
  const int f = form(first_wrong);
  // Exact below 2^32 at least, when no exception serves beyond.
  const bool narrow = first_wrong > plurals_period::kLast32;
  auto fallback = [&] {
    if (narrow) exception->last = plurals_period::kLast32;
    return narrow;
  };
  if (modulus == 0 || modulus % 100 != 0 || modulus > 0xFFFFFFFFu || f < 0 || f > 255) return fallback();
  const PluralsTableException e = MakeException(first_wrong, modulus, first_wrong, static_cast<uint32_t>(f));
  plurals_period::Shape excepted = plurals_period::Flat();
  plurals_period::AddCut(excepted, e.from);
  plurals_period::AddPoint(excepted, modulus, e.residue);
  plurals_period::AddPoint(excepted, modulus, e.residue + 1);
  plurals_period::Merge(merged, excepted);
  AddShifted(merged, excepted);
  // The function with the exception's counts given the table's form.
  auto repaired = [&](uint64_t n) { return Excepted(e, n) ? table[Index(n)] : form(n); };
  bool exact = true;
  const bool checked = plurals_period::ForEachWideWitness(merged, budget, [&](uint64_t n) {
    if (Excepted(e, n)) exact = form(n) == f;
    if (exact && n >= kSize) exact = repaired(n) == repaired(n - 100);
    return exact;
  });
  if (!checked || !exact) return fallback();
  *exception = e;
  *breaks_at = 0;
  return true;
}

}  // namespace plurals_table

#endif  // PLURALS_PLURALS_TABLE_H
