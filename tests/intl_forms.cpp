// Every plural message of a catalog through dcngettext at the counts that
// tell rules apart (0..200, around 1000, 10^6, 2^32+1, 2^64-1), one line
// each: run with glibc and with plurals' libintl preloaded, the lines must
// be the same.
//
//   intl_forms DOMAIN FILE.mo   (the locale from the environment)
//
// The catalog's entries are listed through the catalog runtime; the
// lookups are the process's gettext, whichever library serves it.
#include <libintl.h>
#include <locale.h>

#include <cstdio>
#include <cstring>

#include <plurals/plurals_catalog.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: intl_forms DOMAIN FILE.mo\n");
    return 2;
  }
  setlocale(LC_ALL, "");
  PluralsCatalog* catalog;
  if (PluralsCatalogOpenFile(&catalog, argv[2], nullptr) != 0) {
    std::fprintf(stderr, "%s: cannot open\n", argv[2]);
    return 1;
  }
  unsigned long counts[220];
  size_t ncounts = 0;
  for (unsigned long n = 0; n <= 200; ++n) counts[ncounts++] = n;
  for (unsigned long n = 995; n <= 1005; ++n) counts[ncounts++] = n;
  counts[ncounts++] = 1000000ul;
  counts[ncounts++] = 4294967297ul;
  counts[ncounts++] = ~0ul;
  PluralsCatalogMessage m;
  size_t plural = 0;
  for (size_t i = 0; PluralsCatalogEntry(catalog, i, &m); ++i) {
    const size_t id_length = std::strlen(m.original);
    if (id_length >= m.original_length) continue;  // not a plural entry
    const char* msgid = m.original;
    const char* msgid_plural = m.original + id_length + 1;
    ++plural;
    for (size_t k = 0; k < ncounts; ++k)
      std::printf("%zu %lu %s\n", i, counts[k], dcngettext(argv[1], msgid, msgid_plural, counts[k], LC_MESSAGES));
  }
  std::printf("%zu plural messages\n", plural);
  PluralsCatalogClose(catalog);
  return 0;
}
