// How the counts split between two rules: the proof's stretches and period
// counted out, for moving translations from one rule to another.
#include <cstdint>

#include "internal/expression.h"
#include "internal/period.h"
#include "internal/proof.h"
#include "internal/record.h"
#include "internal/run.h"
#include "plurals_gettext.h"

int PluralsGettextOverlap(const PluralsGettext* a, const PluralsGettext* b, uint64_t* overlap,
                          size_t entries) noexcept {
  const uint64_t fa = a->nplurals, fb = b->nplurals;
  if (entries < fa * fb) return -1;
  for (size_t i = 0; i < fa * fb; ++i) overlap[i] = 0;
  plurals_internal::Shape shape = plurals_internal::ShapeOf(*a);
  plurals_internal::Merge(shape, plurals_internal::ShapeOf(*b));
  auto add = [&](uint64_t n, uint64_t times) {
    overlap[static_cast<uint64_t>(PluralsGettextForm(a, n)) * fb + static_cast<uint64_t>(PluralsGettextForm(b, n))] +=
        times;
    return true;
  };
  // Both rules are constant on each piece of the merged shape, and past the
  // last cut they repeat with its period L. So the pieces of 0..last cut + L
  // count every count up to 2^32 (where every pair of forms that occurs at
  // all occurs): a count y of the last stretch stands for y, y + L, ...
  constexpr uint64_t kEnd = plurals_internal::kLast32;
  const uint64_t last_cut = shape.cut[shape.cuts - 1];
  const uint64_t period = shape.period;
  const bool periodic = period != UINT64_MAX && last_cut <= kEnd && period <= kEnd - last_cut;
  const uint64_t upto = periodic ? last_cut + period - 1 : kEnd;
  auto piece = [&](uint64_t lo, uint64_t hi) {
    if (hi > upto) hi = upto;
    if (lo > hi) return false;
    const uint64_t size = hi - lo + 1;
    if (!periodic || lo < last_cut) return add(lo, size);
    // Each y in lo..hi stands for (kEnd - y) / L + 1 counts: q + 1 or q + 2.
    const uint64_t q = (kEnd - hi) / period;
    uint64_t more = 0;
    if (kEnd - lo >= (q + 1) * period) {
      const uint64_t top = kEnd - (q + 1) * period;  // the y that stand for q + 2
      more = (top < hi ? top : hi) - lo + 1;
    }
    return add(lo, size * (q + 1) + more);
  };
  const bool covered = plurals_internal::FactsOf(*a).covered && plurals_internal::FactsOf(*b).covered;
  const bool proven = covered && !shape.overflow &&
                      plurals_internal::ForEachPiece(shape, upto, plurals_internal::kBudget, piece);
  if (proven) return 1;
  for (size_t i = 0; i < fa * fb; ++i) overlap[i] = 0;
  plurals_internal::ForEachSample(shape, [&](uint64_t n) { return add(n, 1); });
  return 0;
}
