/* plurals' libintl: the process state (text domain, bindings, the
 * locale's names) as immutable snapshots, and the calls that change it. */
#define _GNU_SOURCE 1
#include <dlfcn.h>
#include <langinfo.h>
#include <stdlib.h>
#include <string.h>

#include "intl_internal.h"

pthread_mutex_t intl_writer = PTHREAD_MUTEX_INITIALIZER;

/* glibc's counter of changes, for autoconf's link test and for programs
 * that bump it after changing LANGUAGE. Read and bumped atomically here. */
INTL_EXPORT int _nl_msg_cat_cntr;

const IntlState* intl_current;

typedef struct Interned {
  struct Interned* next;
  size_t length;
  char text[];
} Interned;
/* Chained by hash: every binding and every first lookup interns, and a
 * program may name hundreds of domains. */
#define INTL_INTERN_BUCKETS 128
static Interned* interned[INTL_INTERN_BUCKETS];

const char* IntlIntern(const char* s) {
  Interned* i;
  size_t n;
  size_t h = 5381;
  for (n = 0; s[n] != '\0'; ++n) h = h * 33 + (unsigned char)s[n];
  h %= INTL_INTERN_BUCKETS;
  for (i = interned[h]; i != NULL; i = i->next)
    if (i->length == n && memcmp(i->text, s, n) == 0) return i->text;
  i = (Interned*)malloc(sizeof *i + n + 1);
  if (i == NULL) return NULL;
  i->length = n;
  memcpy(i->text, s, n + 1);
  i->next = interned[h];
  interned[h] = i;
  return i->text;
}

/* The C library's own setlocale, found once. */
typedef char* (*SetlocaleFn)(int, const char*);
static SetlocaleFn real_setlocale;

static SetlocaleFn RealSetlocale(void) {
  SetlocaleFn f = __atomic_load_n(&real_setlocale, __ATOMIC_ACQUIRE);
  if (f == NULL) {
    union {
      void* object;
      SetlocaleFn function;
    } u;
    u.object = dlsym(RTLD_NEXT, "setlocale");
    f = u.function;
    __atomic_store_n(&real_setlocale, f, __ATOMIC_RELEASE);
  }
  return f;
}

/* The global locale's names, read through the C library with intl_writer
 * held: every setlocale of the process comes through ours and waits. */
static void ReadLocale(IntlState* s) {
  SetlocaleFn real = RealSetlocale();
  int c;
  for (c = 0; c < INTL_CATEGORIES; ++c) {
    const char* name = NULL;
    if (c == LC_ALL) continue;
    if (real != NULL) name = real(c, NULL);
    s->names[c] = IntlIntern(name ? name : "C");
    if (s->names[c] == NULL) s->names[c] = "C";
  }
  {
    /* The global locale's codeset, whatever locale this thread uses. */
    const locale_t thread = IntlRealUselocale(LC_GLOBAL_LOCALE);
    const char* cs = nl_langinfo(CODESET);
    if (thread != LC_GLOBAL_LOCALE) IntlRealUselocale(thread);
    s->ctype_codeset = IntlIntern(cs ? cs : "ANSI_X3.4-1968");
    if (s->ctype_codeset == NULL) s->ctype_codeset = "ANSI_X3.4-1968";
  }
}

/* A fork in one thread while another holds intl_writer must not leave the
 * child a mutex nobody will unlock: the fork waits for the writers. */
static void ForkPrepare(void) { pthread_mutex_lock(&intl_writer); }
static void ForkDone(void) { pthread_mutex_unlock(&intl_writer); }

/* The state now, made on first use (never with intl_writer held). */
static const IntlState* Initial(void) {
  static IntlState first;
  pthread_mutex_lock(&intl_writer);
  if (intl_current == NULL) {
    pthread_atfork(ForkPrepare, ForkDone, ForkDone);
    first.domain = "messages";
    ReadLocale(&first);
    __atomic_store_n(&intl_current, &first, __ATOMIC_RELEASE);
  }
  pthread_mutex_unlock(&intl_writer);
  return __atomic_load_n(&intl_current, __ATOMIC_ACQUIRE);
}

const IntlState* IntlCurrent(void) {
  const IntlState* s = __atomic_load_n(&intl_current, __ATOMIC_ACQUIRE);
  return s != NULL ? s : Initial();
}

const IntlBinding* IntlFindBinding(const IntlState* state, const char* domain) {
  const IntlBinding* b;
  for (b = state->bindings; b != NULL; b = b->next)
    if (b->domain == domain || strcmp(b->domain, domain) == 0) return b;
  return NULL;
}

/* A new state from the current one, sharing its bindings (intl_writer
 * held): NULL when out of memory. */
static IntlState* Copy(void) {
  const IntlState* old = intl_current;
  IntlState* s = (IntlState*)malloc(sizeof *s);
  if (s == NULL) return NULL;
  *s = *old;
  s->previous = old;
  return s;
}

/* Publishes `s` (intl_writer held); the old state stays readable. */
static void Publish(IntlState* s) {
  __atomic_store_n(&intl_current, (const IntlState*)s, __ATOMIC_RELEASE);
  __atomic_fetch_add(&_nl_msg_cat_cntr, 1, __ATOMIC_RELEASE);
}

