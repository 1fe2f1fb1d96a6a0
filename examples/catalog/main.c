/* Translates itself with the catalog runtime: finds hello.mo for the
 * messages locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) under the folder
 * given as its argument, prints a few messages with plural counts, and
 * prints them in English when there is no catalog. No setlocale, no
 * global state. */
#include <plurals/plurals_catalog.h>

#include <stdio.h>

int main(int argc, char** argv) {
  const char* dir = argc > 1 ? argv[1] : "locale";
  PluralsCatalog* found[16];
  const size_t n = PluralsCatalogOpenDomain(found, 16, dir, PluralsMessagesLocale(), "hello", NULL);
  const PluralsCatalog* const* catalogs = (const PluralsCatalog* const*)found;
  const unsigned long counts[] = {0, 1, 2, 3, 5, 11, 22, 100};
  size_t i;

  puts(PluralsCatalogsGettext(catalogs, n, "Hello, world!"));
  for (i = 0; i < sizeof counts / sizeof counts[0]; ++i) {
    printf(PluralsCatalogsNgettext(catalogs, n, "%lu file was copied.", "%lu files were copied.", counts[i]),
           counts[i]);
    putchar('\n');
  }
  puts(PluralsCatalogsPgettext(catalogs, n, "menu", "Quit"));
  for (i = 0; i < n; ++i) PluralsCatalogClose(found[i]);
  return 0;
}
