/* Translated through whatever the `intl` dependency is. */
#include <libintl.h>
#include <locale.h>
#include <stdio.h>

int main(int argc, char** argv) {
  unsigned long n;
  setlocale(LC_ALL, "");
  /* The catalog's folder: DIR/pl/LC_MESSAGES/hello.mo. */
  bindtextdomain("hello", argc > 1 ? argv[1] : ".");
  textdomain("hello");
  puts(gettext("Hello"));
  for (n = 1; n <= 5; n += 2) {
    printf(ngettext("%lu file", "%lu files", n), n);
    putchar('\n');
  }
  return 0;
}
