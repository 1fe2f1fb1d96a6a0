/* Greets in the messages locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)
 * from greet.mo under the folder given as its argument, with a count. */
#include <plurals/plurals_catalog.h>

#include <stdio.h>

int main(int argc, char** argv) {
  const char* dir = argc > 1 ? argv[1] : "locale";
  PluralsCatalog* found[16];
  const size_t n = PluralsCatalogOpenDomain(found, 16, dir, PluralsMessagesLocale(), "greet", NULL);
  const PluralsCatalog* const* catalogs = (const PluralsCatalog* const*)found;
  const unsigned long counts[] = {1, 2, 5, 22};
  size_t i;

  puts(PluralsCatalogsGettext(catalogs, n, "Good morning!"));
  for (i = 0; i < sizeof counts / sizeof counts[0]; ++i) {
    printf(PluralsCatalogsNgettext(catalogs, n, "%lu new message", "%lu new messages", counts[i]), counts[i]);
    putchar('\n');
  }
  for (i = 0; i < n; ++i) PluralsCatalogClose(found[i]);
  return 0;
}
