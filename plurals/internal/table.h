// The 200-byte form table behind compiled selectors, its index, its one
// exception test and its proof. Internal, not installed.
#ifndef PLURALS_PLURALS_TABLE_H
#define PLURALS_PLURALS_TABLE_H

#include <cstdint>

#include "plurals_gettext.h"
#include "period.h"

// For the one test that goes the same way on nearly every call: its likely
// side falls through, so that the common path takes no jump.
#if defined(__GNUC__)
#define PLURALS_TABLE_LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define PLURALS_TABLE_LIKELY(x) (x)
#endif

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

// The table's form of n, with the exception when it is active: any
// 64-bit count up to e.last, in 32-bit arithmetic below 2^32. The
// selectors serve counts below 2^32 by PlainForm and ExceptedForm; this
// serves the others.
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

// What a selector reads first for a count below 2^32 (nearly every call):
// one word that folds "served by the table alone" into one comparison with
// n (2^32, else 0), and the exception's test folded to one comparison too
// (see FastExcepted). `representable` is false for an exception that no
// test in 32 bits serves (none that Build makes: its modulus is below
// 2^32 and its form a byte).
struct Fast {
  bool representable;
  uint64_t table_below;   // 2^32: the table alone below 2^32; 0: with the exception
  uint32_t except_from;   // the exception's first count below 2^32,
  uint32_t except_limit;  // and (2^32 - 1 - except_from) / modulus
};

// Whether the exception takes a 32-bit n, by one comparison: with
// d = n - from (mod 2^32) and M = 2^shift times an odd q, d * inverse
// rotated right by shift is d / M when M divides d, and above
// (2^32 - 1) / M when it does not (the standard divisibility test: low
// bits that an odd multiplier leaves set land on top, and multiplying by
// q's inverse maps the multiples of q onto 0..(2^(32 - shift) - 1) / q and
// every other value above); d / M is at most limit exactly when
// d <= 2^32 - 1 - from, that is when n >= from (for n < from, d wraps to
// 2^32 - (from - n), above that bound). So n >= from and n = from (mod M)
// in one test.
inline bool FastExcepted(uint32_t n, uint32_t from, uint32_t inverse, uint32_t shift, uint32_t limit) noexcept {
  const uint32_t x = (n - from) * inverse;
  const uint32_t s = shift & 31u;
  return ((x >> s) | (x << ((32 - s) & 31u))) <= limit;
}

// The table alone, for a 32-bit n.
inline int PlainForm(const uint8_t* table, uint32_t n) noexcept {
  return table[n % 100 + static_cast<uint32_t>(n >= 100) * 100];
}

// The table with the exception, for a 32-bit n: `table` holds the
// exception's form at 200, right after the table, and an excepted n reads
// it there. One select of the index (not a branch: whether n is excepted
// depends on n), then the one load.
inline int ExceptedForm(const uint8_t* table, uint32_t n, uint32_t from, uint32_t inverse, uint32_t shift,
                        uint32_t limit) noexcept {
  const uint32_t index = n % 100 + static_cast<uint32_t>(n >= 100) * 100;
  return table[FastExcepted(n, from, inverse, shift, limit) ? kSize : index];
}

// Where the table's forms stop changing, for the exception's shortest
// path: the least k such that entries k..199 are all one form (then every
// n >= k has it, excepted counts aside), when k + 1 < kMini; else kNoTail.
// CLDR's million rules have k = 2 (French, Spanish): their form is then
// mini[min(n, k) + excepted], with mini holding the table's first k + 1
// forms and the exception's after them (an excepted n is at least 200,
// beyond k), and no n % 100 at all.
constexpr int kMini = 7;
constexpr uint8_t kNoTail = 0xFF;
inline uint8_t MiniTail(const uint8_t* table) noexcept {
  int k = kSize - 1;
  while (k > 0 && table[k - 1] == table[kSize - 1]) --k;
  return k + 1 < kMini ? static_cast<uint8_t>(k) : kNoTail;
}

// The mini table for `tail` (MiniTail, not kNoTail).
inline void FillMini(uint8_t* mini, const uint8_t* table, uint8_t tail, uint8_t except_form) noexcept {
  for (int i = 0; i < kMini; ++i) mini[i] = 0;
  for (int i = 0; i <= tail; ++i) mini[i] = table[i];
  mini[tail + 1] = except_form;
}

