/* plurals' libintl inside: the process state that lookups read without a
 * lock, and what the lookups build from it. Never installed. */
#ifndef PLURALS_INTL_INTERNAL_H
#define PLURALS_INTL_INTERNAL_H

#include <locale.h>
#include <pthread.h>
#include <stddef.h>

#include <plurals/plurals_catalog.h>

#if defined(__GNUC__)
#  define INTL_EXPORT __attribute__((visibility("default")))
#  define INTL_HIDDEN __attribute__((visibility("hidden")))
#else
#  define INTL_EXPORT
#  define INTL_HIDDEN
#endif

/* glibc's categories LC_CTYPE..LC_IDENTIFICATION are 0..12 (LC_ALL 6). */
#define INTL_CATEGORIES 13

/* One domain's binding, in a list shared by the states that hold it: a
 * bind adds a binding in front of the older ones (the newest of a domain
 * counts), so that no state copies another's. Strings are interned: they
 * live forever. */
typedef struct IntlBinding {
  const struct IntlBinding* next; /* older bindings */
  const char* domain;
  const char* dir;     /* NULL: the default folder */
  const char* codeset; /* NULL: LC_CTYPE's (or OUTPUT_CHARSET) */
} IntlBinding;

/* What every lookup reads: published whole through an atomic pointer by
 * the writers (textdomain, bindtextdomain, bind_textdomain_codeset,
 * setlocale), who hold intl_writer; an old one stays readable forever. */
typedef struct IntlState {
  const char* domain;
  const IntlBinding* bindings; /* the newest first */
  const char* names[INTL_CATEGORIES]; /* the global locale's name of each category */
  const char* ctype_codeset;          /* nl_langinfo(CODESET) of the global locale */
  const struct IntlState* previous;   /* the one it replaced: kept, as lookups may read it */
} IntlState;

/* glibc's counter of changes (exported; read and bumped atomically). */
extern int _nl_msg_cat_cntr;

/* Serializes the writers and everything lookups build on a first use. */
extern pthread_mutex_t intl_writer INTL_HIDDEN;

/* The state now (never NULL): IntlNow inline, IntlCurrent the first time. */
extern const IntlState* intl_current INTL_HIDDEN;
const IntlState* IntlCurrent(void) INTL_HIDDEN;
static inline const IntlState* IntlNow(void) {
  const IntlState* s = __atomic_load_n(&intl_current, __ATOMIC_ACQUIRE);
  return s != NULL ? s : IntlCurrent();
}

/* A copy of `s` that lives forever, the same pointer for the same text
 * (call with intl_writer held). NULL when out of memory. */
const char* IntlIntern(const char* s) INTL_HIDDEN;

/* Reads locale.alias once a process (call with intl_writer held): by
 * setlocale, as glibc's setlocale reads it, so that a program's first
 * lookup finds it read; else by the first lookup that needs it. */
void IntlReadAliases(void) INTL_HIDDEN;

/* The alias lines that `locales` (an interned list of names) needs, for
 * PluralsCatalogCategoryPath: into *text and *length; the whole file for
 * NULL or when out of memory, NULL when there is no file. Call with
 * intl_writer held, after IntlReadAliases. */
void IntlAliasesFor(const char* locales, const char** text, size_t* length) INTL_HIDDEN;

/* The binding of `domain` in `state`, or NULL. */
const IntlBinding* IntlFindBinding(const IntlState* state, const char* domain) INTL_HIDDEN;

/* Nonzero once some thread has taken a locale of its own through
 * uselocale (which the library stands in for): until then no lookup needs
 * to ask which locale its thread uses. */
extern int intl_thread_locales INTL_HIDDEN;

/* The C library's uselocale, for the library's own switches (which must
 * not count as a program's). */
locale_t IntlRealUselocale(locale_t locale) INTL_HIDDEN;

/* The default folder of unbound domains. */
#define INTL_DEFAULT_DIR "/usr/share/locale"

/* The lookup of every gettext function: msgid2 NULL for a singular one. */
char* IntlLookup(const char* domainname, const char* msgid1, const char* msgid2, unsigned long n,
                 int category) INTL_HIDDEN;

#endif /* PLURALS_INTL_INTERNAL_H */
