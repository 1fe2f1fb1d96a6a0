#include "plurals.h"

#include "internal/scan.h"
#include "internal/select.h"

int PluralsReadCfg(Plurals* plurals, const char* cfg) noexcept {
  plurals_scan::NoTrace trace;
  plurals_scan::Scan(cfg, *plurals, trace);
  return static_cast<int>(plurals->count) + 1;
}

int PluralsGetForm(const Plurals* plurals, uint32_t n) noexcept {
  return plurals_select::Form(*plurals, n);
}
