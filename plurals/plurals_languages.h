/* plurals: built-in rules for real languages.
 *
 *     const PluralsLanguage* pl = PluralsFindLanguage("pl_PL.UTF-8");
 *     Plurals rules;
 *     PluralsReadCfg(&rules, pl->cfg);              // pl->nplurals == 3
 *
 *     PluralsGettext any;                           // every language, one path
 *     if (PluralsLanguageRule("ar_EG.UTF-8", &any)) // 6
 *       PluralsGettextForm(&any, 11);               // 4
 *
 * Each entry's rule gives the same form as its gettext Plural-Forms
 * expression (`plural`) for every count, in the same form order, so that
 * catalogs written for that expression keep working. The entries are built
 * once, on the first call of any of these functions (safe from any number of
 * threads at once), from constant data into static storage: they stay valid
 * for the program's life and are never freed; nothing here allocates from
 * the heap or keeps other state. C99 and C++, C linkage. */
#ifndef PLURALS_PLURALS_LANGUAGES_H
#define PLURALS_PLURALS_LANGUAGES_H

#include "plurals.h"
#include "plurals_gettext.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One language: `code` as gettext names it ("pl", "pt_BR"), `cfg` its rule
 * text for PluralsReadCfg, `nplurals` the number of forms that reading `cfg`
 * gives, and `plural` the equivalent gettext expression. */
typedef struct PluralsLanguage {
  const char* code;
  const char* cfg;
  int nplurals;
  const char* plural;
} PluralsLanguage;

/* The table's entry for a locale name.
 * `locale`: a POSIX name ("pl", "pl_PL", "pl_PL.UTF-8", "sr_RS@latin") or
 * a BCP 47 tag ("pt-BR", "zh-Hant-TW", "sr-Latn-RS"), the language part in
 * any case. The codeset is dropped, then language_TERRITORY@modifier,
 * language@modifier, language_TERRITORY and language are tried in that
 * order, so "pt_BR" finds the Brazilian rule and "pt_PT" the Portuguese.
 * Returns: a pointer into the table (PluralsListLanguages), valid for the
 * program's life; NULL for no entry, and for NULL, "", "C" and "POSIX"
 * (with any codeset).
 * Never allocates, never reads past the name's NUL. */
PLURALS_API const PluralsLanguage* PluralsFindLanguage(const char* locale) PLURALS_NOEXCEPT;

/* The whole table of languages with a rule text.
 * Returns: the table, sorted by `code`, with its length in `*count`
 * (which must not be NULL). Never fails. */
PLURALS_API const PluralsLanguage* PluralsListLanguages(int* count) PLURALS_NOEXCEPT;

/* The entry for a locale name, over every language.
 * As PluralsFindLanguage, and also the languages whose rule only a gettext
 * expression gives (ar, cy, fil, ga, gd, he, tzm: their `cfg` is NULL).
 * Returns: the entry, or NULL. Never allocates. */
PLURALS_API const PluralsLanguage* PluralsFindAnyLanguage(const char* locale) PLURALS_NOEXCEPT;

/* The locale's rule, ready for PluralsGettextForm: one path for every
 * language.
 * Fills `*out` by whichever kind serves the entry PluralsFindAnyLanguage
 * finds (its rule text through PluralsGettextFromRule, else its
 * expression).
 * Returns: nplurals, or 0 when no language is found; `*out` is then
 * untouched. Never allocates. */
PLURALS_API int PluralsLanguageRule(const char* locale, PluralsGettext* out) PLURALS_NOEXCEPT;

/* The languages whose rule only a gettext expression gives.
 * Returns: the table, sorted by `code` (their `cfg` is NULL), with its
 * length in `*count`. Never fails. */
PLURALS_API const PluralsLanguage* PluralsListGettextLanguages(int* count) PLURALS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_PLURALS_LANGUAGES_H */
