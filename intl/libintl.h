/* plurals' libintl: gettext's functions with glibc's semantics, on the
 * plurals catalog runtime. For systems without a <libintl.h> of their own
 * (musl, Bionic, macOS, Windows); on glibc the system's header serves as
 * well, and a program built against it switches by linking plurals_intl
 * before libc (or by LD_PRELOAD).
 *
 *     setlocale(LC_ALL, "");
 *     bindtextdomain("demo", "/usr/share/locale");
 *     textdomain("demo");
 *     printf(ngettext("%lu file\n", "%lu files\n", n), n);
 *
 * Every function is thread-safe: lookups take no lock and never wait for
 * textdomain, bindtextdomain, bind_textdomain_codeset or setlocale in
 * another thread. Returned strings live as long as the process; a miss
 * returns the caller's own pointer. Nothing here ever raises a signal: a
 * plural rule that divides by zero gives form 0, a damaged catalog
 * translates nothing.
 *
 * Link plurals::intl (CMake) or pkg-config plurals-intl; the same functions
 * are exported under the libintl_ prefix, as GNU libintl names them. */
#ifndef PLURALS_LIBINTL_H
#define PLURALS_LIBINTL_H

#include <locale.h>

#if defined(_WIN32) && defined(PLURALS_INTL_SHARED)
#  define PLURALS_INTL_API __declspec(dllimport)
#else
#  define PLURALS_INTL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The translation of `msgid` in the current text domain, LC_MESSAGES.
 * Returns `msgid` itself when nothing translates it; NULL for NULL. */
PLURALS_INTL_API char* gettext(const char* msgid);

/* gettext in `domainname` (NULL: the current text domain). */
PLURALS_INTL_API char* dgettext(const char* domainname, const char* msgid);

/* dgettext for locale `category` (LC_MESSAGES, LC_TIME, ...: the catalog
 * is DIR/LOCALE/LC_TIME/DOMAIN.mo). LC_ALL returns `msgid`, as glibc. */
PLURALS_INTL_API char* dcgettext(const char* domainname, const char* msgid, int category);

/* The form of `msgid`'s translation that the catalog's plural rule gives
 * `n`; on a miss `msgid` when n is 1, `msgid_plural` otherwise. */
PLURALS_INTL_API char* ngettext(const char* msgid, const char* msgid_plural, unsigned long n);
PLURALS_INTL_API char* dngettext(const char* domainname, const char* msgid, const char* msgid_plural,
                                 unsigned long n);
PLURALS_INTL_API char* dcngettext(const char* domainname, const char* msgid, const char* msgid_plural,
                                  unsigned long n, int category);

/* Sets the current text domain (NULL: only returns it; "": back to
 * "messages"). Returns the current domain, or NULL when out of memory. */
PLURALS_INTL_API char* textdomain(const char* domainname);

/* Binds `domainname`'s catalogs to the folder `dirname` (NULL: only
 * returns the binding; a relative folder is taken from the working
 * folder at each lookup). Returns the folder (the default
 * "/usr/share/locale" for an unbound domain), NULL for a NULL or empty
 * domain. */
PLURALS_INTL_API char* bindtextdomain(const char* domainname, const char* dirname);

/* Has `domainname`'s translations converted to `codeset` instead of
 * LC_CTYPE's (NULL: only returns it). Returns the codeset bound, or NULL
 * when none is. */
PLURALS_INTL_API char* bind_textdomain_codeset(const char* domainname, const char* codeset);

/* The C library's setlocale, noticed by the lookups (the library follows
 * the locale through it; see docs/intl.md). Same arguments and result. */
PLURALS_INTL_API char* libintl_setlocale(int category, const char* locale);

/* Bumped by every change above; a program that changes LANGUAGE bumps it
 * by hand (as with glibc) to have cached translations looked up again. */
extern PLURALS_INTL_API int _nl_msg_cat_cntr;

/* The same functions under GNU libintl's names. */
PLURALS_INTL_API char* libintl_gettext(const char* msgid);
PLURALS_INTL_API char* libintl_dgettext(const char* domainname, const char* msgid);
PLURALS_INTL_API char* libintl_dcgettext(const char* domainname, const char* msgid, int category);
PLURALS_INTL_API char* libintl_ngettext(const char* msgid, const char* msgid_plural, unsigned long n);
PLURALS_INTL_API char* libintl_dngettext(const char* domainname, const char* msgid, const char* msgid_plural,
                                         unsigned long n);
PLURALS_INTL_API char* libintl_dcngettext(const char* domainname, const char* msgid, const char* msgid_plural,
                                          unsigned long n, int category);
PLURALS_INTL_API char* libintl_textdomain(const char* domainname);
PLURALS_INTL_API char* libintl_bindtextdomain(const char* domainname, const char* dirname);
PLURALS_INTL_API char* libintl_bind_textdomain_codeset(const char* domainname, const char* codeset);

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_LIBINTL_H */
