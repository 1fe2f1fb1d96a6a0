// The generated CLDR tables (generated/cldr_data.cpp and cldr_sizes.h,
// written by tools/cldr-gen from data/cldr). Internal, not installed. All
// of it is constant: the storage that the library builds from it (the
// public entries, the selection functions' pointers) is the library's own,
// in plurals_cldr.cpp.
//
// Beside the public entries, the full rules (fractions and the compact
// exponent included), the plural ranges and the history: each entry's rule
// set, an index shared by the entries with the same rules, selects a
// generated function whose comparisons the compiler turns into a few
// instructions with constant moduli; the ranges are plain integers; each
// change of an entry's rules names the earlier rule's row.
#ifndef PLURALS_INTERNAL_CLDR_DATA_H
#define PLURALS_INTERNAL_CLDR_DATA_H

#include <cstddef>
#include <cstdint>

#include "generated/cldr_sizes.h"
#include "plurals_cldr.h"

// Hidden: defined in the library itself, so that code reaches them
// PC-relative and not through the GOT (whose entries a shared library
// relocates at load time).
#if defined(__GNUC__)
#pragma GCC visibility push(hidden)
#endif

namespace plurals_cldr_data {

extern const char kVersion[];  // "49.0"

// The entries as offsets into kPool, no pointers, so that a shared library
// needs no load-time relocation for them; plurals_cldr.cpp builds the
// public entries from them, on first use: the cardinal ones at
// 0..kCount-1, the ordinal ones after them, then the earlier rules
// (kHistoryRows), so that one unsigned comparison tells an entry.
struct Row {
  uint16_t locale, cfg, plural, categories, fraction_only;  // kNoText: `cfg` NULL
  uint8_t nplurals;
};
constexpr uint16_t kNoText = 0xffff;
extern const Row kCardinalRows[kCount];  // sorted by locale
extern const Row kOrdinalRows[kCount];   // the same locales, the same order
extern const Row kHistoryRows[kHistoryCount];
extern const char kPool[];               // each text once, NUL-terminated

// The category of a number under a rule set: the full rule, compiled into
// comparisons, one function per rule set, so that a caller selects with
// one indirect call (predicted: a program selects with few rule sets).
using SelectFunction = PluralsCategory (*)(const PluralsDecimal& d) noexcept;
// The same rule set's selection with the reading of the text (as
// PluralsCldrSelectText), in one function: internal/decimal.h's SelectText.
using SelectTextFunction = int (*)(const char* text, size_t length, size_t* error_at) noexcept;
// Writes each rule set's functions into the caller's arrays (kRuleSetCount
// each): pointers stored at run time, not a constant table of them (which
// a shared library would relocate at load time).
void FillSelect(SelectFunction* select, SelectTextFunction* select_text) noexcept;

// Each rule set's categories: bit c for category c; its CLDR text ("one:
// i = 1 and v = 0; other:") at kRuleTexts + kRuleTextAt[set].
extern const uint8_t kRuleSetCategories[kRuleSetCount];
extern const char kRuleTexts[];
extern const uint16_t kRuleTextAt[kRuleSetCount];

extern const uint16_t kCardinalRules[kCount];  // per cardinal entry: its rule set
extern const uint16_t kOrdinalRules[kCount];
extern const uint16_t kHistoryRules[kHistoryCount];
// The category of a range from a number of category s to one of category e
// (PluralsCategory values) at [s * 6 + e], 0xff where s or e is no category
// of the locale (a pair CLDR does not list is `other`); per cardinal entry,
// an index into kRangeTables.
extern const uint8_t kRangeTables[][36];
extern const uint16_t kCardinalRanges[kCount];

// One change of an entry's rules: the entry (0..2 * kCount - 1), the row
// of the earlier rule in kHistoryRows (kNoRule: the locale had none), the
// CLDR version that rule came with (kOldestVersion: that one or before)
// and the version that replaced it. Sorted by entry, newest change first.
struct Change {
  uint16_t entry, before;
  uint8_t since, until;
};
constexpr uint16_t kNoRule = 0xffff;
extern const Change kChanges[kChangeCount];

}  // namespace plurals_cldr_data

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#endif  // PLURALS_INTERNAL_CLDR_DATA_H
