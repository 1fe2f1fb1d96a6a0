// How the counts split between two rules: the proof's stretches and period
// counted out, for moving translations from one rule to another.
#include <cstdint>

#include "internal/expression.h"
#include "internal/period.h"
#include "internal/run.h"
#include "plurals_gettext.h"

int PluralsGettextOverlap(const PluralsGettext* a, const PluralsGettext* b, uint64_t* overlap,
                          size_t entries) noexcept {
  const uint64_t fa = a->nplurals, fb = b->nplurals;
  if (entries < fa * fb) return -1;
  for (size_t i = 0; i < fa * fb; ++i) overlap[i] = 0;
  plurals_period::Shape shape = plurals_expression::ShapeOf(*a);
  plurals_period::Merge(shape, plurals_expression::ShapeOf(*b));
  // A witness n of stretch [cut, end) stands for n, n + period, ... below
  // end: every count of the stretch is one of them, exactly once. The last
  // stretch repeats its period for ever; it is counted up to 2^32, where
  // every pair of forms that occurs at all occurs.
  int stretch = 0;
  bool inside = true;
  auto weight = [&](uint64_t n) -> uint64_t {
    while (stretch + 1 < shape.cuts && shape.cut[stretch + 1] <= n) ++stretch;
    const uint64_t end = stretch + 1 < shape.cuts ? shape.cut[stretch + 1] : plurals_period::kAll;
    if (n >= end) {
      inside = false;
      return 0;
    }
    return (end - 1 - n) / shape.period + 1;
  };
  auto add = [&](uint64_t n, uint64_t times) {
    overlap[static_cast<uint64_t>(PluralsGettextForm(a, n)) * fb + static_cast<uint64_t>(PluralsGettextForm(b, n))] +=
        times;
    return true;
  };
  const bool proven = a->covered && b->covered &&
                      plurals_period::ForEachWideWitness(shape, plurals_expression::kWitnessBudget,
                                                         [&](uint64_t n) { return add(n, weight(n)); }) &&
                      inside;
  if (proven) return 1;
  for (size_t i = 0; i < fa * fb; ++i) overlap[i] = 0;
  plurals_expression::ForEachSample(shape, [&](uint64_t n) { return add(n, 1); });
  return 0;
}
