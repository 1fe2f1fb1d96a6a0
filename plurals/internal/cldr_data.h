// The generated CLDR tables (generated/cldr_data.cpp, written by
// tools/cldr-gen). Internal, not installed.
//
// Beside the public entries, the full rules (fractions and the compact
// exponent included) and the plural ranges: each entry's rule set, an
// index shared by the entries with the same rules, selects a function of
// `select`, whose comparisons the compiler turns into a few instructions
// with constant moduli; the ranges are plain integers.
#ifndef PLURALS_PLURALS_CLDR_DATA_H
#define PLURALS_PLURALS_CLDR_DATA_H

#include <cstddef>
#include <cstdint>

#include "plurals_cldr.h"

// Hidden: defined in the library itself, so that code reaches them
// PC-relative and not through the GOT (whose entries a shared library
// relocates at load time).
#if defined(__GNUC__)
#pragma GCC visibility push(hidden)
#endif

namespace plurals_cldr_data {

extern const char kVersion[];

// The entries as offsets into kPool, no pointers, so that a shared library
// needs no load-time relocation for them; plurals_cldr.cpp builds the
// public entries from them, on first use, into `entries` (zero until
// then, never freed): the cardinal ones at 0..kCount-1, the ordinal ones
// after them, so that one unsigned comparison tells an entry of either.
struct Row {
  uint16_t locale, cfg, plural, categories, fraction_only;  // kNoText: `cfg` NULL
  uint8_t nplurals;
};
constexpr uint16_t kNoText = 0xffff;
extern const Row kCardinalRows[];  // sorted by locale, kCount entries
extern const Row kOrdinalRows[];   // the same locales, the same order
extern const int kCount;
extern const char kPool[];         // each text once, NUL-terminated
extern PluralsCldr entries[];  // 2 * kCount

// The category of a number under a rule set (an index into
// kRuleSetCategories): the full rule, compiled into comparisons, one
// function per rule set, so that a caller selects with one indirect call
// (predicted: a program selects with few rule sets) and nothing else.
using SelectFunction = PluralsCategory (*)(const PluralsDecimal& d) noexcept;
extern SelectFunction select[];  // per rule set
// The same rule set's selection with the reading of the text (as
// PluralsCldrSelectText), in one function: internal/decimal.h's SelectText.
using SelectTextFunction = int (*)(const char* text, size_t length, size_t* error_at) noexcept;
extern SelectTextFunction select_text[];  // per rule set
// Writes `select` and `select_text`, once, when the entries are built:
// pointers stored at run time, not a constant table of them (which a
// shared library would relocate at load time).
void FillSelect() noexcept;
// Per entry of `entries`, its rule set's select_text function, stored when
// the entries are built: PluralsCldrSelectText's one load.
extern SelectTextFunction entry_select_text[];  // 2 * kCount

// Each rule set's categories: bit c for category c.
extern const uint8_t kRuleSetCategories[];

extern const uint16_t kCardinalRules[];  // per cardinal entry: its rule set
extern const uint16_t kOrdinalRules[];
// The category of a range from a number of category s to one of category e
// (PluralsCategory values) at [s * 6 + e], 0xff where s or e is no category
// of the locale; per cardinal entry, an index into kRangeTables.
extern const uint8_t kRangeTables[][36];
extern const uint16_t kCardinalRanges[];

}  // namespace plurals_cldr_data

#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

#endif  // PLURALS_PLURALS_CLDR_DATA_H
