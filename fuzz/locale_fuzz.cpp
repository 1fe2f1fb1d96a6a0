// Fuzz target for the locale lookups: any bytes as a locale name (cut at
// the first NUL, in a heap buffer of exactly its size). No lookup reads
// past the name or crashes; what each finds is consistent: a rule-text
// lookup never gives an entry without a rule text, the lookup over every
// language agrees with it where it finds one, a found entry is the
// table's own, and the one path fills a record with the entry's forms.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "fuzz_input.h"

namespace {

void Fail(const char* what, const char* name) {
  std::fprintf(stderr, "locale lookup: %s for \"%s\"\n", what, name);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t len = 0;
  const std::unique_ptr<char[]> name = ExactText(data, size, len);
  const PluralsLanguage* rule_text = PluralsFindLanguage(name.get());
  const PluralsLanguage* any = PluralsFindAnyLanguage(name.get());
  if (rule_text && !rule_text->cfg) Fail("an entry without a rule text", name.get());
  if (rule_text && any != rule_text) Fail("the two lookups disagree", name.get());
  if (any && PluralsFindAnyLanguage(any->code) != any) Fail("an entry not found by its own code", name.get());
  static PluralsGettext g;
  const int forms = PluralsLanguageRule(name.get(), &g);
  if ((forms != 0) != (any != nullptr) || (any && forms != any->nplurals)) Fail("the one path", name.get());
  for (int type : {PLURALS_CARDINAL, PLURALS_ORDINAL}) {
    const PluralsCldr* cldr = PluralsFindCldr(name.get(), type);
    if (cldr && PluralsFindCldr(cldr->locale, type) != cldr) Fail("a CLDR entry not found by its locale", name.get());
    const int cldr_forms = PluralsCldrRule(name.get(), type, &g);
    if ((cldr_forms != 0) != (cldr != nullptr) || (cldr && cldr_forms != cldr->nplurals))
      Fail("the CLDR path", name.get());
  }
  return 0;
}
