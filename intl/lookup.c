/* plurals' libintl: the lookups. A lookup reads the state, finds in a
 * per-thread cache (else in the process-wide table, else builds under the
 * writers' mutex) what the domain, category, locale and LANGUAGE resolve
 * to: the catalogs to search in order, each with the conversion to the
 * output codeset; then looks the message up through the catalog runtime.
 * Nothing on that path takes a lock. */
#define _GNU_SOURCE 1
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "intl_internal.h"

extern char** environ;

/* ---- LANGUAGE, without scanning the environment at every call ---- */

/* Where LANGUAGE was found in environ: the value stands while environ,
 * its entry there (or, when absent, its length and last entry) stand.
 * setenv, putenv and unsetenv all change one of these. */
typedef struct EnvSeen {
  char** env;
  long index; /* -1: absent */
  size_t count;
  const char* entry;
  const char* value;
} EnvSeen;
static __thread EnvSeen env_seen __attribute__((tls_model("initial-exec")));

static __attribute__((noinline)) const char* LanguageRead(EnvSeen* s, char** env);

static inline const char* Language(void) {
  EnvSeen* s = &env_seen;
  char** env = environ;
  if (env != NULL && env == s->env) {
    if (s->index >= 0 ? env[s->index] == s->entry
                      : (s->count == 0 || env[s->count - 1] == s->entry) && env[s->count] == NULL)
      return s->value;
  }
  return LanguageRead(s, env);
}

/* The environment scanned again: out of line, as it is rare. */
static const char* LanguageRead(EnvSeen* s, char** env) {
  size_t i;
  s->env = env;
  s->index = -1;
  s->value = NULL;
  s->entry = NULL;
  if (env == NULL) {
    s->env = NULL;
    return NULL;
  }
  for (i = 0; env[i] != NULL; ++i)
    if (s->index < 0 && strncmp(env[i], "LANGUAGE=", 9) == 0) {
      s->index = (long)i;
      s->entry = env[i];
      s->value = env[i] + 9;
    }
  s->count = i;
  if (s->index < 0) s->entry = i > 0 ? env[i - 1] : NULL;
  return s->value;
}

/* ---- catalogs, opened once and shared ---- */

typedef struct Opened {
  struct Opened* next;
  PluralsCatalog* catalog;
  const char* charset; /* the header's charset, NUL-terminated, or NULL */
  uint32_t messages;
  size_t length;
  char path[];
} Opened;
/* Chained by the path's hash: a program may open hundreds of catalogs.
 * Few buckets, so that this table, the resolutions' and the interned
 * strings' share a page: a program's first lookup writes to each. */
#define INTL_FILE_BUCKETS 64
static Opened* opened_files[INTL_FILE_BUCKETS];

/* The catalog at `path`, or NULL when there is none or it does not open
 * (a damaged file translates nothing). intl_writer held. */
static Opened* OpenFile(const char* path) {
  Opened* o;
  PluralsCatalog* c;
  const char* charset;
  size_t charset_length;
  size_t n;
  size_t h = 5381;
  for (n = 0; path[n] != '\0'; ++n) h = h * 33 + (unsigned char)path[n];
  h %= INTL_FILE_BUCKETS;
  for (o = opened_files[h]; o != NULL; o = o->next)
    if (o->length == n && memcmp(o->path, path, n) == 0) return o;
  if (PluralsCatalogOpenFile(&c, path, NULL) != 0) return NULL;
  o = (Opened*)malloc(sizeof *o + n + 1);
  if (o == NULL) {
    PluralsCatalogClose(c);
    return NULL;
  }
  memcpy(o->path, path, n + 1);
  o->length = n;
  o->catalog = c;
  /* Not PluralsCatalogGetInfo: it reads the header with the full reader,
   * whose proof a program that only translates need not link. */
  o->messages = (uint32_t)PluralsCatalogCount(c);
  o->charset = NULL;
  charset = PluralsCatalogCharset(c, &charset_length);
  if (charset != NULL) {
    char* cs = (char*)malloc(charset_length + 1);
    if (cs != NULL) {
      memcpy(cs, charset, charset_length);
      cs[charset_length] = '\0';
      o->charset = cs;
    }
  }
  o->next = opened_files[h];
  opened_files[h] = o;
  return o;
}

