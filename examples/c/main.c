/* Prints a Polish message for a few counts: the rule picks the word. */
#include <plurals/plurals.h>

#include <stdio.h>

int main(void) {
  static const char* const files[] = {"plik", "pliki", "plików"}; /* "file", by form */
  static const unsigned counts[] = {0, 1, 2, 5, 12, 22, 25, 102, 112, 122};
  Plurals polish;
  const int forms = PluralsReadCfg(&polish, "1; 2 4 10 t");
  size_t i;
  printf("Polish has %d forms\n", forms);
  for (i = 0; i < sizeof counts / sizeof counts[0]; ++i)
    printf("Skopiowano %u %s\n", counts[i], files[PluralsGetForm(&polish, counts[i])]);
  return 0;
}
