// Prints a Polish message for a few counts: the rule picks the word.
#include <plurals/plurals.h>

#include <cstdio>
#include <initializer_list>

int main() {
  const char* const files[] = {"plik", "pliki", "plików"};  // "file", by form
  Plurals polish;
  const int forms = PluralsReadCfg(&polish, "1; 2 4 10 t");
  std::printf("Polish has %d forms\n", forms);
  for (unsigned n : {0u, 1u, 2u, 5u, 12u, 22u, 25u, 102u, 112u, 122u})
    std::printf("Skopiowano %u %s\n", n, files[PluralsGetForm(&polish, n)]);
  return 0;
}