/* ---- conversion, each string once ---- */

/* A converted translation: its forms, NUL-separated, `length` bytes. */
typedef struct Converted {
  size_t length;
  char text[];
} Converted;

static Converted does_not_convert;

/* One catalog's strings converted to one codeset (under one LC_CTYPE,
 * whose transliteration iconv applies): a table from the catalog's
 * translation pointer to its conversion, read without a lock, filled
 * under `lock`. */
typedef struct Converter {
  struct Converter* next;
  const Opened* file;
  const char* target; /* interned */
  const char* ctype;  /* interned LC_CTYPE name */
  int identity;       /* no conversion: the catalog's strings as stored */
  int broken;         /* iconv cannot convert: nothing is found */
  locale_t ctype_locale; /* `ctype`, under which iconv transliterates */
  iconv_t cd;
  pthread_mutex_t lock;
  size_t mask;
  const char** keys;
  Converted** values;
} Converter;
static Converter* converters;

/* Charset names compared as glibc's iconv compares them: case and
 * punctuation aside ("utf8" is "UTF-8"). */
static int SameCharset(const char* a, const char* b) {
  for (;;) {
    while (*a && !((*a >= '0' && *a <= '9') || ((*a | 0x20) >= 'a' && (*a | 0x20) <= 'z'))) ++a;
    while (*b && !((*b >= '0' && *b <= '9') || ((*b | 0x20) >= 'a' && (*b | 0x20) <= 'z'))) ++b;
    if (*a == '\0' || *b == '\0') return *a == *b;
    if ((*a | 0x20) != (*b | 0x20)) return 0;
    ++a;
    ++b;
  }
}

/* intl_writer held. NULL when out of memory. */
static Converter* GetConverter(const Opened* file, const char* target, const char* ctype) {
  Converter* v;
  size_t size = 16;
  for (v = converters; v != NULL; v = v->next)
    if (v->file == file && v->target == target && v->ctype == ctype) return v;
  v = (Converter*)calloc(1, sizeof *v);
  if (v == NULL) return NULL;
  v->file = file;
  v->target = target;
  v->ctype = ctype;
  /* A catalog that names no charset is returned as stored, as glibc does. */
  if (file->charset == NULL || SameCharset(file->charset, target)) {
    v->identity = 1;
  } else {
    char to[256];
    const size_t n = strlen(target);
    if (n + 11 > sizeof to) {
      v->broken = 1;
    } else {
      memcpy(to, target, n);
      memcpy(to + n, strstr(target, "//") ? "" : "//TRANSLIT", strstr(target, "//") ? 1 : 11);
      /* iconv transliterates by the calling thread's LC_CTYPE: the
         conversions run under the one they are kept for, whatever a
         concurrent setlocale makes of the global one. */
      v->ctype_locale = newlocale(LC_CTYPE_MASK, ctype, (locale_t)0);
      if (v->ctype_locale == (locale_t)0) {
        v->broken = 1;
      } else {
        const locale_t before = IntlRealUselocale(v->ctype_locale);
        v->cd = iconv_open(to, file->charset);
        IntlRealUselocale(before);
        if (v->cd == (iconv_t)-1) v->broken = 1;
      }
    }
    while (size < 2 * (size_t)file->messages + 16) size *= 2;
    if (!v->broken) {
      v->keys = (const char**)calloc(size, sizeof *v->keys);
      v->values = (Converted**)calloc(size, sizeof *v->values);
      if (v->keys == NULL || v->values == NULL) v->broken = 1;
    }
    v->mask = size - 1;
    pthread_mutex_init(&v->lock, NULL);
  }
  v->next = converters;
  converters = v;
  return v;
}

