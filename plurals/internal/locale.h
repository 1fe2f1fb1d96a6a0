// Locale names as the lookups read them: POSIX names and BCP 47 tags
// reduced to the codes a table is keyed by, tried from the most to the
// least specific. Shared by the language table and the CLDR tables.
// Internal, not installed.
#ifndef PLURALS_INTERNAL_LOCALE_H
#define PLURALS_INTERNAL_LOCALE_H

#include "namespace.h"

#include <cstring>

#include "plurals_gettext.h"

namespace plurals_internal {

// Gives the entry keyed by `code` in some table, or null.
using Lookup = const void* (*)(const char* code, const void* context);

// Reduces `locale` (NULL allowed) to codes and returns the first entry that
// `lookup` gives for them: language_TERRITORY@modifier, language@modifier,
// language_TERRITORY, language_Script and language, in that order. The
// codeset is dropped; a BCP 47 variant or script stands for gettext's
// modifier. Null for "C", "POSIX" and names that are no locale. Never
// allocates and never reads past the name's NUL.
const void* Find(const char* locale, Lookup lookup, const void* context);

// The entry of a table sorted by `key` (byte order) whose key is `code`,
// by halves; null when there is none.
template <typename Entry>
const Entry* Search(const Entry* table, int count, const char* Entry::*key, const char* code) {
  int lo = 0, hi = count;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const int cmp = std::strcmp(table[mid].*key, code);
    if (cmp == 0) return &table[mid];
    if (cmp < 0) lo = mid + 1; else hi = mid;
  }
  return nullptr;
}

// A table entry's rule for PluralsGettextForm: its rule text where it has
// one, else its expression with its nplurals. Returns nplurals, 0 when the
// expression does not read (`*out` is then untouched).
int Serve(const char* cfg, int nplurals, const char* plural, PluralsGettext* out);

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_LOCALE_H
