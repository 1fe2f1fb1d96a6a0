/* plurals: the Unicode CLDR plural rules, cardinal and ordinal.
 *
 *     PluralsGettext ordinal;
 *     PluralsCldrRule("en_US", PLURALS_ORDINAL, &ordinal);   // 4 forms
 *     PluralsGettextForm(&ordinal, 22);                      // 1: "two" (22nd)
 *
 * The rules every modern platform follows (ICU, Android, Apple, JavaScript's
 * Intl), for every locale of the Unicode consortium's CLDR data (version
 * 49, PluralsCldrVersion), restricted to whole numbers. The forms are the categories whole numbers reach, in
 * CLDR's order (zero, one, two, few, many, other); the last takes every
 * count the others leave, which is usually `other`, but for Polish and
 * Russian whole numbers never reach `other`, so `many` is last. Categories
 * that only fractions reach (Czech `many`) are left out, and the entry says
 * which. The table is generated from CLDR's JSON data (data/cldr, by
 * tools/cldr-gen), with every earlier rule of each locale since CLDR 36
 * (PluralsCldrHistory); the library itself reads no file.
 *
 * These differ from the language table (plurals_languages.h), which follows
 * what existing gettext catalogs use, in their form order.
 *
 * Beyond whole numbers, every entry also has CLDR's full rule, fractions
 * and the compact exponent included, for decimal numbers given as text:
 *
 *     const PluralsCldr* cs = PluralsFindCldr("cs", PLURALS_CARDINAL);
 *     PluralsCldrSelectText(cs, "1.5", 3, NULL);        // PLURALS_MANY
 *     PluralsCldrRange(cs, PLURALS_ONE, PLURALS_FEW);   // PLURALS_FEW: "1-3"
 *
 * and each category's sample numbers, and the category of a range.
 * C99 and C++, C linkage. The entries are built once, on the first call
 * that needs them (safe from any number of threads at once), from constant
 * data into static storage, valid for the program's life and never freed;
 * nothing is allocated from the heap. */
#ifndef PLURALS_PLURALS_CLDR_H
#define PLURALS_PLURALS_CLDR_H

#include <stddef.h>
#include <stdint.h>

#include "plurals.h"
#include "plurals_gettext.h"
#include "plurals_languages.h"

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
 * is none. Never allocates; the result points into the table
 * (PluralsListCldr), valid for the program's life. */
PLURALS_API const PluralsCldr* PluralsFindCldr(const char* locale, int type) PLURALS_NOEXCEPT;

/* The whole table of a kind, sorted by `locale`; its length in `*count`. */
PLURALS_API const PluralsCldr* PluralsListCldr(int type, int* count) PLURALS_NOEXCEPT;

/* Fills `*out` with a locale's CLDR rule of a kind, ready for
 * PluralsGettextForm. Returns its number of forms, or 0 when the locale has
 * no entry (then `*out` is untouched). */
PLURALS_API int PluralsCldrRule(const char* locale, int type, PluralsGettext* out) PLURALS_NOEXCEPT;

/* The CLDR version the table came from ("49.0"). */
PLURALS_API const char* PluralsCldrVersion(void) PLURALS_NOEXCEPT;

/* CLDR's own text of the entry's full rule, its samples left out ("one:
 * i = 1 and v = 0; other:"). Returns NULL for a pointer that is no entry;
 * the text is constant, valid for the program's life. */
PLURALS_API const char* PluralsCldrRuleText(const PluralsCldr* entry) PLURALS_NOEXCEPT;

/* ---- History --------------------------------------------------------- */

/* One earlier rule of an entry's locale and kind. */
typedef struct PluralsCldrChange {
  int since;                 /* the CLDR version the earlier rule came with;
                                PluralsCldrOldestVersion() means that version
                                or before */
  int until;                 /* the CLDR version that replaced it */
  const PluralsCldr* before; /* the earlier rule, an entry of its own (it
                                selects, samples and compares as the others;
                                it has no ranges and no history); NULL when
                                the locale had no rule before `until` */
} PluralsCldrChange;

