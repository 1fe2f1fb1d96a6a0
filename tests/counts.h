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

// Counts of 2^32 and above, where a 32-bit count would have wrapped:
// `around` counts on each side of 2^32, 2^33, 5 * 10^9, 10^12 and 2^63, and
// the top `around` + 1 counts of the 64-bit range.
inline std::vector<uint64_t> WideCounts(uint64_t around) {
  std::vector<uint64_t> n;
  const uint64_t points[] = {uint64_t{1} << 32, uint64_t{1} << 33, 5000000000u, 1000000000000u, uint64_t{1} << 63};
  for (uint64_t x : points)
    for (uint64_t d = 0; d <= 2 * around; ++d) n.push_back(x - around + d);
  for (uint64_t d = 0; d <= around; ++d) n.push_back(UINT64_MAX - d);
  return n;
}

// EdgeCounts and WideCounts together.
inline std::vector<uint64_t> EdgeAndWideCounts(uint32_t upto, uint32_t around) {
  const std::vector<uint32_t> narrow = EdgeCounts(upto, around);
  std::vector<uint64_t> n(narrow.begin(), narrow.end());
  for (uint64_t w : WideCounts(around)) n.push_back(w);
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
