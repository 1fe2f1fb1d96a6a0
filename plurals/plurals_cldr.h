/* plurals: the Unicode CLDR plural rules, cardinal and ordinal.
 *
 *     PluralsGettext ordinal;
 *     PluralsCldrRule("en_US", PLURALS_ORDINAL, &ordinal);   // 4 forms
 *     PluralsGettextForm(&ordinal, 22);                      // 1: "two" (22nd)
 *
 * The rules every modern platform follows (ICU, Android, Apple, JavaScript's
 * Intl), for every locale that ICU's CLDR data gives them for, restricted to
 * whole numbers. The forms are the categories whole numbers reach, in
 * CLDR's order (zero, one, two, few, many, other); the last takes every
 * count the others leave, which is usually `other`, but for Polish and
 * Russian whole numbers never reach `other`, so `many` is last. Categories
 * that only fractions reach (Czech `many`) are left out, and the entry says
 * which. The table was generated from ICU (tools/cldr-gen) and is held to
 * ICU's own selection by a test; the library itself never uses ICU.
 *
 * These differ from the language table (plurals_languages.h), which follows
 * what existing gettext catalogs use, in their form order.
 * C99 and C++, C linkage; constant data, nothing allocated. */
#ifndef PLURALS_PLURALS_CLDR_H
#define PLURALS_PLURALS_CLDR_H

#include "plurals.h"
#include "plurals_gettext.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PLURALS_CARDINAL = 0, /* "1 file, 2 files" */
  PLURALS_ORDINAL = 1   /* "1st, 2nd, 3rd, 4th" */
};

/* One locale's rule of one kind. `locale` is ICU's name ("pl", "pt_PT");
 * `cfg` the rule text, or NULL where the rule text cannot express the rule;
 * `plural` an equal gettext expression with `nplurals` forms; `categories`
 * the category of each form, in form order, separated by spaces ("one few
 * many"); `fraction_only` the categories only fractions reach ("" when
 * none). */
typedef struct PluralsCldr {
  const char* locale;
  const char* cfg;
  int nplurals;
  const char* plural;
  const char* categories;
  const char* fraction_only;
} PluralsCldr;

/* The entry for a locale name and kind (PLURALS_CARDINAL or
 * PLURALS_ORDINAL), found as PluralsFindLanguage finds one: POSIX names and
 * BCP 47 tags, the codeset dropped, then language_TERRITORY@modifier,
 * language@modifier, language_TERRITORY and language tried. NULL when there
 * is none. Never allocates; the result points into constant data. */
PLURALS_API const PluralsCldr* PluralsFindCldr(const char* locale, int type) PLURALS_NOEXCEPT;

/* The whole table of a kind, sorted by `locale`; its length in `*count`. */
PLURALS_API const PluralsCldr* PluralsListCldr(int type, int* count) PLURALS_NOEXCEPT;

/* Fills `*out` with a locale's CLDR rule of a kind, ready for
 * PluralsGettextForm. Returns its number of forms, or 0 when the locale has
 * no entry (then `*out` is untouched). */
PLURALS_API int PluralsCldrRule(const char* locale, int type, PluralsGettext* out) PLURALS_NOEXCEPT;

/* The CLDR version the table came from ("42.0"). */
PLURALS_API const char* PluralsCldrVersion(void) PLURALS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_PLURALS_CLDR_H */
