/* What a translated program links: a catalog opened from a file, looked
 * up, closed. Linked by tests/c_link.cmake with the C driver alone against
 * the static libraries; run with a catalog path, prints the translations
 * of its arguments (msgid, or msgid, plural and count). */
#include <plurals/plurals_catalog.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  PluralsCatalog* c = NULL;
  PluralsCatalogStatus status;
  if (argc < 2) return 2;
  if (PluralsCatalogOpenFile(&c, argv[1], &status) != 0) {
    printf("%s\n", PluralsCatalogErrorText(status.error));
    return 1;
  }
  if (argc == 3) puts(PluralsCatalogGettext(c, argv[2]));
  if (argc == 5) puts(PluralsCatalogNgettext(c, argv[2], argv[3], strtoull(argv[4], NULL, 10)));
  PluralsCatalogClose(c);
  return 0;
}
