// How the counts split between two rules: the proof's stretches and period
// counted out, for moving translations from one rule to another.
#include <cstdint>

#include "internal/expression.h"
#include "internal/period.h"
#include "plurals_gettext.h"

int PluralsGettextOverlap(const PluralsGettext* a, const PluralsGettext* b, uint64_t* overlap,
                          size_t entries) noexcept {
  const uint64_t fa = a->nplurals, fb = b->nplurals;
  if (entries < fa * fb) return -1;
  for (size_t i = 0; i < fa * fb; ++i) overlap[i] = 0;
  plurals_period::Shape shape = plurals_expression::ShapeOf(*a);
  plurals_period::Merge(shape, plurals_expression::ShapeOf(*b));
  // A witness n of stretch [cut, end) stands for n, n + period, ... below
  // end: every count of the stretch is one of them, exactly once.
  int stretch = 0;
  auto weight = [&shape, &stretch](uint32_t n) -> uint64_t {
    while (stretch + 1 < shape.cuts && shape.cut[stretch + 1] <= n) ++stretch;
    const uint64_t end = stretch + 1 < shape.cuts ? shape.cut[stretch + 1] : plurals_period::kAll;
    return (end - 1 - n) / shape.period + 1;
  };
  auto add = [&](uint32_t n, uint64_t times) {
    overlap[static_cast<uint64_t>(PluralsGettextForm(a, n)) * fb + static_cast<uint64_t>(PluralsGettextForm(b, n))] +=
        times;
    return true;
  };
  const bool proven = a->covered && b->covered &&
                      plurals_period::ForEachWitness(shape, plurals_expression::kWitnessBudget,
                                                     [&](uint32_t n) { return add(n, weight(n)); });
  if (proven) return 1;
  for (size_t i = 0; i < fa * fb; ++i) overlap[i] = 0;
  plurals_expression::ForEachSample(shape, [&](uint32_t n) { return add(n, 1); });
  return 0;
}
