/* The catalog header from C99: it compiles, links with C linkage, and a
 * catalog built in memory answers. Exits non-zero on a failure. */
#include <plurals/plurals_catalog.h>

#include <stdio.h>
#include <string.h>

/* Builds a one-message MO image by hand, opens it from memory and checks a hit, a plural miss, the
   catalog's info and a truncated image. Check adds to this count, which decides the exit status. */
static int failures = 0;

static void Check(int ok, const char* what) {
  if (!ok) {
    printf("failed: %s\n", what);
    ++failures;
  }
}

/* Writes the bytes lowest first, so the image is the same on a host of either byte order. */
static void Put(unsigned char* at, uint32_t w) {
  at[0] = (unsigned char)(w & 0xff);
  at[1] = (unsigned char)((w >> 8) & 0xff);
  at[2] = (unsigned char)((w >> 16) & 0xff);
  at[3] = (unsigned char)(w >> 24);
}

int main(void) {
  /* One message, "Open" -> "Otwórz", no hash table. */
  unsigned char mo[64];
  PluralsCatalog* c = NULL;
  PluralsCatalogStatus status;
  PluralsCatalogInfo info;
  memset(mo, 0, sizeof mo);
  Put(mo, 0x950412de);
  Put(mo + 8, 1);
  Put(mo + 12, 28);
  Put(mo + 16, 36);
  /* Length and offset of each string follow; lengths leave out the NUL, so "Open" is 4 at 44 and
     the translation starts at 44 + 5 = 49. */
  Put(mo + 28, 4);
  Put(mo + 32, 44);
  Put(mo + 36, 7);
  Put(mo + 40, 49);
  memcpy(mo + 44, "Open", 5);
  memcpy(mo + 49, "Otw\xc3\xb3rz", 8);
  Check(PluralsCatalogOpenMemory(&c, mo, 57, &status) == 0, "opens");
  Check(c != NULL && strcmp(PluralsCatalogGettext(c, "Open"), "Otw\xc3\xb3rz") == 0, "a hit");
  Check(strcmp(PluralsCatalogNgettext(c, "file", "files", 2), "files") == 0, "a plural miss");
  PluralsCatalogGetInfo(c, &info);
  Check(info.messages == 1 && info.nplurals == 2 && info.plural.status == PLURALS_HEADER_ABSENT, "info");
  /* Close before the next open overwrites c. */
  PluralsCatalogClose(c);
  Check(PluralsCatalogOpenMemory(&c, mo, 20, &status) == PLURALS_CATALOG_TRUNCATED && c == NULL, "truncated");
  Check(status.offset == 20, "where");
  Check(strcmp(PluralsMessagesLocaleOf("pl", NULL, NULL, "de_DE.UTF-8"), "pl") == 0, "locale");
  return failures == 0 ? 0 : 1;
}
