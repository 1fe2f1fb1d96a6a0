// Which counts decide a selection function over all of 0..2^32-1, and
// when they decide it over all of 0..2^64-1 too. Internal, not installed.
//
// A rule record compares n itself only with constants (its ranges without
// modulo, and n = 0), and otherwise looks at n mod m for its moduli m and
// at n mod 100 for the teen flag. Between two neighbouring thresholds it
// compares n with (the cuts), every such comparison has one outcome, so the
// form is periodic there with period L = lcm of the moduli (and 100). The
// first min(length, L) counts of each stretch therefore take every form the
// stretch can take, and two functions of this kind agree everywhere when
// they agree on those counts of their merged cuts and common period.
//
// The witnesses are all below 2^32. They decide a function over every
// 64-bit count too when nothing it compares n with lies at 2^32 or above,
// no modulus is 2^32 or more (`beyond` is false), and the last stretch is
// at least one period long below 2^32: from its start on, the function
// repeats with its period up to 2^64 - 1, and the first period was checked.
#ifndef PLURALS_PLURALS_PERIOD_H
#define PLURALS_PLURALS_PERIOD_H

#include <cstdint>

#include "plurals.h"

namespace plurals_period {

constexpr uint64_t kAll = uint64_t{1} << 32;  // one past the largest count

// Cuts sorted and distinct, cut[0] == 0; `period` is capped at 2^32 (a
// stretch is then checked whole). `overflow` says more cuts were asked for
// than fit: nothing can be decided then. `beyond` says a cut at 2^32 or
// above, or a modulus of 2^32 or more, was asked for: the witnesses decide
// the function below 2^32 only.
struct Shape {
  static constexpr int kMaxCuts = 64;
  uint32_t cut[kMaxCuts];
  int cuts;
  uint64_t period;
  bool overflow;
  bool beyond;
};

inline Shape Flat() noexcept {
  Shape s{};
  s.cut[0] = 0;
  s.cuts = 1;
  s.period = 1;
  return s;
}

// Adds a threshold: the function may change where n reaches `at`.
inline void AddCut(Shape& s, uint64_t at) noexcept {
  if (at >= kAll) {
    s.beyond = true;
    return;
  }
  const uint32_t c = static_cast<uint32_t>(at);
  int i = 0;
  while (i < s.cuts && s.cut[i] < c) ++i;
  if (i < s.cuts && s.cut[i] == c) return;
  if (s.cuts == Shape::kMaxCuts) {
    s.overflow = true;
    return;
  }
  for (int k = s.cuts; k > i; --k) s.cut[k] = s.cut[k - 1];
  s.cut[i] = c;
  ++s.cuts;
}

inline uint64_t Gcd(uint64_t a, uint64_t b) noexcept {
  while (b != 0) {
    const uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// The function also depends on n mod m (m > 0).
inline void AddPeriod(Shape& s, uint64_t m) noexcept {
  if (m >= kAll) s.beyond = true;
  if (m == 0 || s.period >= kAll) return;
  if (m >= kAll) {
    s.period = kAll;
    return;
  }
  const uint64_t l = s.period / Gcd(s.period, m) * m;  // both below 2^32: no overflow
  s.period = l < kAll ? l : kAll;
}

inline void Merge(Shape& into, const Shape& other) noexcept {
  for (int i = 0; i < other.cuts; ++i) AddCut(into, other.cut[i]);
  AddPeriod(into, other.period);
  into.overflow = into.overflow || other.overflow;
  into.beyond = into.beyond || other.beyond;
}

// The shape of PluralsGetForm on `p`: cuts at 0 and 1 (the zero rule), at
// the start and one past the finish of every range without modulo (wrapped
// or not), and the period of every modulo and of the teen flag. Beyond
// 2^32 - 1 a record reads as plurals_select::FormWide does: a range without
// modulo that reaches 2^32 - 1 goes on, so there is no cut at 2^32.
inline Shape OfRecord(const Plurals& p) noexcept {
  Shape s = Flat();
  AddCut(s, 1);
  for (uint32_t i = 0; i < p.count && i < 3; ++i) {
    const PluralsForm& f = p.form[i];
    if (f.modulo == 0) {
      AddCut(s, static_cast<uint32_t>(f.start));
      const uint32_t finish = static_cast<uint32_t>(f.finish);
      if (finish != 0xFFFFFFFFu) AddCut(s, uint64_t{finish} + 1);
    } else {
      AddPeriod(s, static_cast<uint32_t>(f.modulo));
    }
    if (f.skip_teens != 0) AddPeriod(s, 100);
  }
  return s;
}

// How many counts decide a function of this shape.
inline uint64_t WitnessCount(const Shape& s) noexcept {
  uint64_t total = 0;
  for (int i = 0; i < s.cuts; ++i) {
    const uint64_t end = i + 1 < s.cuts ? s.cut[i + 1] : kAll;
    const uint64_t length = end - s.cut[i];
    total += length < s.period ? length : s.period;
  }
  return total;
}

// Whether the witnesses decide a function of this shape over every 64-bit
// count (see above).
inline bool CoversWide(const Shape& s) noexcept {
  return !s.overflow && !s.beyond && s.period < kAll && kAll - s.cut[s.cuts - 1] >= s.period;
}

// Calls visit(n) for every count that decides the shape, in increasing
// order, while it returns true. Returns false when the shape overflowed or
// needs more than `budget` counts (nothing is visited then), else true.
template <typename Visit>
inline bool ForEachWitness(const Shape& s, uint64_t budget, Visit&& visit) {
  if (s.overflow || WitnessCount(s) > budget) return false;
  for (int i = 0; i < s.cuts; ++i) {
    const uint64_t end = i + 1 < s.cuts ? s.cut[i + 1] : kAll;
    const uint64_t length = end - s.cut[i];
    const uint64_t stop = s.cut[i] + (length < s.period ? length : s.period);
    for (uint64_t n = s.cut[i]; n < stop; ++n)
      if (!visit(static_cast<uint32_t>(n))) return true;
  }
  return true;
}

// The same over every 64-bit count: the last stretch runs to 2^64 - 1, so
// a whole period of it is visited, past 2^32 where it is short below.
// Returns false (nothing visited) when the shape overflowed, reaches
// beyond 2^32 (`beyond`), has a period of 2^32 or more, or needs more than
// `budget` counts; else true.
template <typename Visit>
inline bool ForEachWideWitness(const Shape& s, uint64_t budget, Visit&& visit) {
  if (s.overflow || s.beyond || s.period >= kAll) return false;
  uint64_t total = 0;
  for (int i = 0; i < s.cuts; ++i) {
    const uint64_t length = i + 1 < s.cuts ? s.cut[i + 1] - uint64_t{s.cut[i]} : s.period;
    total += length < s.period ? length : s.period;
  }
  if (total > budget) return false;
  for (int i = 0; i < s.cuts; ++i) {
    const uint64_t length = i + 1 < s.cuts ? s.cut[i + 1] - uint64_t{s.cut[i]} : s.period;
    const uint64_t stop = s.cut[i] + (length < s.period ? length : s.period);
    for (uint64_t n = s.cut[i]; n < stop; ++n)
      if (!visit(n)) return true;
  }
  return true;
}

}  // namespace plurals_period

#endif  // PLURALS_PLURALS_PERIOD_H
