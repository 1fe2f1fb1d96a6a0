// Counts where selection can go wrong, and records built by hand: shared
// by the tests.
#ifndef PLURALS_TESTS_COUNTS_H
#define PLURALS_TESTS_COUNTS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include <plurals/plurals.h>

// 0..upto, and `around` counts on each side of 10^6 and of 2^31, and the
// top `around` + 1 counts of the 32-bit range.
inline std::vector<uint32_t> EdgeCounts(uint32_t upto, uint32_t around) {
  std::vector<uint32_t> n;
  for (uint32_t i = 0; i <= upto; ++i) n.push_back(i);
  for (uint32_t d = 0; d <= 2 * around; ++d) {
    n.push_back(1000000u - around + d);
    n.push_back(2147483648u - around + d);
  }
  for (uint32_t d = 0; d <= around; ++d) n.push_back(4294967295u - d);
  return n;
}

// A record with the given count, zero form and leading entries.
inline Plurals Record(uint32_t count, int32_t zero_form, std::vector<PluralsForm> forms) {
  Plurals p{};
  p.count = count;
  p.zero_form = zero_form;
  for (std::size_t i = 0; i < forms.size(); ++i) p.form[i] = forms[i];
  return p;
}

#endif  // PLURALS_TESTS_COUNTS_H
