/* plurals' libintl: locale.alias, read once a process, and the lines of
 * it that one list of locale names needs. */
#define _GNU_SOURCE 1
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "intl_internal.h"

static const char* aliases;
static size_t aliases_length;
static int aliases_read;

/* glibc's alias file; a file that is not regular or is over 1 MB is not
 * read. intl_writer held. */
void IntlReadAliases(void) {
  int fd;
  struct stat st;
  if (aliases_read) return;
  aliases_read = 1;
  fd = open("/usr/share/locale/locale.alias", O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= (1 << 20)) {
    char* text = (char*)malloc((size_t)st.st_size);
    size_t got = 0;
    while (text != NULL && got < (size_t)st.st_size) {
      const ssize_t k = read(fd, text + got, (size_t)st.st_size - got);
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) break;
      got += (size_t)k;
    }
    aliases = text;
    aliases_length = got;
  }
  close(fd);
}

/* The lines of locale.alias that name one list of locale names, one
 * "name value" line for each name with an alias (the first the file
 * gives, as PluralsLocaleAlias finds it): the path search then reads
 * these instead of the whole file at every candidate. A name with an
 * alias holds no blank and does not start with '#', and a value holds no
 * blank, so each line reads back as the same alias. */
typedef struct AliasView {
  struct AliasView* next;
  const char* locales; /* interned */
  char* text;
  size_t length;
} AliasView;
static AliasView* alias_views;

/* intl_writer held, the aliases read. Falls back to the whole file when
 * out of memory (or for NULL locales). */
void IntlAliasesFor(const char* locales, const char** text, size_t* length) {
  AliasView* v;
  const char* p;
  size_t room = 0, used = 0;
  *text = aliases;
  *length = aliases_length;
  if (aliases == NULL || locales == NULL) return;
  for (v = alias_views; v != NULL; v = v->next)
    if (v->locales == locales) {
      *text = v->text;
      *length = v->length;
      return;
    }
  if ((v = (AliasView*)calloc(1, sizeof *v)) == NULL) return;
  for (p = locales;;) {
    const char* end = strchr(p, ':');
    const size_t n = end ? (size_t)(end - p) : strlen(p);
    size_t value_length = 0;
    const char* value = n ? PluralsLocaleAlias(aliases, aliases_length, p, n, &value_length) : NULL;
    if (value != NULL) {
      if (used + n + value_length + 2 > room) {
        char* bigger;
        room = 2 * (used + n + value_length + 2);
        if ((bigger = (char*)realloc(v->text, room)) == NULL) {
          free(v->text);
          free(v);
          return;
        }
        v->text = bigger;
      }
      memcpy(v->text + used, p, n);
      v->text[used + n] = ' ';
      memcpy(v->text + used + n + 1, value, value_length);
      v->text[used + n + 1 + value_length] = '\n';
      used += n + value_length + 2;
    }
    if (end == NULL) break;
    p = end + 1;
  }
  v->locales = locales;
  v->length = used;
  v->next = alias_views;
  alias_views = v;
  *text = v->text;
  *length = v->length;
}