static size_t Slot(const char* key, size_t mask) { return ((uintptr_t)key >> 3) * 0x9e3779b97f4a7c15ull & mask; }

static Converted* ConvertHere(Converter* v, const char* text, size_t length);

/* `text` converted, under the converter's LC_CTYPE; &does_not_convert
 * when it does not convert. */
static Converted* Convert(Converter* v, const char* text, size_t length) {
  const locale_t before = IntlRealUselocale(v->ctype_locale);
  Converted* c = ConvertHere(v, text, length);
  IntlRealUselocale(before);
  return c;
}

static Converted* ConvertHere(Converter* v, const char* text, size_t length) {
  Converted* out = &does_not_convert;
  size_t room = length * 2 + 16;
  for (;;) {
    Converted* c = (Converted*)malloc(sizeof *c + room + 1);
    char* in = (char*)text;
    size_t in_left = length;
    char* to;
    size_t to_left = room;
    size_t r;
    if (c == NULL) return &does_not_convert;
    to = c->text;
    iconv(v->cd, NULL, NULL, NULL, NULL);
    r = iconv(v->cd, &in, &in_left, &to, &to_left);
    if (r != (size_t)-1) r = iconv(v->cd, NULL, NULL, &to, &to_left);
    if (r == (size_t)-1 && errno == E2BIG) {
      free(c);
      room *= 2;
      continue;
    }
    if (r == (size_t)-1) {
      free(c);
      return out;
    }
    c->length = room - to_left;
    c->text[c->length] = '\0';
    return c;
  }
}

/* The translation at `text` (`length` bytes) in the converter's codeset,
 * or NULL when it does not convert. Produced once, kept forever. */
static const Converted* Converted_(Converter* v, const char* text, size_t length) {
  size_t at = Slot(text, v->mask);
  Converted* c;
  for (;; at = (at + 1) & v->mask) {
    const char* k = __atomic_load_n(&v->keys[at], __ATOMIC_ACQUIRE);
    if (k == text) {
      c = __atomic_load_n(&v->values[at], __ATOMIC_ACQUIRE);
      return c == &does_not_convert ? NULL : c;
    }
    if (k == NULL) break;
  }
  pthread_mutex_lock(&v->lock);
  for (at = Slot(text, v->mask);; at = (at + 1) & v->mask) {
    const char* k = v->keys[at];
    if (k == text) break;
    if (k == NULL) {
      __atomic_store_n(&v->values[at], Convert(v, text, length), __ATOMIC_RELEASE);
      __atomic_store_n(&v->keys[at], text, __ATOMIC_RELEASE);
      break;
    }
  }
  c = v->values[at];
  pthread_mutex_unlock(&v->lock);
  return c == &does_not_convert ? NULL : c;
}

/* ---- resolutions: what (domain, category, locale, LANGUAGE) means ---- */

#define INTL_MAX_CATALOGS 48

typedef struct Resolution {
  struct Resolution* next;
  /* the key, interned */
  const char* domain;
  int category;
  const char* locale;   /* the category's locale name */
  const char* language; /* LANGUAGE, or NULL */
  const char* dir;      /* absolute */
  const char* target;   /* output codeset */
  const char* ctype;    /* LC_CTYPE's name */
  /* the answer: the catalogs to search, in order, each with its
   * conversion (sized to fit: most resolutions name one or two) */
  size_t count;
  struct {
    const PluralsCatalog* catalog;
    Converter* converter;
  } found[];
} Resolution;

#define INTL_BUCKETS 64
static Resolution* resolutions[INTL_BUCKETS];

static size_t HashText(size_t h, const char* s) {
  if (s == NULL) return h * 31 + 7;
  for (; *s; ++s) h = h * 31 + (unsigned char)*s;
  return h * 31;
}

static int Same(const char* a, const char* b) { return a == b || (a && b && strcmp(a, b) == 0); }

/* The resolution for the key, built when new (intl_writer is taken then).
 * NULL when out of memory. */
