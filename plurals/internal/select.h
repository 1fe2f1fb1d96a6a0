// Selection on a rule record, inline, for PluralsGetForm and for the
// records that serve a gettext expression by its rule. Internal.
#ifndef PLURALS_INTERNAL_SELECT_H
#define PLURALS_INTERNAL_SELECT_H

#include "namespace.h"

#include <cstdint>

#include "plurals.h"

namespace plurals_internal {

// b for entry `f`: n itself, or n mod `modulo`. The remainders by 10 and
// 100, which real rules use, come precomputed (the compiler turns both into
// multiplications); any other modulo pays for a division.
inline uint32_t Base(const PluralsForm& f, uint32_t n, uint32_t r10, uint32_t r100) noexcept {
  const uint32_t modulo = static_cast<uint32_t>(f.modulo);
  uint32_t b = modulo == 100 ? r100 : n;
  b = modulo == 10 ? r10 : b;
  if (modulo != 0 && modulo != 10 && modulo != 100) b = n % modulo;
  return b;
}

// 1 when entry `f` takes n, else 0. Computed without a branch on n: with a
// real mix of counts the outcome is unpredictable, and a mispredicted branch
// costs more than the whole test.
inline uint32_t EntryTakes(const PluralsForm& f, uint32_t b, uint32_t teen) noexcept {
  const uint32_t start = static_cast<uint32_t>(f.start);
  const uint32_t in_range = b - start <= static_cast<uint32_t>(f.finish) - start;
  const uint32_t skipped = static_cast<uint32_t>(f.skip_teens != 0) & teen;
  return in_range & ~skipped;
}

inline int RuleForm(const Plurals& rules, uint32_t n) noexcept {
  const uint32_t count = rules.count;
  const uint32_t r10 = n % 10;
  const uint32_t r100 = n % 100;
  const uint32_t teen = r100 - 10 < 10;
  const PluralsForm* f = rules.form;
  // From the last range to the first, so that the first that takes n is the
  // one left standing. The branches on count go the same way on every call
  // with one rule, so they predict well.
  uint32_t form = count;
  if (count >= 3 && EntryTakes(f[2], Base(f[2], n, r10, r100), teen)) form = 2;
  if (count >= 2 && EntryTakes(f[1], Base(f[1], n, r10, r100), teen)) form = 1;
  if (count >= 1 && EntryTakes(f[0], Base(f[0], n, r10, r100), teen)) form = 0;
  const uint32_t zero_form = static_cast<uint32_t>(rules.zero_form);
  if (n == 0 && zero_form <= count) form = zero_form;
  return static_cast<int>(form);
}

// A record on a count beyond 32 bits, as the gettext expression that
// PluralsWriteGettext writes for it reads: b for a range with modulo is
// n % modulo, and a range without modulo takes n when it takes 2^32 - 1
// (it is bounded below 2^32 - 1 or reaches the top and goes on). n is not
// 0, so the zero clause plays no part.
inline int FormBeyond32(const Plurals& rules, uint64_t n) noexcept {
  const uint32_t count = rules.count;
  const uint32_t r100 = static_cast<uint32_t>(n % 100);
  const uint32_t teen = r100 - 10 < 10;
  auto base = [n](const PluralsForm& f) {
    const uint32_t modulo = static_cast<uint32_t>(f.modulo);
    return modulo == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(n % modulo);
  };
  const PluralsForm* f = rules.form;
  uint32_t form = count;
  if (count >= 3 && EntryTakes(f[2], base(f[2]), teen)) form = 2;
  if (count >= 2 && EntryTakes(f[1], base(f[1]), teen)) form = 1;
  if (count >= 1 && EntryTakes(f[0], base(f[0]), teen)) form = 0;
  return static_cast<int>(form);
}

// A record on any 64-bit count: PluralsGetForm's answer below 2^32, and
// FormBeyond32 above.
inline int RuleFormWide(const Plurals& rules, uint64_t n) noexcept {
  if (n <= 0xFFFFFFFFu) return RuleForm(rules, static_cast<uint32_t>(n));
  return FormBeyond32(rules, n);
}

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_SELECT_H
