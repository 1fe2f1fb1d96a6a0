// Selection written the plain way, for the fuzz targets to hold the engine
// against: the zero rule, then each range in order, then the catch-all form.
#ifndef PLURALS_TESTS_ORACLES_REFERENCE_SELECTION_H
#define PLURALS_TESTS_ORACLES_REFERENCE_SELECTION_H

#include <cstdint>

#include <plurals/plurals.h>

inline int ReferenceGetForm(const Plurals& p, uint32_t n) {
  if (n == 0 && static_cast<uint32_t>(p.zero_form) <= p.count) return p.zero_form;
  for (uint32_t i = 0; i < p.count && i < 3; ++i) {
    const PluralsForm& f = p.form[i];
    const uint32_t b = f.modulo == 0 ? n : n % static_cast<uint32_t>(f.modulo);
    const bool teen = n % 100 >= 10 && n % 100 <= 19;
    if (f.skip_teens != 0 && teen) continue;
    const uint32_t start = static_cast<uint32_t>(f.start);
    const uint32_t finish = static_cast<uint32_t>(f.finish);
    if (start <= finish ? start <= b && b <= finish : b >= start || b <= finish)
      return static_cast<int>(i);
  }
  return static_cast<int>(p.count);
}

#endif  // PLURALS_TESTS_ORACLES_REFERENCE_SELECTION_H
