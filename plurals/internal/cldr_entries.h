// The CLDR entries as the library's CLDR rooms share them: an entry's rule
// set and kind, and selection by rule set (plurals_cldr.cpp), for the
// samples (plurals_samples.cpp) and the language comparison
// (plurals_cldr_languages.cpp). Internal, not installed.
#ifndef PLURALS_INTERNAL_CLDR_ENTRIES_H
#define PLURALS_INTERNAL_CLDR_ENTRIES_H

#include <cstdint>

#include "plurals_cldr.h"

namespace plurals_cldr_entries {

// The entry of a locale and kind (PluralsFindCldr).
const PluralsCldr* Find(const char* locale, int type) noexcept;

// The rule set of an entry (a current one or an earlier rule); -1 for a
// pointer that is no entry.
int RuleSet(const PluralsCldr* entry) noexcept;

// Whether the entry is a cardinal one (current or earlier).
bool IsCardinal(const PluralsCldr* entry) noexcept;

// The category of a number under a rule set; `other` for -1.
PluralsCategory Select(int rule_set, const PluralsDecimal& d) noexcept;

// The same for a whole number: 10^18 and more are beyond the operands'
// 18 digits, i_big (no relation on i without modulo holds there).
PluralsCategory SelectCount(int rule_set, uint64_t n) noexcept;

}  // namespace plurals_cldr_entries

#endif  // PLURALS_INTERNAL_CLDR_ENTRIES_H
