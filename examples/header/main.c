/* Reads catalogs' header entries (a .mo file's first translation, or a .po
 * file's msgstr "" joined) for their plural rule, as glibc reads them, and
 * says what serves each: the header's rule, or glibc's "n != 1". */
#include <plurals/plurals_header.h>

#include <stdio.h>
#include <string.h>

static void Show(const char* name, const char* header) {
  static const unsigned counts[] = {0, 1, 2, 5, 22, 1000000};
  PluralsGettext rule;
  PluralsHeader info;
  size_t language_length = 0;
  const char* language = PluralsHeaderField(header, strlen(header), "Language", &language_length);
  const int forms = PluralsReadHeader(&rule, header, strlen(header), &info);
  size_t i;
  printf("%s, Language %.*s: %s\n  %d forms:", name, language ? (int)language_length : 1,
         language ? language : "?", PluralsHeaderStatus(info.status), forms);
  for (i = 0; i < sizeof counts / sizeof counts[0]; ++i)
    printf(" %u:%d", counts[i], PluralsGettextForm(&rule, counts[i]));
  printf("\n");
}

int main(void) {
  Show("polish.po",
       "Project-Id-Version: demo 1.0\n"
       "Language: pl\n"
       "Content-Type: text/plain; charset=UTF-8\n"
       "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n");
  Show("french.po",
       "Language: fr\n"
       "Plural-Forms: nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;\n");
  Show("german.po", "Language: de\nContent-Type: text/plain; charset=UTF-8\n");
  Show("windows.po", "Language: ru\r\nPlural-Forms: nplurals=2; plural=n != 1\r\n");
  return 0;
}
