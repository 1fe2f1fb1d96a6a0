// The generated CLDR table (generated/cldr_data.cpp, written by
// tools/cldr-gen). Internal, not installed.
#ifndef PLURALS_PLURALS_CLDR_DATA_H
#define PLURALS_PLURALS_CLDR_DATA_H

#include "plurals_cldr.h"

namespace plurals_cldr_data {

extern const char kVersion[];
extern const PluralsCldr kCardinal[];  // sorted by locale, kCount entries
extern const PluralsCldr kOrdinal[];   // the same locales, the same order
extern const int kCount;

}  // namespace plurals_cldr_data

#endif  // PLURALS_PLURALS_CLDR_DATA_H
