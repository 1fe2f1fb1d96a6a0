// The generated CLDR tables (generated/cldr_data.cpp, written by
// tools/cldr-gen). Internal, not installed.
//
// Beside the public entries, the full rules (fractions and the compact
// exponent included) and the plural ranges, as plain integers only (no
// pointers, so no relocations): each entry's rule set is an index into
// kRuleSets, a rule set a run of kConditions (one per category but
// `other`, in CLDR's order), a condition a run of kConjunctions (any of
// which makes it hold), a conjunction a run of kRelations (all of which
// must hold), a relation a run of kIntervals.
#ifndef PLURALS_PLURALS_CLDR_DATA_H
#define PLURALS_PLURALS_CLDR_DATA_H

#include <cstdint>

#include "plurals_cldr.h"

namespace plurals_cldr_data {

extern const char kVersion[];
extern const PluralsCldr kCardinal[];  // sorted by locale, kCount entries
extern const PluralsCldr kOrdinal[];   // the same locales, the same order
extern const int kCount;

// The operands of TR35, as relations name them.
enum Operand : uint8_t { kN, kI, kV, kW, kF, kT, kC };

struct Interval {
  uint32_t lo, hi;  // inclusive
};

struct Relation {
  uint8_t operand;   // Operand
  uint8_t negated;   // "not in", "!="
  uint16_t first;    // kIntervals[first, first + count): the value is in one of them
  uint16_t count;
  uint16_t unused;
  uint32_t modulo;   // 0: the operand itself
};

struct Run {
  uint16_t first, count;
};

struct Condition {
  uint8_t category;  // PluralsCategory
  uint8_t unused;
  Run conjunctions;  // into kConjunctions
};

extern const Interval kIntervals[];
extern const Relation kRelations[];
extern const Run kConjunctions[];  // runs of kRelations
extern const Condition kConditions[];
extern const Run kRuleSets[];      // runs of kConditions
extern const uint16_t kCardinalRules[];  // per entry of kCardinal: its rule set
extern const uint16_t kOrdinalRules[];
// The category of a range from a number of category s to one of category e
// (PluralsCategory values) at [s * 6 + e], 0xff where s or e is no category
// of the locale; per cardinal entry, an index into kRangeTables.
extern const uint8_t kRangeTables[][36];
extern const uint16_t kCardinalRanges[];

}  // namespace plurals_cldr_data

#endif  // PLURALS_PLURALS_CLDR_DATA_H
