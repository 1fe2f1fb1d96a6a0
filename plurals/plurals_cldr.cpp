#include "plurals_cldr.h"

#include "internal/cldr_data.h"
#include "internal/locale.h"

namespace {

const PluralsCldr* Table(int type) {
  return type == PLURALS_ORDINAL ? plurals_cldr_data::kOrdinal : plurals_cldr_data::kCardinal;
}

const void* Lookup(const char* code, const void* context) {
  return plurals_locale::Search(static_cast<const PluralsCldr*>(context), plurals_cldr_data::kCount,
                                &PluralsCldr::locale, code);
}

const PluralsCldr* FindCldr(const char* locale, int type) {
  return static_cast<const PluralsCldr*>(plurals_locale::Find(locale, Lookup, Table(type)));
}

}  // namespace

const PluralsCldr* PluralsFindCldr(const char* locale, int type) noexcept { return FindCldr(locale, type); }

const PluralsCldr* PluralsListCldr(int type, int* count) noexcept {
  *count = plurals_cldr_data::kCount;
  return Table(type);
}

int PluralsCldrRule(const char* locale, int type, PluralsGettext* out) noexcept {
  const PluralsCldr* found = FindCldr(locale, type);
  return found ? plurals_locale::Serve(found->cfg, found->nplurals, found->plural, out) : 0;
}

const char* PluralsCldrVersion(void) noexcept { return plurals_cldr_data::kVersion; }
