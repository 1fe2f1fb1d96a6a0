// Writing a rule record out: as rule text and as a gettext expression.
// Internal, not installed; PluralsWriteCfg and PluralsWriteGettext serve
// them.
#ifndef PLURALS_INTERNAL_WRITE_H
#define PLURALS_INTERNAL_WRITE_H

#include "namespace.h"

#include <cstddef>

#include "plurals.h"

namespace plurals_internal {

// As PluralsWriteCfg and PluralsWriteGettext document.
int RuleText(const Plurals& rule, char* buf, std::size_t size) noexcept;
int GettextExpression(const Plurals& rule, char* buf, std::size_t size) noexcept;

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_WRITE_H
