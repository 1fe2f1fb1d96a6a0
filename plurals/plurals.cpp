/*
 * The C entry points for rules dereference the record pointer unchecked and hand the work to the
 * internal scanner, selector and writer; reading adds one to count for the leftover form.
 */
#include "plurals.h"

#include "internal/scan.h"
#include "internal/select.h"
#include "internal/write.h"

int PluralsReadCfg(Plurals* plurals, const char* cfg) noexcept {
  plurals_internal::NoTrace trace;
  plurals_internal::Scan(cfg, *plurals, trace);
  return static_cast<int>(plurals->count) + 1;
}

int PluralsGetForm(const Plurals* plurals, uint32_t n) noexcept {
  return plurals_internal::RuleForm(*plurals, n);
}

int PluralsWriteCfg(const Plurals* rule, char* buf, size_t size) noexcept {
  return plurals_internal::RuleText(*rule, buf, size);
}

uint32_t PluralsVersion(void) noexcept { return PLURALS_VERSION_NUMBER; }
