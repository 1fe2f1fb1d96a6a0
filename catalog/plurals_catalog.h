/* plurals: compiled gettext catalogs (.mo files), looked up as gettext does.
 *
 *     PluralsCatalog* pl;
 *     PluralsCatalogStatus why;
 *     if (PluralsCatalogOpenFile(&pl, "po/pl.mo", &why) != 0)
 *       fprintf(stderr, "%s at byte %llu\n", PluralsCatalogErrorText(why.error),
 *               (unsigned long long)why.offset);
 *     puts(PluralsCatalogGettext(pl, "Open"));                    // "Otwórz"
 *     printf(PluralsCatalogNgettext(pl, "%d file", "%d files", 5), 5);  // "5 plików"
 *     PluralsCatalogClose(pl);
 *
 * Opening a file reads its header and checks where its tables lie, as
 * glibc's loading does; each string is checked (inside the file, with its
 * NUL) when a lookup reads it, so that opening costs about the same for
 * a catalog of ten messages or of ten thousand. Opening bytes in memory
 * checks every string at once and says where a fault is. Either way
 * nothing is ever read outside the bytes, a damaged string is never
 * returned (the lookup misses it), a lookup never fails, never takes a
 * lock and may run in any number of threads on one catalog at once. A file
 * of up to PLURALS_CATALOG_READ_LIMIT bytes is read into memory, a larger
 * one mapped: see PluralsCatalogOpenFile for what may happen to the file
 * while it is open.
 *
 * Lookups have glibc's semantics: they find what glibc's lookup finds
 * through the file's own hash table (the format's hash function and
 * probing) or, without one, its binary search over the sorted originals,
 * and an unsorted catalog's entries too (where glibc's binary search
 * misses some); an entry a hand-made hash table names where its key's
 * probing never looks is a miss, as in glibc. Of two entries with one
 * key, the one glibc finds. The first lookups go through the file's table
 * as glibc's do, hits and misses alike (a first lookup reads the pages
 * glibc's reads); the one after 64 + messages / 8 (or the first to probe
 * more than 64 slots of a hand-made table) builds an index (a hash of
 * a key's length and six words of it: the format's hash takes a dependent
 * chain of operations a byte and alone costs as much as glibc's whole
 * lookup), in time linear in the file's size, which serves from then on. A
 * miss returns the caller's msgid, or for a plural lookup msgid when n is
 * 1 and msgid_plural otherwise; a context is msgctxt EOT msgid, as msgfmt
 * writes it; a form beyond an entry's translations gives its first
 * translation. Strings are returned as stored: no charset conversion (the
 * charset is reported). Plural selection never traps: a division by zero
 * at run time gives form 0 where glibc raises SIGFPE; it needs neither the
 * engine's proof nor its table builder (the rules of real catalogs are
 * known to the runtime, any other is compiled and run), which only
 * PluralsCatalogGetInfo reads the header with.
 *
 * Unlike libintl, nothing here calls setlocale, keeps global state or reads
 * the environment except PluralsMessagesLocale, which says so.
 *
 * C99 and C++, C linkage. Link plurals::catalog (pkg-config plurals-catalog). */
#ifndef PLURALS_PLURALS_CATALOG_H
#define PLURALS_PLURALS_CATALOG_H

#include <stddef.h>
#include <stdint.h>

#include "plurals.h"
#include "plurals_gettext.h"
#include "plurals_header.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The largest file PluralsCatalogOpenFile reads (the format's offsets are
 * 32-bit; the largest real catalogs are a few MB). */
#define PLURALS_CATALOG_MAX_FILE (UINT64_C(1) << 30)

/* The largest file PluralsCatalogOpenFile reads into memory (two pages:
 * about 40% of catalogs); a larger one is mapped, as glibc maps it, since
 * reading it costs a fresh page a page where a first lookup in a mapping
 * touches the five or six it reads. */
#define PLURALS_CATALOG_READ_LIMIT (8 * 1024)