// ExceptedForm by the mini table.
inline int MiniForm(const uint8_t* mini, uint32_t n, uint32_t tail, uint32_t from, uint32_t inverse, uint32_t shift,
                    uint32_t limit) noexcept {
  const uint32_t index = (n < tail ? n : tail) + static_cast<uint32_t>(FastExcepted(n, from, inverse, shift, limit));
  return mini[index];
}

// The fast words for a table with exception `e` that serves every count
// below 2^32. The exception's first count below 2^32 (none: the table
// alone there) is the smallest n >= e.from with n = e.residue (mod M);
// M, below 2^32, is UINT64_MAX / e.limit (for UINT64_MAX = qM + r with
// r < M < 2^32 < q, UINT64_MAX / q is M).
inline Fast FastOf(const PluralsTableException& e) noexcept {
  Fast f{};
  f.representable = true;
  f.table_below = uint64_t{1} << 32;
  if (!e.active || e.from > 0xFFFFFFFFu) return f;
  const uint64_t modulus = e.limit != 0 ? UINT64_MAX / e.limit : 0;
  if (modulus == 0 || modulus > 0xFFFFFFFFu || e.form > 255 || e.inverse32 != static_cast<uint32_t>(e.inverse)) {
    f.representable = false;
    f.table_below = 0;
    return f;
  }
  const uint64_t first = e.from + (e.residue % modulus + modulus - e.from % modulus) % modulus;
  if (first > 0xFFFFFFFFu) return f;
  f.table_below = 0;
  f.except_from = static_cast<uint32_t>(first);
  f.except_limit = static_cast<uint32_t>((0xFFFFFFFFu - first) / modulus);
  return f;
}

// The exception as a gettext record keeps it, with the fast word first and
// the test for 32-bit counts beside the 64-bit one, in 56 bytes (the
// record keeps the exception's form after its table too, for
// ExceptedForm). Its residue is `from`'s: Keep refuses any other.
struct Exception {
  uint64_t table_below;  // Fast's
  uint64_t from;
  uint64_t inverse;
  uint64_t limit;
  uint64_t last;
  uint32_t except_from;  // Fast's
  uint32_t except_limit;
  uint32_t inverse32;
  uint8_t shift;
  uint8_t form;
  uint8_t active;
  uint8_t tail;  // MiniTail of the table
};

// A table's form of a count beyond 2^32, from a kept exception: n - from
// stands for n - residue, as they agree modulo M where n >= from.
inline int WideTableForm(const uint8_t* table, const Exception& e, uint64_t n) noexcept {
  const uint32_t form = table[Index(n)];
  if (!e.active) return static_cast<int>(form);
  const uint64_t x = (n - e.from) * e.inverse;
  const uint32_t hit = 0u - static_cast<uint32_t>((n >= e.from) & (RotateRight(x, e.shift & 63) <= e.limit));
  return static_cast<int>(form ^ ((form ^ e.form) & hit));
}

// `e` kept with its fast words for `table`, when they represent it (else
// false, and the table must not serve).
inline bool Keep(Exception* kept, const PluralsTableException& e, const uint8_t* table) noexcept {
  const Fast f = FastOf(e);
  *kept = Exception{};
  if (!f.representable) return false;
  if (e.active && e.from % (UINT64_MAX / e.limit) != e.residue) return false;
  kept->table_below = f.table_below;
  kept->from = e.from;
  kept->inverse = e.inverse;
  kept->limit = e.limit;
  kept->last = e.last;
  kept->except_from = f.except_from;
  kept->except_limit = f.except_limit;
  kept->inverse32 = e.inverse32;
  kept->shift = static_cast<uint8_t>(e.shift);
  kept->form = static_cast<uint8_t>(e.form);
  kept->active = static_cast<uint8_t>(e.active != 0);
  kept->tail = MiniTail(table);
  return true;
}

// The PluralsTableException that `kept` came from.
inline PluralsTableException Public(const Exception& kept) noexcept {
  PluralsTableException e{};
  e.from = kept.from;
  e.inverse = kept.inverse;
  e.limit = kept.limit;
  e.last = kept.last;
  e.shift = kept.shift;
  e.form = kept.form;
  e.active = kept.active;
  e.inverse32 = kept.inverse32;
  if (kept.active) {
    const uint64_t modulus = UINT64_MAX / kept.limit;
    e.residue = kept.from % modulus;
    e.limit32 = static_cast<uint32_t>(UINT32_MAX / modulus);
  }
  return e;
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
