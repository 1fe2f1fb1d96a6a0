// Formulas of the benchmark's rules that the reference table lacks: the
// catalogs' Slovenian and Arabic headers and CLDR's French and Spanish
// (with n % 1000000), written in C.
#ifndef PLURALS_BENCH_FORMULAS_H
#define PLURALS_BENCH_FORMULAS_H

#include <cstdint>

int SlovenianFormula(uint32_t n);
int FrenchCldrFormula(uint32_t n);
int SpanishCldrFormula(uint32_t n);
int ArabicFormula(uint32_t n);

#endif  // PLURALS_BENCH_FORMULAS_H