/* Why opening failed (PluralsCatalogStatus.error; all < 0; their place in
 * the library's one code space, whose texts PluralsErrorText gives: -31 to
 * -59). */
enum {
  PLURALS_CATALOG_OK = 0,
  PLURALS_CATALOG_TRUNCATED = -31,           /* the file ends inside its header */
  PLURALS_CATALOG_BAD_MAGIC = -32,           /* not a .mo file (no magic number in either byte order) */
  PLURALS_CATALOG_BAD_REVISION = -33,        /* a major revision other than 0 and 1 */
  PLURALS_CATALOG_TABLE_OUTSIDE = -34,       /* a table runs past the end of the file */
  PLURALS_CATALOG_STRING_OUTSIDE = -35,      /* a string's offset and length run past the end */
  PLURALS_CATALOG_NOT_TERMINATED = -36,      /* a string does not end with its NUL */
  PLURALS_CATALOG_BAD_HASH_ENTRY = -37,      /* a hash table slot names no string */
  PLURALS_CATALOG_HASH_FULL = -38,           /* no free slot: a lookup of an absent key would never end */
  PLURALS_CATALOG_BAD_SYSDEP = -39,          /* a system-dependent string or segment is malformed */
  PLURALS_CATALOG_SYSDEP_WITHOUT_HASH = -40, /* system-dependent strings need a hash table (as glibc says) */
  PLURALS_CATALOG_TOO_LARGE = -41,          /* beyond PLURALS_CATALOG_MAX_FILE */
  PLURALS_CATALOG_NOT_REGULAR = -42,        /* a directory, device, FIFO or socket: never read */
  PLURALS_CATALOG_IO = -43,                 /* cannot open or read the file (`system_errno`) */
  PLURALS_CATALOG_NO_MEMORY = -44,
  PLURALS_CATALOG_BAD_ARGUMENT = -45,       /* a NULL pointer where one is needed */
  PLURALS_CATALOG_OVERLAPPING = -46         /* strings (or expanded system-dependent strings) add up to
                                               more than twice (four times) the file: sharing bytes that
                                               much would make opening slow, and no writer does it */
};

/* What a failed open says: the reason, and the byte offset in the file of
 * the field at fault (the header field, table entry or string). */
typedef struct PluralsCatalogStatus {
  int error;        /* PLURALS_CATALOG_OK or a code above */
  uint64_t offset;  /* where, in the file */
  int system_errno; /* PLURALS_CATALOG_IO: errno */
} PluralsCatalogStatus;

/* A short English text for a PLURALS_CATALOG_... code. */
PLURALS_API const char* PluralsCatalogErrorText(int error) PLURALS_NOEXCEPT;

/* An open catalog: opaque, owned by the caller until PluralsCatalogClose. */
typedef struct PluralsCatalog PluralsCatalog;

/* Opens `size` bytes at `bytes` as a catalog, without copying them: they
 * must stay unchanged until the catalog is closed. Every string and hash
 * slot is checked now. Returns 0 and sets *out, or a negative
 * PLURALS_CATALOG_... code (also in *status, which may be NULL, with the
 * byte at fault) and sets *out to NULL. Allocates the catalog (about 5
 * KB) and the expanded system-dependent strings now, and a lookup index of
 * 12 to 24 bytes a message (8 bytes a slot, 1.5 to 3 slots a message) when
 * enough lookups have been made. Time in proportion to the file's size. */
PLURALS_API int PluralsCatalogOpenMemory(PluralsCatalog** out, const void* bytes, size_t size,
                                         PluralsCatalogStatus* status) PLURALS_NOEXCEPT;

