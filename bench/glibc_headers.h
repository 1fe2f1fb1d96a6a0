// The headers whose reading is put beside glibc's: the eleven reference
// rules written as gettext expressions, the catalogs' Polish, Russian,
// Arabic and Slovenian headers, CLDR's French as Weblate writes it, and a
// catalog with no Plural-Forms at all (glibc's load without a parse).
#ifndef PLURALS_BENCH_GLIBC_HEADERS_H
#define PLURALS_BENCH_GLIBC_HEADERS_H

#include <string>
#include <vector>

#include <plurals/plurals.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "internal/header_text.h"
#include "plurals_test.h"

struct NamedHeader {
  std::string name;   // "rule \"1; 2 4\"", "pl", ..., "no Plural-Forms"
  std::string value;  // the Plural-Forms value; empty: no Plural-Forms line
  int nplurals;       // msgstrs the catalog's plural entry holds
};

// Empty when a reference rule or a language entry does not convert.
inline std::vector<NamedHeader> NamedHeaders() {
  std::vector<NamedHeader> all;
  for (int row = 0; row < kReferenceRules; ++row) {
    Plurals p;
    char expression[512];  // always enough (plurals_gettext.h)
    const int forms = PluralsReadCfg(&p, cfgs[row]);
    if (forms <= 0 || PluralsWriteGettext(&p, expression, sizeof expression) < 0) return {};
    all.push_back({std::string("rule \"") + cfgs[row] + "\"", plurals_internal::Text(forms, expression), forms});
  }
  for (const char* code : {"pl", "ru", "ar", "sl"}) {
    const PluralsLanguage* language = PluralsFindAnyLanguage(code);
    if (!language) return {};
    all.push_back({code, plurals_internal::Text(language->nplurals, language->plural), language->nplurals});
  }
  all.push_back({"fr CLDR", "nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", 3});
  all.push_back({"no Plural-Forms", "", 2});
  return all;
}

#endif  // PLURALS_BENCH_GLIBC_HEADERS_H
