/*
 * Prints the form count 5 takes under the first argument's rule text.
 */
#include <plurals/plurals.h>
#include <stdio.h>
int main(int argc, char** argv) {
  Plurals p; PluralsReadCfg(&p, argc > 1 ? argv[1] : "1");
  printf("%d\n", PluralsGetForm(&p, 5));
  return 0;
}