INTL_EXPORT char* textdomain(const char* domainname) {
  const IntlState* now = IntlCurrent();
  IntlState* s;
  const char* domain;
  char* result;
  if (domainname == NULL) return (char*)now->domain;
  pthread_mutex_lock(&intl_writer);
  domain = IntlIntern(domainname[0] == '\0' ? "messages" : domainname);
  s = domain ? Copy() : NULL;
  if (s == NULL) {
    pthread_mutex_unlock(&intl_writer);
    return NULL;
  }
  s->domain = domain;
  Publish(s);
  result = (char*)domain;
  pthread_mutex_unlock(&intl_writer);
  return result;
}

/* Sets (what 1: the folder, 2: the codeset) of `domain`'s binding to
 * `value` (interned) in a new state. Returns the binding, or NULL when out
 * of memory. Setting what a binding already says changes nothing (as in
 * glibc, which then leaves _nl_msg_cat_cntr alone). */
static const IntlBinding* Bind(const char* domain, int what, const char* value) {
  const IntlBinding* had = IntlFindBinding(intl_current, domain);
  IntlBinding* b;
  IntlState* s;
  /* A binding made by bind_textdomain_codeset has the default folder. */
  if (had && (what == 1 ? had->dir == value || (had->dir == NULL && strcmp(value, INTL_DEFAULT_DIR) == 0)
                        : had->codeset == value))
    return had;
  b = (IntlBinding*)malloc(sizeof *b);
  if (b == NULL) return NULL;
  b->domain = had ? had->domain : IntlIntern(domain);
  b->dir = had ? had->dir : NULL;
  b->codeset = had ? had->codeset : NULL;
  if (b->domain == NULL || (s = Copy()) == NULL) {
    free(b);
    return NULL;
  }
  if (what == 1) b->dir = value;
  else b->codeset = value;
  b->next = intl_current->bindings;
  s->bindings = b;
  Publish(s);
  return b;
}

INTL_EXPORT char* bindtextdomain(const char* domainname, const char* dirname) {
  const IntlState* now = IntlCurrent();
  const IntlBinding* b;
  char* result = NULL;
  if (domainname == NULL || domainname[0] == '\0') return NULL;
  if (dirname == NULL) {
    b = IntlFindBinding(now, domainname);
    return (char*)(b && b->dir ? b->dir : INTL_DEFAULT_DIR);
  }
  pthread_mutex_lock(&intl_writer);
  {
    const char* dir = IntlIntern(dirname);
    if (dir != NULL && (b = Bind(domainname, 1, dir)) != NULL) result = (char*)(b->dir ? b->dir : INTL_DEFAULT_DIR);
  }
  pthread_mutex_unlock(&intl_writer);
  return result;
}

INTL_EXPORT char* bind_textdomain_codeset(const char* domainname, const char* codeset) {
  const IntlState* now = IntlCurrent();
  const IntlBinding* b;
  char* result = NULL;
  if (domainname == NULL || domainname[0] == '\0') return NULL;
  if (codeset == NULL) {
    b = IntlFindBinding(now, domainname);
    return (char*)(b ? b->codeset : NULL);
  }
  pthread_mutex_lock(&intl_writer);
  {
    const char* cs = IntlIntern(codeset);
    if (cs != NULL && (b = Bind(domainname, 2, cs)) != NULL) result = (char*)b->codeset;
  }
  pthread_mutex_unlock(&intl_writer);
  return result;
}

/* The library follows the global locale by standing in for setlocale:
 * every change goes through here, under intl_writer, and leaves a new
 * state with the names copied; the lookups never read the C library's
 * names, which a concurrent setlocale frees. */
INTL_EXPORT char* setlocale(int category, const char* locale) {
  SetlocaleFn real = RealSetlocale();
  char* result;
  if (real == NULL) return NULL;
  if (locale == NULL) return real(category, NULL);
  IntlCurrent();
  pthread_mutex_lock(&intl_writer);
  result = real(category, locale);
  if (result != NULL) {
    IntlState* s;
    IntlReadAliases();
    s = Copy();
    if (s != NULL) {
      ReadLocale(s);
      Publish(s);
    }
  }
  pthread_mutex_unlock(&intl_writer);
  return result;
}

INTL_EXPORT char* libintl_setlocale(int category, const char* locale) { return setlocale(category, locale); }

int intl_thread_locales;

typedef locale_t (*UselocaleFn)(locale_t);
static UselocaleFn real_uselocale;

locale_t IntlRealUselocale(locale_t locale) {
  UselocaleFn f = __atomic_load_n(&real_uselocale, __ATOMIC_ACQUIRE);
  if (f == NULL) {
    union {
      void* object;
      UselocaleFn function;
    } u;
    u.object = dlsym(RTLD_NEXT, "uselocale");
    f = u.function;
    if (f == NULL) return (locale_t)0;
    __atomic_store_n(&real_uselocale, f, __ATOMIC_RELEASE);
  }
  return f(locale);
}

/* The C library's uselocale, noting that a thread takes a locale of its
 * own: from then on every lookup asks which locale its thread uses (the
 * thread that took one sees its own note: no ordering is needed). */
INTL_EXPORT locale_t uselocale(locale_t locale) {
  if (locale != (locale_t)0 && locale != LC_GLOBAL_LOCALE &&
      !__atomic_load_n(&intl_thread_locales, __ATOMIC_RELAXED))
    __atomic_store_n(&intl_thread_locales, 1, __ATOMIC_RELAXED);
  return IntlRealUselocale(locale);
}
