// The benchmark's rules as hard-coded formulas, compiled apart so that each
// call is a real call: the limit an engine reading rule texts can approach.
#ifndef PLURALS_BENCH_FORMULAS_H
#define PLURALS_BENCH_FORMULAS_H

#include <cstdint>

int PolishFormula(uint32_t n);
int RussianFormula(uint32_t n);
int SlovenianFormula(uint32_t n);

#endif  // PLURALS_BENCH_FORMULAS_H
