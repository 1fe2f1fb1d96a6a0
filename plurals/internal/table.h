// The 200-byte form table behind compiled selectors, its index and its
// proof. Internal, not installed.
#ifndef PLURALS_PLURALS_TABLE_H
#define PLURALS_PLURALS_TABLE_H

#include <cstdint>

#include "period.h"

namespace plurals_table {

constexpr int kSize = 200;

// n itself below 100, else 100 + n % 100; the comparison becomes a flag
// and a multiply, never a branch (which mispredicts on a real mix of
// counts).
inline uint32_t Index(uint32_t n) noexcept {
  return n % 100 + static_cast<uint32_t>(n >= 100) * 100;
}

inline uint32_t Index(uint64_t n) noexcept {
  return static_cast<uint32_t>(n % 100) + static_cast<uint32_t>(n >= 100) * 100;
}

// Whether a table exact below 2^32 for a function of `shape` is exact for
// every 64-bit count: the function and the table both repeat from the last
// cut on, with their common period, which the witnesses covered.
inline bool ExactWide(const plurals_period::Shape& shape) noexcept {
  plurals_period::Shape merged = shape;
  plurals_period::AddCut(merged, 100);
  plurals_period::AddPeriod(merged, 100);
  return plurals_period::CoversWide(merged);
}

// Fills `table` from the selection function `form` and decides whether the
// table gives its form for every count: it does when every n >= 100 has
// the form of 100 + n % 100, and on the counts of `shape` (the function's
// own) merged with the table's (a cut at 100, the period 100), both show
// every behaviour they have. Returns true when exact; otherwise
// `*breaks_at` is the first count it gets wrong (0 when the shape needs
// more counts than `budget`, or a form does not fit in a byte).
template <typename Form>
bool Build(const plurals_period::Shape& shape, uint64_t budget, Form&& form, uint8_t* table,
           uint64_t* breaks_at) {
  *breaks_at = 0;
  for (uint32_t n = 0; n < kSize; ++n) {
    const int f = form(n);
    if (f < 0 || f > 255) return false;
    table[n] = static_cast<uint8_t>(f);
  }
  plurals_period::Shape merged = shape;
  plurals_period::AddCut(merged, 100);
  plurals_period::AddPeriod(merged, 100);
  bool exact = true;
  const bool decided = plurals_period::ForEachWitness(merged, budget, [&](uint32_t n) {
    if (n < kSize) return true;
    if (form(n) == table[Index(n)]) return true;
    exact = false;
    *breaks_at = n;
    return false;
  });
  return decided && exact;
}

}  // namespace plurals_table

#endif  // PLURALS_PLURALS_TABLE_H