/* The changes in meaning of an entry's rules since the oldest CLDR version
 * kept (a respelling, "n in 1..1" to "n = 1", is none), newest first.
 * Fills out[0 .. min(changes, size)) and returns the number of changes: 0
 * for rules unchanged since then, for an earlier rule and for a pointer
 * that is no entry. Never allocates. */
PLURALS_API int PluralsCldrHistory(const PluralsCldr* entry, PluralsCldrChange* out, int size) PLURALS_NOEXCEPT;

/* The entry of a locale and kind (found as PluralsFindCldr finds one) as
 * CLDR `version` (a major version, 36 ... 49) had it: the current entry
 * when its rules did not change since, else the earlier rule. Returns NULL
 * when the locale had no rule in that version, or the version is outside
 * PluralsCldrOldestVersion() ... the table's. */
PLURALS_API const PluralsCldr* PluralsFindCldrVersion(const char* locale, int type, int version) PLURALS_NOEXCEPT;

/* The oldest CLDR version whose rules the history holds (36). */
PLURALS_API int PluralsCldrOldestVersion(void) PLURALS_NOEXCEPT;

/* ---- Categories ------------------------------------------------------ */

/* CLDR's plural categories, as values, in CLDR's order. */
typedef enum PluralsCategory {
  PLURALS_ZERO = 0,
  PLURALS_ONE = 1,
  PLURALS_TWO = 2,
  PLURALS_FEW = 3,
  PLURALS_MANY = 4,
  PLURALS_OTHER = 5
} PluralsCategory;

#define PLURALS_CATEGORY_COUNT 6

/* The category's CLDR keyword ("zero" ... "other"), or NULL for a value
 * outside PLURALS_ZERO..PLURALS_OTHER. */
PLURALS_API const char* PluralsCategoryName(int category) PLURALS_NOEXCEPT;

/* The category a keyword names (the `length` bytes at `name`, exactly, in
 * lower case), or -1. */
PLURALS_API int PluralsCategoryFromName(const char* name, size_t length) PLURALS_NOEXCEPT;

/* The category of form `form` of an entry (its whole-number rule, as
 * PluralsCldrRule serves it), or -1 when the entry has no such form. */
PLURALS_API int PluralsCldrCategory(const PluralsCldr* entry, int form) PLURALS_NOEXCEPT;

/* Every category of the entry's full rule, whole numbers and fractions
 * together: bit c set for category c (`other` is always there). */
PLURALS_API unsigned PluralsCldrCategories(const PluralsCldr* entry) PLURALS_NOEXCEPT;

/* How a form of a language-table entry (catalog order) stands to the CLDR
 * cardinal rule of the same code. */
typedef struct PluralsFormCategory {
  int category;        /* the CLDR category whose whole numbers are exactly the
                          form's counts, or -1 when there is none (or no count
                          takes the form, or it is not proven) */
  int proven;          /* 1: decided by the proof (as PluralsGettextCompare
                          decides) for every 64-bit count where it reaches
                          that far, else for 0..2^32-1; 0: not proven */
  int nearest;         /* the category of the form's smallest count; -1 when no
                          count takes the form */
  uint64_t differs_at; /* category -1, proven, nearest >= 0: the first count
                          that the form and `nearest` do not share (taken by
                          one and not the other) */
} PluralsFormCategory;

/* Fills out[0 .. min(size, nplurals)) for each form of `language`,
 * comparing it with the CLDR cardinal rule found for language->code.
 * Returns the language's nplurals, or 0 when CLDR has no rule for it (then
 * nothing is written). Walks the counts that decide both rules once (up to
 * three million for CLDR's rules with n % 1000000, some 20 ms): call it
 * once, not per count. Never allocates. */
PLURALS_API int PluralsCldrLanguageCategories(const PluralsLanguage* language, PluralsFormCategory* out,
                                              int size) PLURALS_NOEXCEPT;

/* ---- Samples --------------------------------------------------------- */

/* PluralsSamples and PluralsGettextSamples are in plurals_gettext.h. */

/* Samples of a category of a CLDR entry: its whole-number counts as
 * PluralsGettextSamples gives them for its form (none for a category only
 * fractions reach), and the smallest decimals that its full rule gives the
 * category (with one fraction digit, else two or three, else compact;
 * cardinal entries only: CLDR gives ordinals no decimal samples). Returns
 * out->count + out->decimal_count. */
