// Hard-coded formulas for the rules the reference table does not have, in
// a translation unit of their own so that the benchmark calls them as it
// calls the reference formulas: through a pointer, never inlined.
#include "formulas.h"

int SlovenianFormula(uint32_t n) {
  return n % 100 == 1 ? 1 : n % 100 == 2 ? 2 : n % 100 == 3 || n % 100 == 4 ? 3 : 0;
}

// CLDR's French, as Weblate writes it into catalogs.
int FrenchCldrFormula(uint32_t n) { return (n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2; }

// CLDR's Spanish (and Italian), as Weblate writes it into catalogs.
int SpanishCldrFormula(uint32_t n) { return n == 1 ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2; }

int ArabicFormula(uint32_t n) {
  return n == 0                              ? 0
         : n == 1                            ? 1
         : n == 2                            ? 2
         : n % 100 >= 3 && n % 100 <= 10 ? 3
         : n % 100 >= 11                     ? 4
                                             : 5;
}
