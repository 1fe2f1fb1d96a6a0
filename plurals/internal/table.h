// The proof of a 200-byte form table (what reading needs): whether the
// table and its one exception give an expression's or a rule's form for
// every count, and the making of a table that serves. Selection by it is
// table_form.h's. Internal, not installed.
#ifndef PLURALS_INTERNAL_TABLE_H
#define PLURALS_INTERNAL_TABLE_H

#include "namespace.h"

#include <cstdint>
#include <cstring>

#include "period.h"
#include "table_form.h"

namespace plurals_internal {

// The exception for the counts n >= from with n = from (mod modulus),
// which take `form` (its residue is from's: Build makes no other).
inline void MakeException(Table& t, uint64_t from, uint64_t modulus, uint32_t form) noexcept {
  uint32_t shift = 0;
  uint64_t odd = modulus;
  while ((odd & 1) == 0) odd >>= 1, ++shift;
  uint64_t inverse = odd;  // Newton's iteration: each step doubles the correct low bits
  for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
  t.from = from;
  t.inverse = inverse;
  t.limit = UINT64_MAX / modulus;
  t.shift = static_cast<uint8_t>(shift);
  t.form = static_cast<uint8_t>(form);
  t.active = 1;
  t.last = UINT64_MAX;
  t.inverse32 = static_cast<uint32_t>(inverse);  // the inverse mod 2^64 is one mod 2^32 too
}

// No exception, the table serving every count (its bytes are Build's to fill).
inline void ClearException(Table& t) noexcept {
  t.from = t.inverse = t.limit = 0;
  t.shift = t.form = t.active = 0;
  t.inverse32 = 0;
  t.last = UINT64_MAX;
}

// Makes a built table serve: the words selection reads first, the
// exception's form after the table, and where the forms stop changing
// (the least k such that entries k..199 are one form, when k + 1 <
// kMini) the mini table, the first k + 1 forms and the exception's after
// them (an excepted n is at least 200, beyond k). The exception's first
// count below 2^32 is the smallest n >= from with n = from (mod M); M,
// below 2^32, is UINT64_MAX / limit. False for an exception that no test
// in 32 bits serves (none that Build makes): then the table must not serve.
inline bool Seal(Table& t) noexcept {
  t.plain_below = t.mini_below = t.excepted_below = 0;
  t.from32 = t.limit32 = 0;
  t.factor = t.bound = 0;
  const uint64_t modulus = t.active && t.limit != 0 ? UINT64_MAX / t.limit : 0;
  if (t.active && (modulus == 0 || modulus > 0xFFFFFFFFu)) return false;
  // A tail below kMini - 1 needs entries kMini - 2..199 to be one form (one
  // memcmp of the table against itself shifted by one), then the least k.
  constexpr int kLow = kMini - 2;
  int k = kNoTail;
  if (std::memcmp(t.table + kLow, t.table + kLow + 1, kSize - 1 - kLow) == 0) {
    k = kLow;
    while (k > 0 && t.table[k - 1] == t.table[kSize - 1]) --k;
  }
  t.tail = static_cast<uint8_t>(k);
  for (int i = 0; i <= kMini; ++i) t.mini[i] = 0;
  t.table[kSize] = t.form;
  if (!t.active || t.from > 0xFFFFFFFFu) {
    t.plain_below = uint64_t{1} << 32;
    return true;
  }
  // Every excepted count below 2^32: from32, from32 + M, ... (from is one).
  t.from32 = static_cast<uint32_t>(t.from);
  t.limit32 = static_cast<uint32_t>((0xFFFFFFFFu - t.from32) / modulus);
  // The product test needs M not a power of 2 (e is 0 for one).
  t.factor = UINT64_MAX / modulus + 1;
  const uint64_t e = t.factor * modulus;  // mod 2^64
  t.bound = static_cast<uint64_t>(t.limit32) * e;
  if (t.tail != kNoTail && e != 0) {
    for (int i = 0; i <= t.tail; ++i) t.mini[i] = t.table[i];
    t.mini[t.tail + 1] = t.form;
    t.mini_below = uint64_t{1} << 32;
  } else {
    t.excepted_below = uint64_t{1} << 32;
  }
  return true;
}

// Whether the shape alone shows that the forms repeat every 100 counts from
// 100 on: no threshold of n above 100, and every modulus divides 100.
inline bool PeriodicFrom100(const plurals_internal::Shape& s) noexcept {
  if (s.overflow || s.cut[s.cuts - 1] > 100) return false;
  for (int i = 0; i < s.moduli; ++i)
    if (100 % s.mod[i].k != 0) return false;
  return true;
}

// The counts below 200 where a piece of the shape starts (bit n of
// `starts`): every cut and every point of every modulus there; the same
// pieces as plurals_internal::ForEachPiece finds, without its walk.
inline void PieceStarts(const plurals_internal::Shape& s, uint64_t* starts) noexcept {
  for (int i = 0; i < 4; ++i) starts[i] = 0;
  auto set = [starts](uint64_t n) { starts[n >> 6] |= uint64_t{1} << (n & 63); };
  set(0);
  for (int i = 0; i < s.cuts && s.cut[i] < kSize; ++i) set(s.cut[i]);
  for (int i = 0; i < s.moduli; ++i) {
    const plurals_internal::Modulus& m = s.mod[i];
    if (m.all) {
      for (uint64_t n = 0; n < kSize; ++n) set(n);
      return;
    }
    for (int j = 0; j < m.points && m.point[j] < kSize; ++j)
      for (uint64_t n = m.point[j]; n < kSize; n += m.k) set(n);
  }
}

// The first bit of `set` at `from` or after that is below `end`, or `end`.
inline uint32_t NextBit(const uint64_t* set, uint32_t from, uint32_t end) noexcept {
  for (; from < end; from = (from | 63) + 1) {
    const uint64_t bits = set[from >> 6] >> (from & 63);
    if (bits == 0) continue;
#if defined(__GNUC__)
    from += static_cast<uint32_t>(__builtin_ctzll(bits));
#else
    for (uint64_t b = bits; (b & 1) == 0; b >>= 1) ++from;
#endif
    return from < end ? from : end;
  }
  return end;
}

// Adds to `into` the shape of n -> f(n - 100), for f of shape `s`.
inline void AddShifted(plurals_internal::Shape& into, const plurals_internal::Shape& s) noexcept {
  for (int i = 0; i < s.cuts; ++i)
    if (s.cut[i] <= plurals_internal::kLast - 100) plurals_internal::AddCut(into, s.cut[i] + 100);
  for (int i = 0; i < s.moduli; ++i) {
    const plurals_internal::Modulus& m = s.mod[i];
    if (m.all) plurals_internal::AddPeriod(into, m.k);
    for (int j = 0; j < m.points && !m.all; ++j) plurals_internal::AddPoint(into, m.k, (m.point[j] + 100 % m.k) % m.k);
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
// Returns true when exact (with t's exception active when it is needed);
// otherwise `*breaks_at` is the first count the table gets wrong (0 when
// the shape has more candidates than `budget`, or a form does not fit in a
// byte). A table exact below 2^32 only (n > 4294967295) is exact there:
// t->last is 2^32 - 1 then, else 2^64 - 1, and `*breaks_at` says where it
// breaks. `with_exception` false: no exception is tried.
template <typename Form>
bool Build(const plurals_internal::Shape& shape, uint64_t budget, Form&& form, Table* t, uint64_t* breaks_at,
           bool with_exception = true) {
  *breaks_at = 0;
  ClearException(*t);
  uint8_t* table = t->table;
  // One evaluation a piece of the first 200 counts (the function is
  // constant on each), or one a count where the shape does not hold.
  bool fits = true;
  uint64_t starts[4];
  PieceStarts(shape, starts);
  if (shape.overflow) starts[0] = starts[1] = starts[2] = starts[3] = ~uint64_t{0};
  for (uint32_t lo = 0; lo < kSize && fits;) {
    const uint32_t hi = NextBit(starts, lo + 1, kSize);
    const int f = form(lo);
    fits = f >= 0 && f <= 255;
    for (uint32_t n = lo; n < hi && fits; ++n) table[n] = static_cast<uint8_t>(f);
    lo = hi;
  }
  if (!fits) return false;
  if (PeriodicFrom100(shape)) return true;
  plurals_internal::Shape merged = shape;
  plurals_internal::AddCut(merged, kSize);  // the counts checked start a stretch
  AddShifted(merged, shape);
  uint64_t first_wrong = 0;
  const bool decided = plurals_internal::ForEachWideWitness(merged, budget, [&](uint64_t n) {
    if (n < kSize || form(n) == form(n - 100)) return true;
    first_wrong = n;
    return false;
  });
  if (!decided) return false;
  if (first_wrong == 0) return true;
  *breaks_at = first_wrong;
  if (!with_exception) return false;
  uint64_t modulus = 0;
  for (int i = 0; i < shape.moduli && modulus == 0; ++i)
    if (100 % shape.mod[i].k != 0) modulus = shape.mod[i].k;  // the moduli come largest first
  const int f = form(first_wrong);
  // Exact below 2^32 at least, when no exception serves beyond.
  const bool narrow = first_wrong > plurals_internal::kLast32;
  auto fallback = [&] {
    if (narrow) t->last = plurals_internal::kLast32;
    return narrow;
  };
  if (modulus == 0 || modulus % 100 != 0 || modulus > 0xFFFFFFFFu || f < 0 || f > 255) return fallback();
  Table e;  // only its exception is made and read
  MakeException(e, first_wrong, modulus, static_cast<uint32_t>(f));
  const uint64_t residue = first_wrong % modulus;
  plurals_internal::Shape excepted = plurals_internal::Flat();
  plurals_internal::AddCut(excepted, e.from);
  plurals_internal::AddPoint(excepted, modulus, residue);
  plurals_internal::AddPoint(excepted, modulus, residue + 1);
  plurals_internal::Merge(merged, excepted);
  AddShifted(merged, excepted);
  // The function with the exception's counts given the table's form.
  auto repaired = [&](uint64_t n) { return Excepted(e, n) ? table[Index(n)] : form(n); };
  bool exact = true;
  const bool checked = plurals_internal::ForEachWideWitness(merged, budget, [&](uint64_t n) {
    if (Excepted(e, n)) exact = form(n) == f;
    if (exact && n >= kSize) exact = repaired(n) == repaired(n - 100);
    return exact;
  });
  if (!checked || !exact) return fallback();
  t->from = e.from;
  t->inverse = e.inverse;
  t->limit = e.limit;
  t->shift = e.shift;
  t->form = e.form;
  t->active = 1;
  t->last = UINT64_MAX;
  t->inverse32 = e.inverse32;
  *breaks_at = 0;
  return true;
}

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_TABLE_H
