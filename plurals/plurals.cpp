#include "plurals.h"

#include "plurals_scan.h"

int PluralsReadCfg(Plurals* plurals, const char* cfg) noexcept {
  plurals_scan::Reading reading;
  plurals_scan::Scan(cfg, reading);
  *plurals = reading.rules;
  return static_cast<int>(plurals->count) + 1;
}

namespace {

// Real rules divide by 10 and 100; naming those divisors lets the compiler
// turn the division into a multiplication.
inline uint32_t Mod(uint32_t n, uint32_t m) noexcept {
  if (m == 10) return n % 10;
  if (m == 100) return n % 100;
  return n % m;
}

}  // namespace

int PluralsGetForm(const Plurals* plurals, uint32_t n) noexcept {
  const uint32_t count = plurals->count < 3 ? plurals->count : 3;
  if (n == 0 && static_cast<uint32_t>(plurals->zero_form) <= plurals->count)
    return plurals->zero_form;
  const bool teen = n % 100 - 10 < 10;
  for (uint32_t i = 0; i < count; ++i) {
    const PluralsForm& f = plurals->form[i];
    if (f.skip_teens != 0 && teen) continue;
    const uint32_t modulo = static_cast<uint32_t>(f.modulo);
    const uint32_t b = modulo != 0 ? Mod(n, modulo) : n;
    const uint32_t start = static_cast<uint32_t>(f.start);
    if (b - start <= static_cast<uint32_t>(f.finish) - start)
      return static_cast<int>(i);
  }
  return static_cast<int>(plurals->count);
}