/* Opens the file at `path`. Anything but a regular file is refused before
 * a byte is read, as is a file beyond PLURALS_CATALOG_MAX_FILE. Reads the
 * header and checks where the tables lie (a file cut short or not a
 * catalog is refused here, with the reason); each string is checked when a
 * lookup first reads it, and a damaged one is never returned: the lookup
 * misses it. A file of up to
 * PLURALS_CATALOG_READ_LIMIT bytes is read into memory: whatever happens
 * to the file afterwards, the catalog keeps what it read. A larger one is
 * mapped (POSIX mmap; read where it cannot be): it may be deleted, or
 * replaced by renaming a new file over it (msgfmt writes a new file and
 * renames it), and the catalog keeps reading the file it opened; it must
 * not be truncated or written over in place while open (cp onto it): then
 * the process may die of SIGBUS or read the new bytes, as with glibc. */
PLURALS_API int PluralsCatalogOpenFile(PluralsCatalog** out, const char* path,
                                       PluralsCatalogStatus* status) PLURALS_NOEXCEPT;

/* Releases the catalog (NULL is allowed). Strings it returned are gone. */
PLURALS_API void PluralsCatalogClose(PluralsCatalog* catalog) PLURALS_NOEXCEPT;

/* Which of glibc's searches decides what a lookup finds (PluralsCatalogInfo.lookup). */
enum {
  PLURALS_CATALOG_BY_HASH = 0,   /* the file's hash table */
  PLURALS_CATALOG_BY_SORTED = 1, /* binary search over the file's sorted originals */
  PLURALS_CATALOG_BY_INDEX = 2   /* no hash table and the originals are not sorted: glibc's binary
                                    search would miss some; every entry is found */
};

/* What an open catalog holds. Pointers point into the catalog and live
 * as long as it does. */
typedef struct PluralsCatalogInfo {
  uint32_t revision;         /* major << 16 | minor, as stored */
  int big_endian;            /* 1 when the file is big-endian */
  uint32_t messages;         /* entries, the header included */
  uint32_t sysdep_messages;  /* of them, system-dependent strings expanded for this platform */
  uint32_t hash_size;        /* 0 when lookups do not use a hash table */
  int lookup;                /* PLURALS_CATALOG_BY_... */
  const char* header;        /* the translation of "", or NULL */
  size_t header_length;
  const char* charset;       /* the header's "charset=" value (not NUL-terminated), or NULL */
  size_t charset_length;
  PluralsHeader plural;      /* how the header's Plural-Forms was read (PluralsReadHeader:
                                read, absent or unreadable, where glibc uses "n != 1" with 2
                                forms, ...), offsets into `header` */
  uint32_t nplurals;
  const PluralsGettext* rule; /* what selects the forms */
} PluralsCatalogInfo;

/* Fills *info. Never fails on an open catalog. The first call reads the
 * header with PluralsReadHeader (the engine's full reader, proof and
 * all), once; a program that never calls it does not link that reader. */
PLURALS_API void PluralsCatalogGetInfo(const PluralsCatalog* catalog, PluralsCatalogInfo* info) PLURALS_NOEXCEPT;

/* The header's "charset=" value, as PluralsCatalogInfo.charset, without
 * reading the header's plural rule: a pointer into the catalog (not
 * NUL-terminated), its length in *length (which may be NULL). Returns:
 * NULL, and 0 in *length, when the header names none or `catalog` is
 * NULL. Never fails, never allocates, links no header reader. */
PLURALS_API const char* PluralsCatalogCharset(const PluralsCatalog* catalog, size_t* length) PLURALS_NOEXCEPT;

/* The number of entries, as PluralsCatalogInfo.messages, without the
 * header reader. Returns: 0 for NULL. Never fails. */
PLURALS_API size_t PluralsCatalogCount(const PluralsCatalog* catalog) PLURALS_NOEXCEPT;

/* One entry: the original (msgid, or msgctxt EOT msgid; a plural entry's
 * msgid NUL msgid_plural) and its translation (the forms separated by
 * NULs), each NUL-terminated after `..._length` bytes. */
typedef struct PluralsCatalogMessage {
  const char* original;
  size_t original_length;
  const char* translation;
  size_t translation_length;
} PluralsCatalogMessage;

