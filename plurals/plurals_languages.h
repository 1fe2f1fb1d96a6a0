/* plurals: built-in rules for real languages.
 *
 *     const PluralsLanguage* pl = PluralsFindLanguage("pl_PL.UTF-8");
 *     Plurals rules;
 *     PluralsReadCfg(&rules, pl->cfg);              // pl->nplurals == 3
 *
 * Each entry's rule gives the same form as its gettext Plural-Forms
 * expression (`plural`) for every count, in the same form order, so that
 * catalogs written for that expression keep working. The table is constant
 * data; nothing here allocates or keeps state. C99 and C++, C linkage. */
#ifndef PLURALS_PLURALS_LANGUAGES_H
#define PLURALS_PLURALS_LANGUAGES_H

#include "plurals.h"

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

/* Returns the entry for a locale name, or NULL when there is none. Takes
 * POSIX names ("pl", "pl_PL", "pl_PL.UTF-8", "sr_RS@latin") and BCP 47 tags
 * ("pt-BR", "zh-Hant-TW", "sr-Latn-RS"), the language part in any case. The
 * codeset is dropped, then language_TERRITORY@modifier, language@modifier,
 * language_TERRITORY and language are tried in that order, so "pt_BR" finds
 * the Brazilian rule and "pt_PT" the Portuguese one. NULL, "", "C" and
 * "POSIX" (with any codeset) give NULL. Never allocates and never reads past
 * the name's NUL; the result points into constant data. */
PLURALS_API const PluralsLanguage* PluralsFindLanguage(const char* locale) PLURALS_NOEXCEPT;

/* Returns the whole table, sorted by `code`, and stores its length in
 * `*count` (which must not be NULL). */
PLURALS_API const PluralsLanguage* PluralsListLanguages(int* count) PLURALS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_PLURALS_LANGUAGES_H */
