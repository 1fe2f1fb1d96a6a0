#include "formulas.h"

// Written as the gettext Plural-Forms expressions of these languages are.
int PolishFormula(uint32_t n) {
  return n == 1 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2;
}

int RussianFormula(uint32_t n) {
  return n % 10 == 1 && n % 100 != 11                                            ? 0
         : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                                                : 2;
}

int SlovenianFormula(uint32_t n) {
  return n % 100 == 1 ? 0 : n % 100 == 2 ? 1 : n % 100 == 3 || n % 100 == 4 ? 2 : 3;
}