/* Entry `index` (0..messages-1: the file's order, then the expanded
 * system-dependent strings). Returns 1, or 0 when there is none or (in a
 * file PluralsCatalogOpenFile opened) when its strings lie outside the
 * file. */
PLURALS_API int PluralsCatalogEntry(const PluralsCatalog* catalog, size_t index,
                                    PluralsCatalogMessage* out) PLURALS_NOEXCEPT;

/* Finds the entry whose original, up to its first NUL, is the `length`
 * bytes at `key` (a context key is msgctxt "\4" msgid). Returns 1 and
 * fills *out, or 0. Never allocates. */
PLURALS_API int PluralsCatalogFind(const PluralsCatalog* catalog, const char* key, size_t length,
                                   PluralsCatalogMessage* out) PLURALS_NOEXCEPT;

/* The plural form the catalog's rule gives `n`, 0..nplurals-1. */
PLURALS_API int PluralsCatalogForm(const PluralsCatalog* catalog, uint64_t n) PLURALS_NOEXCEPT;

/* gettext's lookups in one catalog (NULL: no catalog, every lookup
 * misses). The result is the translation, or on a miss the caller's own
 * msgid / msgid_plural (when n != 1); it lives as long as the catalog and
 * the caller's strings. Never allocate, never fail. */
PLURALS_API const char* PluralsCatalogGettext(const PluralsCatalog* catalog, const char* msgid) PLURALS_NOEXCEPT;
PLURALS_API const char* PluralsCatalogNgettext(const PluralsCatalog* catalog, const char* msgid,
                                               const char* msgid_plural, uint64_t n) PLURALS_NOEXCEPT;
PLURALS_API const char* PluralsCatalogPgettext(const PluralsCatalog* catalog, const char* context,
                                               const char* msgid) PLURALS_NOEXCEPT;
PLURALS_API const char* PluralsCatalogNpgettext(const PluralsCatalog* catalog, const char* context,
                                                const char* msgid, const char* msgid_plural,
                                                uint64_t n) PLURALS_NOEXCEPT;

/* The same over `count` catalogs searched in order (a program, then its
 * plugins; or a language, then its fallbacks): the first that has the
 * message serves it, with its own plural rule, as glibc searches the
 * fallbacks of a locale. NULL entries are skipped. */
PLURALS_API const char* PluralsCatalogsGettext(const PluralsCatalog* const* catalogs, size_t count,
                                               const char* msgid) PLURALS_NOEXCEPT;
PLURALS_API const char* PluralsCatalogsNgettext(const PluralsCatalog* const* catalogs, size_t count,
                                                const char* msgid, const char* msgid_plural,
                                                uint64_t n) PLURALS_NOEXCEPT;
PLURALS_API const char* PluralsCatalogsPgettext(const PluralsCatalog* const* catalogs, size_t count,
                                                const char* context, const char* msgid) PLURALS_NOEXCEPT;
PLURALS_API const char* PluralsCatalogsNpgettext(const PluralsCatalog* const* catalogs, size_t count,
                                                 const char* context, const char* msgid,
                                                 const char* msgid_plural, uint64_t n) PLURALS_NOEXCEPT;

/* The messages locale as gettext takes it, from these values of LANGUAGE,
 * LC_ALL, LC_MESSAGES and LANG (any may be NULL): the locale is the first
 * of LC_ALL, LC_MESSAGES, LANG that is not empty, else "C" ("POSIX" counts
 * as "C"); unless it is "C", a non-empty LANGUAGE (a colon-separated list)
 * takes its place. Returns one of the arguments or "C". Reads nothing else. */
PLURALS_API const char* PluralsMessagesLocaleOf(const char* language, const char* lc_all,
                                                const char* lc_messages, const char* lang) PLURALS_NOEXCEPT;

/* The same from the process environment (getenv), as a program that
 * called setlocale(LC_ALL, "") would see it, without calling setlocale
 * (a locale that is not installed is not noticed). The result points into
 * the environment: use it before the environment changes. */
