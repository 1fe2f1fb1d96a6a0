/*
 * Forwards the C entry points for reading, selecting and writing to the internal functions,
 * keeping no state.
 */
#include "plurals.h"

#include "internal/scan.h"
#include "internal/select.h"
#include "internal/write.h"

int PluralsReadCfg(Plurals* plurals, const char* cfg) noexcept {
  plurals_scan::NoTrace trace;
  plurals_scan::Scan(cfg, *plurals, trace);
  // One more than the ranges, as the catch-all form has no entry.
  return static_cast<int>(plurals->count) + 1;
}

int PluralsGetForm(const Plurals* plurals, uint32_t n) noexcept {
  return plurals_select::Form(*plurals, n);
}

int PluralsWriteCfg(const Plurals* rule, char* buf, size_t size) noexcept {
  return plurals_write::RuleText(*rule, buf, size);
}
