/* A translated program's view of libintl: runs the calls its arguments
 * name, in order, and prints each answer, so that the same object linked
 * with glibc and with plurals' libintl prints the same lines.
 *
 *   intl_client setlocale LC_ALL "" textdomain demo bind demo DIR \
 *               gettext "Open" ngettext "%d file" "%d files" 5
 *
 * Built against the system's <libintl.h>. An answer is printed escaped,
 * with "=msgid" when it is the caller's own pointer. */
#define _GNU_SOURCE 1
#include <errno.h>
#include <libintl.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern int _nl_msg_cat_cntr;

static int Category(const char* name) {
  static const struct { const char* name; int value; } rows[] = {
      {"LC_ALL", LC_ALL},       {"LC_MESSAGES", LC_MESSAGES}, {"LC_CTYPE", LC_CTYPE},
      {"LC_NUMERIC", LC_NUMERIC}, {"LC_TIME", LC_TIME},       {"LC_COLLATE", LC_COLLATE},
      {"LC_MONETARY", LC_MONETARY}};
  size_t i;
  for (i = 0; i < sizeof rows / sizeof rows[0]; ++i)
    if (strcmp(rows[i].name, name) == 0) return rows[i].value;
  return atoi(name);
}

/* NULL for the argument "(null)". */
static const char* Arg(const char* s) { return strcmp(s, "(null)") == 0 ? NULL : s; }

static void Print(const char* what, const char* result, const char* own1, const char* own2) {
  const unsigned char* p;
  printf("%s = ", what);
  if (result == NULL) {
    printf("NULL\n");
    return;
  }
  putchar('"');
  for (p = (const unsigned char*)result; *p; ++p) {
    if (*p == '\n') printf("\\n");
    else if (*p == '"' || *p == '\\') printf("\\%c", *p);
    else if (*p < 0x20 || *p == 0x7f) printf("\\x%02x", *p);
    else putchar(*p);
  }
  putchar('"');
  if (own1 && result == own1) printf(" =msgid");
  if (own2 && result == own2) printf(" =plural");
  putchar('\n');
}

int main(int argc, char** argv) {
  int i = 1;
  locale_t own = (locale_t)0; /* the thread's own locale, when it has one */
  int counter = _nl_msg_cat_cntr; /* as the last "counter" saw it */
  char what[64];
  while (i < argc) {
    const char* op = argv[i++];
    const int left = argc - i;
#define NEED(k) if (left < (k)) { fprintf(stderr, "%s needs %d arguments\n", op, k); return 2; }
    if (strcmp(op, "setlocale") == 0) {
      NEED(2);
      Print("setlocale", setlocale(Category(argv[i]), Arg(argv[i + 1])), NULL, NULL);
      i += 2;
    } else if (strcmp(op, "textdomain") == 0) {
      NEED(1);
      Print("textdomain", textdomain(Arg(argv[i])), NULL, NULL);
      i += 1;
    } else if (strcmp(op, "bind") == 0) {
      NEED(2);
      Print("bindtextdomain", bindtextdomain(Arg(argv[i]), Arg(argv[i + 1])), NULL, NULL);
      i += 2;
    } else if (strcmp(op, "codeset") == 0) {
      NEED(2);
      Print("bind_textdomain_codeset", bind_textdomain_codeset(Arg(argv[i]), Arg(argv[i + 1])), NULL, NULL);
      i += 2;
    } else if (strcmp(op, "gettext") == 0) {
      NEED(1);
      Print("gettext", gettext(Arg(argv[i])), argv[i], NULL);
      i += 1;
    } else if (strcmp(op, "dgettext") == 0) {
      NEED(2);
      Print("dgettext", dgettext(Arg(argv[i]), Arg(argv[i + 1])), argv[i + 1], NULL);
      i += 2;
    } else if (strcmp(op, "dcgettext") == 0) {
      NEED(3);
      Print("dcgettext", dcgettext(Arg(argv[i]), Arg(argv[i + 1]), Category(argv[i + 2])), argv[i + 1], NULL);
      i += 3;
    } else if (strcmp(op, "ngettext") == 0) {
      NEED(3);
      snprintf(what, sizeof what, "ngettext %s", argv[i + 2]);
      Print(what, ngettext(Arg(argv[i]), Arg(argv[i + 1]), strtoul(argv[i + 2], NULL, 0)), argv[i], argv[i + 1]);
      i += 3;
    } else if (strcmp(op, "dngettext") == 0) {
      NEED(4);
      snprintf(what, sizeof what, "dngettext %s", argv[i + 3]);
      Print(what, dngettext(Arg(argv[i]), Arg(argv[i + 1]), Arg(argv[i + 2]), strtoul(argv[i + 3], NULL, 0)),
            argv[i + 1], argv[i + 2]);
      i += 4;
    } else if (strcmp(op, "dcngettext") == 0) {
      NEED(5);
      snprintf(what, sizeof what, "dcngettext %s", argv[i + 3]);
      Print(what, dcngettext(Arg(argv[i]), Arg(argv[i + 1]), Arg(argv[i + 2]), strtoul(argv[i + 3], NULL, 0),
                             Category(argv[i + 4])), argv[i + 1], argv[i + 2]);
      i += 5;
    } else if (strcmp(op, "forms") == 0) {
      /* forms DOMAIN MSGID PLURAL FROM TO: one line per count */
      unsigned long n, from, to;
      NEED(5);
      from = strtoul(argv[i + 3], NULL, 0);
      to = strtoul(argv[i + 4], NULL, 0);
      for (n = from;; ++n) {
        snprintf(what, sizeof what, "%lu", n);
        Print(what, dcngettext(Arg(argv[i]), argv[i + 1], argv[i + 2], n, LC_MESSAGES), argv[i + 1], argv[i + 2]);
        if (n == to) break;
      }
      i += 5;
    } else if (strcmp(op, "setenv") == 0) {
      NEED(2);
      setenv(argv[i], argv[i + 1], 1);
      i += 2;
    } else if (strcmp(op, "unsetenv") == 0) {
      NEED(1);
      unsetenv(argv[i]);
      i += 1;
    } else if (strcmp(op, "uselocale") == 0) {
      /* This thread's own locale (NAME), or "global" back; the one it
         replaces is freed, so that the next may take its address. */
      locale_t l = LC_GLOBAL_LOCALE;
      NEED(1);
      if (strcmp(argv[i], "global") != 0 && (l = newlocale(LC_ALL_MASK, argv[i], (locale_t)0)) == (locale_t)0) {
        printf("newlocale %s = NULL\n", argv[i]);
      } else {
        uselocale(l);
        if (own != (locale_t)0) freelocale(own);
        own = l == LC_GLOBAL_LOCALE ? (locale_t)0 : l;
        printf("uselocale %s\n", argv[i]);
      }
      i += 1;
    } else if (strcmp(op, "chdir") == 0) {
      NEED(1);
      if (chdir(argv[i]) != 0) perror(argv[i]);
      i += 1;
    } else if (strcmp(op, "bump") == 0) {
      ++_nl_msg_cat_cntr;
    } else if (strcmp(op, "counter") == 0) {
      /* Whether _nl_msg_cat_cntr changed since the last "counter". */
      printf("counter %s\n", _nl_msg_cat_cntr != counter ? "changed" : "same");
      counter = _nl_msg_cat_cntr;
    } else {
      fprintf(stderr, "unknown operation %s\n", op);
      return 2;
    }
  }
  uselocale(LC_GLOBAL_LOCALE);
  if (own != (locale_t)0) freelocale(own);
  return 0;
}