PLURALS_API const char* PluralsMessagesLocale(void) PLURALS_NOEXCEPT;

/* Candidate `index` (from 0) of the files gettext tries for `domain` under
 * `dir` for `locales` (a locale name or a colon-separated list), in
 * gettext's order: for each name LL_CC.codeset@modifier,
 * DIR/LL_CC.codeset@modifier/LC_MESSAGES/DOMAIN.mo, then with the codeset
 * normalized (UTF-8 -> utf8), then without it, without the territory, and
 * without the modifier last; empty names are skipped, and "C" or "POSIX"
 * ends the list (untranslated from there). Writes the path, NUL-terminated,
 * when it fits in `size` bytes; returns its length (without the NUL), or 0
 * when there is no candidate `index`. No file is touched; locale aliases
 * (locale.alias) are not expanded (PluralsCatalogCategoryPath expands them). */
PLURALS_API size_t PluralsCatalogPath(const char* dir, const char* locales, const char* domain, size_t index,
                                      char* buf, size_t size) PLURALS_NOEXCEPT;

/* Opens, in PluralsCatalogPath's order, every candidate file that exists
 * (up to `capacity`), into catalogs[0..*opened-1], for the PluralsCatalogs...
 * lookups. Files that exist but do not open are skipped (the first such
 * failure goes to *status, which may be NULL). Returns the number opened
 * (0 when `catalogs` is NULL). Allocates only what opening allocates. */
PLURALS_API size_t PluralsCatalogOpenDomain(PluralsCatalog** catalogs, size_t capacity, const char* dir,
                                            const char* locales, const char* domain,
                                            PluralsCatalogStatus* status) PLURALS_NOEXCEPT;

/* The value that the alias table `aliases` (`length` bytes in the format
 * of glibc's locale.alias: one "alias value" pair a line, blanks between,
 * '#' starting a comment line) gives the `name_length` bytes at `name`,
 * compared without regard to ASCII case, as gettext expands aliases
 * ("polish" -> "pl_PL.ISO-8859-2"). Returns a pointer into `aliases` and
 * sets *value_length (which may be NULL), or NULL when no line names it.
 * The first matching line wins. Reads nothing but its arguments. */
PLURALS_API const char* PluralsLocaleAlias(const char* aliases, size_t length, const char* name, size_t name_length,
                                           size_t* value_length) PLURALS_NOEXCEPT;

/* PluralsCatalogPath for any locale category: the files sit in
 * DIR/NAME/CATEGORY/DOMAIN.mo, `category` being the folder ("LC_MESSAGES"
 * when NULL, "LC_TIME" for dcgettext(..., LC_TIME)), and each name of
 * `locales` that the alias table `aliases` (PluralsLocaleAlias; NULL: none)
 * names is replaced by its value before it is split, as gettext does (the
 * alias itself is then not tried; "C" and "POSIX" end the list before any
 * expansion). Writes the path, NUL-terminated, when it fits in `size`
 * bytes (nothing otherwise); returns its length without the NUL, or
 * 0 when there is no candidate `index`. No file is touched, nothing is
 * allocated. */
PLURALS_API size_t PluralsCatalogCategoryPath(const char* dir, const char* locales, const char* category,
                                              const char* domain, const char* aliases, size_t aliases_length,
                                              size_t index, char* buf, size_t size) PLURALS_NOEXCEPT;

/* PluralsCatalogOpenDomain over PluralsCatalogCategoryPath's candidates:
 * opens every one that exists (up to `capacity`), skipping those that do
 * not open (the first such failure goes to *status, which may be NULL).
 * Returns the number opened. Allocates only what opening allocates. */
PLURALS_API size_t PluralsCatalogOpenCategory(PluralsCatalog** catalogs, size_t capacity, const char* dir,
                                              const char* locales, const char* category, const char* domain,
                                              const char* aliases, size_t aliases_length,
                                              PluralsCatalogStatus* status) PLURALS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_PLURALS_CATALOG_H */
