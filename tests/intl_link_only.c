/* What a program translated with gettext links: the system's <libintl.h>,
 * and plurals' libintl before libc. Linked by tests/c_link.cmake with the
 * C driver alone against the static libraries; run with a catalog folder,
 * a domain and a msgid, prints its translation and a plural one. */
#include <libintl.h>
#include <locale.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  setlocale(LC_ALL, "");
  bindtextdomain(argv[2], argv[1]);
  textdomain(argv[2]);
  puts(gettext(argv[3]));
  printf(ngettext("%d file\n", "%d files\n", 3), 3);
  return 0;
}