PLURALS_API int PluralsCldrSamples(const PluralsCldr* entry, int category, int max,
                                   PluralsSamples* out) PLURALS_NOEXCEPT;

/* ---- Decimals -------------------------------------------------------- */

/* The operands of a decimal number, as Unicode TR35 defines them: n is the
 * absolute value, i its integer digits, v and w the number of visible
 * fraction digits with and without trailing zeros, f and t those digits as
 * a number with and without trailing zeros, c (also called e) the compact
 * decimal exponent. The exponent shifts the point: "1.2c6" is n = 1200000,
 * i = 1200000, v = 0, c = 6; "1.0000001c6" is i = 1000000, v = 1, f = 1. */
typedef struct PluralsDecimal {
  uint64_t i;        /* the last 18 digits of i when i_big */
  uint64_t f;        /* the last 18 digits of f when f_big */
  uint64_t t;        /* the last 18 digits of t when f_big */
  uint32_t v;
  uint32_t w;
  uint32_t c;
  uint8_t i_big;     /* 1: i is 10^18 or more */
  uint8_t f_big;     /* 1: f is 10^18 or more */
  uint8_t negative;  /* the text had a minus sign (n is the absolute value) */
  uint8_t unused;
} PluralsDecimal;

/* Why a text is no decimal number (all < 0; their place in the library's
 * one code space, whose texts PluralsErrorText gives: -21 to -29). */
enum {
  PLURALS_DECIMAL_DIGIT_EXPECTED = -21, /* no digit where one must be ("", ".5", "1.", "1e") */
  PLURALS_DECIMAL_UNEXPECTED = -22,     /* a byte that is no part of a decimal number ("1,5", "1.5 ") */
  PLURALS_DECIMAL_EXPONENT_TOO_LARGE = -23 /* a compact exponent above 999999999 */
};

/* A short English text for a PLURALS_DECIMAL_... code. */
PLURALS_API const char* PluralsDecimalError(int code) PLURALS_NOEXCEPT;

/* Reads a decimal number: an optional "-", digits, optionally "." and
 * digits, optionally "c" or "e" and the digits of the compact exponent
 * ("1", "1.0", "1.50", "0.3", "1.2c6", "1.2e6", "-2.5"). It reads at most
 * `length` bytes and stops at a NUL; the whole of that must be the number.
 * Returns 0 and fills `*out`, or a negative PLURALS_DECIMAL_... code with
 * the byte offset of the fault in `*error_at` (which may be NULL; `*out`
 * is untouched then). Any number of digits; never allocates, does not
 * depend on the locale. */
PLURALS_API int PluralsReadDecimal(PluralsDecimal* out, const char* text, size_t length,
                                   size_t* error_at) PLURALS_NOEXCEPT;

/* The category that the entry's full CLDR rule gives the number. Never
 * fails; reads only constant data; never allocates. */
PLURALS_API PluralsCategory PluralsCldrSelectDecimal(const PluralsCldr* entry,
                                                     const PluralsDecimal* number) PLURALS_NOEXCEPT;

/* The same for a whole number. */
PLURALS_API PluralsCategory PluralsCldrSelectCount(const PluralsCldr* entry, uint64_t n) PLURALS_NOEXCEPT;

/* PluralsReadDecimal and PluralsCldrSelectDecimal at once: the category
 * (>= 0), or the reader's negative code with `*error_at`. */
PLURALS_API int PluralsCldrSelectText(const PluralsCldr* entry, const char* text, size_t length,
                                      size_t* error_at) PLURALS_NOEXCEPT;

/* ---- Ranges ---------------------------------------------------------- */

/* The category of a range ("1-3 days") from a number of category `start`
 * to one of category `end`, as CLDR's plural ranges give it for the
 * entry's locale (CLDR's pluralRanges data; a pair it does not list is
 * `other`). -1 when `entry` is not a current cardinal entry or either
 * category is no category of its rule (PluralsCldrCategories). */
PLURALS_API int PluralsCldrRange(const PluralsCldr* entry, int start, int end) PLURALS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_PLURALS_CLDR_H */