static const Resolution* Resolve(const char* domain, int category, const char* locale, const char* language,
                                 const char* dir, const char* target, const char* ctype) {
  static const char* const folders[INTL_CATEGORIES] = {
      "LC_CTYPE",   "LC_NUMERIC", "LC_TIME",      "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LC_ALL",
      "LC_PAPER",   "LC_NAME",    "LC_ADDRESS",   "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};
  const size_t bucket = HashText(HashText(HashText(HashText(HashText(HashText(HashText(0, domain), locale), language),
                                                             dir), target), ctype), folders[category]) %
                        INTL_BUCKETS;
  Resolution* r;
  const char* locales;
  const char* alias_text;
  size_t alias_length;
  size_t i;
  /* Most paths are short: a long one (the folder's) takes memory of its
   * own rather than a page of stack for every first lookup. */
  char local[256];
  for (r = __atomic_load_n(&resolutions[bucket], __ATOMIC_ACQUIRE); r != NULL; r = r->next)
    if (r->category == category && Same(r->domain, domain) && Same(r->locale, locale) &&
        Same(r->language, language) && Same(r->dir, dir) && Same(r->target, target) && Same(r->ctype, ctype))
      return r;
  pthread_mutex_lock(&intl_writer);
  for (r = resolutions[bucket]; r != NULL; r = r->next)
    if (r->category == category && Same(r->domain, domain) && Same(r->locale, locale) &&
        Same(r->language, language) && Same(r->dir, dir) && Same(r->target, target) && Same(r->ctype, ctype))
      break;
  if (r == NULL) {
    const char* const key_language = language ? IntlIntern(language) : NULL;
    const char* const key_locale = IntlIntern(locale);
    const char* const key_target = IntlIntern(target);
    const char* const key_ctype = IntlIntern(ctype);
    const PluralsCatalog* found_catalogs[INTL_MAX_CATALOGS];
    Converter* found_converters[INTL_MAX_CATALOGS];
    size_t count = 0;
    IntlReadAliases();
    /* LANGUAGE replaces the locale's name, which is not "C" here. */
    locales = language != NULL && language[0] != '\0' ? key_language : key_locale;
    IntlAliasesFor(locales, &alias_text, &alias_length);
    if (locales == NULL) /* not interned: out of memory (the whole alias file serves) */
      locales = language != NULL && language[0] != '\0' ? language : locale;
    for (i = 0; count < INTL_MAX_CATALOGS; ++i) {
      const size_t n = PluralsCatalogCategoryPath(dir, locales, folders[category], domain, alias_text, alias_length,
                                                  i, local, sizeof local);
      char* path = local;
      Opened* o;
      Converter* v;
      if (n == 0) break;
      if (n >= sizeof local) {
        if (n >= 4096 || (path = (char*)malloc(n + 1)) == NULL) continue; /* no system opens it */
        PluralsCatalogCategoryPath(dir, locales, folders[category], domain, alias_text, alias_length, i, path, n + 1);
      }
      o = OpenFile(path);
      if (path != local) free(path);
      if (o == NULL) continue;
      if ((v = GetConverter(o, key_target, key_ctype)) == NULL) continue;
      found_catalogs[count] = o->catalog;
      found_converters[count] = v;
      ++count;
    }
    if ((r = (Resolution*)malloc(sizeof *r + count * sizeof r->found[0])) != NULL) {
      r->domain = IntlIntern(domain);
      r->category = category;
      r->locale = key_locale;
      r->language = key_language;
      r->dir = IntlIntern(dir);
      r->target = key_target;
      r->ctype = key_ctype;
      r->count = count;
      for (i = 0; i < count; ++i) {
        r->found[i].catalog = found_catalogs[i];
        r->found[i].converter = found_converters[i];
      }
      r->next = resolutions[bucket];
      __atomic_store_n(&resolutions[bucket], r, __ATOMIC_RELEASE);
    }
  }
  pthread_mutex_unlock(&intl_writer);
  return r;
}

/* ---- the per-thread cache in front ---- */

typedef struct Cached {
  const IntlState* state;
  int counter;
  locale_t thread_locale;
  int category;
  const char* language;
  const char* domain; /* the resolution's, compared by text */
  const Resolution* resolution;
} Cached;
#define INTL_CACHED 4
static __thread Cached cache[INTL_CACHED] __attribute__((tls_model("initial-exec")));
static __thread unsigned cache_next __attribute__((tls_model("initial-exec")));

/* Form `index` of a translation, its forms NUL-separated in `length`
 * bytes; the first form when it has fewer (as glibc). */
static const char* Form(const char* text, size_t length, unsigned long index) {
  const char* p = text;
  const char* end = text + length;
  while (index-- > 0) {
    p += strlen(p) + 1;
    if (p >= end) return text;
  }
  return p;
}

/* strcmp(a, b) == 0 inline: domain names are short, and a call costs
 * more than comparing them. */
static int SameText(const char* a, const char* b) {
  while (*a == *b) {
    if (*a == '\0') return 1;
    ++a;
    ++b;
  }
  return 0;
}

/* `dir` under the working folder, in memory of its own (NULL when the
 * folder cannot be named or memory runs out). */
static __attribute__((noinline)) char* InWorkingFolder(const char* dir) {
  char* cwd = getcwd(NULL, 0);
  char* out = NULL;
  if (cwd != NULL && (out = (char*)malloc(strlen(cwd) + strlen(dir) + 2)) != NULL)
    sprintf(out, "%s/%s", cwd, dir);
  free(cwd);
  return out;
}

/* The resolution of a lookup the thread's cache does not hold (and the
 * cache entry made for it): out of line, as most lookups never need it. NULL
 * when the lookup misses whatever the catalogs hold. */
static __attribute__((noinline)) const Resolution* SlowResolve(const IntlState* state, const char* domainname,
                                                               const char* domain, int category, locale_t own,
                                                               const char* language, int counter) {
  const char* locale;
  const char* ctype;
  const Resolution* r;
  const IntlBinding* b = IntlFindBinding(state, domain);
  const char* dir = b && b->dir ? b->dir : INTL_DEFAULT_DIR;
  const char* target = b ? b->codeset : NULL;
  const char* output;
  char* absolute = NULL;
  int relative;
  if (own == LC_GLOBAL_LOCALE) {
    locale = state->names[category];
    ctype = state->names[LC_CTYPE];
  } else {
    locale = nl_langinfo_l(_NL_LOCALE_NAME(category), own);
    ctype = nl_langinfo_l(_NL_LOCALE_NAME(LC_CTYPE), own);
  }
  if (locale == NULL || strcmp(locale, "C") == 0 || strcmp(locale, "POSIX") == 0) return NULL;
  if (dir[0] == '\0') return NULL;
  if (dir[0] != '/') {
    /* Taken from the working folder at each lookup, as glibc does. */
    if ((absolute = InWorkingFolder(dir)) == NULL) return NULL;
    dir = absolute;
  }
  if (target == NULL || target[0] == '\0') {
    output = getenv("OUTPUT_CHARSET");
    if (output != NULL && output[0] != '\0') target = output;
    else target = own == LC_GLOBAL_LOCALE ? state->ctype_codeset : nl_langinfo_l(CODESET, own);
  }
  r = Resolve(domain, category, locale, language, dir, target, ctype);
  relative = absolute != NULL;
  free(absolute); /* the resolution keeps its own copy */
  if (r == NULL) return NULL;
  if (!relative) {
    Cached* c = &cache[cache_next++ % INTL_CACHED];
    c->state = state;
    c->counter = counter;
    c->thread_locale = own;
    c->category = category;
    c->language = language;
    c->domain = domainname == NULL ? state->domain : r->domain;
    c->resolution = r;
  }
  return r;
}

/* Whether a thread's locale object still has the names the resolution
 * was made for: a freed locale's address may come back with others. */
static int SameThreadLocale(const Resolution* r, locale_t own, int category) {
  const char* locale = nl_langinfo_l(_NL_LOCALE_NAME(category), own);
  const char* ctype = nl_langinfo_l(_NL_LOCALE_NAME(LC_CTYPE), own);
  return locale != NULL && ctype != NULL && SameText(r->locale, locale) && SameText(r->ctype, ctype);
}

/* The lookup in the resolution's catalogs from `from` on, converting
 * where a catalog's codeset is not the output's. */
static __attribute__((noinline)) char* SearchFrom(const Resolution* r, size_t from, const char* msgid1,
                                                  const char* msgid2, unsigned long n, char* miss) {
  size_t length = (size_t)-1;
  size_t i;
  for (i = from; i < r->count; ++i) {
    PluralsCatalogMessage m;
    const char* text;
    size_t text_length;
    Converter* v = r->found[i].converter;
    if (v->identity) {
      if (msgid2 == NULL) {
        text = PluralsCatalogGettext(r->found[i].catalog, msgid1);
        if (text != msgid1) return (char*)text;
      } else {
        text = PluralsCatalogNgettext(r->found[i].catalog, msgid1, msgid2, n);
        if (text != msgid1 && text != msgid2) return (char*)text;
      }
      continue;
    }
    if (length == (size_t)-1) length = strlen(msgid1);
    if (v->broken || !PluralsCatalogFind(r->found[i].catalog, msgid1, length, &m)) continue;
    {
      const Converted* c = Converted_(v, m.translation, m.translation_length);
      if (c == NULL) continue;
      text = c->text;
      text_length = c->length;
    }
    if (msgid2 == NULL) return (char*)text;
    return (char*)Form(text, text_length, (unsigned long)PluralsCatalogForm(r->found[i].catalog, n));
  }
  return miss;
}

char* IntlLookup(const char* domainname, const char* msgid1, const char* msgid2, unsigned long n, int category) {
  const IntlState* state;
  const char* domain;
  const char* language;
  const Resolution* r = NULL;
  locale_t own;
  int counter;
  size_t i;
  char* miss;
  if (msgid1 == NULL) return NULL;
  miss = (char*)(msgid2 == NULL || n == 1 ? msgid1 : msgid2);
  if (category < 0 || category >= INTL_CATEGORIES || category == LC_ALL) return miss;
  state = IntlNow();
  domain = domainname != NULL ? domainname : state->domain;
  if (domain[0] == '\0') return miss;
  counter = __atomic_load_n(&_nl_msg_cat_cntr, __ATOMIC_ACQUIRE);
  own = __atomic_load_n(&intl_thread_locales, __ATOMIC_RELAXED) ? IntlRealUselocale((locale_t)0)
                                                                 : LC_GLOBAL_LOCALE;
  language = Language();
  for (i = 0; i < INTL_CACHED; ++i) {
    const Cached* c = &cache[i];
    if (c->state == state && c->counter == counter && c->thread_locale == own && c->category == category &&
        c->language == language && c->resolution != NULL &&
        (domainname == NULL ? c->domain == state->domain : strcmp(c->domain, domainname) == 0) &&
        (own == LC_GLOBAL_LOCALE || SameThreadLocale(c->resolution, own, category))) {
      r = c->resolution;
      break;
    }
  }
  if (r == NULL && (r = SlowResolve(state, domainname, domain, category, own, language, counter)) == NULL)
    return miss;
  /* The catalogs stored in the output's codeset, inline; the first that
   * converts, and all after it, out of line. */
  for (i = 0; i < r->count; ++i) {
    const char* text;
    if (!r->found[i].converter->identity) return SearchFrom(r, i, msgid1, msgid2, n, miss);
    /* The runtime's own lookups: a miss is the caller's pointer. */
    if (msgid2 == NULL) {
      text = PluralsCatalogGettext(r->found[i].catalog, msgid1);
      if (text != msgid1) return (char*)text;
    } else {
      text = PluralsCatalogNgettext(r->found[i].catalog, msgid1, msgid2, n);
      if (text != msgid1 && text != msgid2) return (char*)text;
    }
  }
  return miss;
}
