// Fuzz target for the locale lookups: any bytes as a locale name (cut at
// the first NUL, in a heap buffer of exactly its size). No lookup reads
// past the name or crashes; what each finds is consistent: a rule-text
// lookup never gives an entry without a rule text, the lookup over every
// language agrees with it where it finds one, a found entry is the
// table's own, and the one path fills a record with the entry's forms.
// The same name as a LANGUAGE list for the catalog path search, with the
// bytes after the first NUL as a locale.alias text: every candidate path
// is written whole or not at all, within the buffer, as DIR/NAME/CATEGORY/
// DOMAIN.mo with no ':' in NAME but from an alias, and an alias found lies
// within the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include <plurals/plurals_catalog.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "fuzz_input.h"

namespace {

void Fail(const char* what, const char* name) {
  std::fprintf(stderr, "locale lookup: %s for \"%s\"\n", what, name);
  std::abort();
}

// The path search over `locales` with the alias text at [aliases, +n).
void CheckPaths(const char* locales, const char* aliases, size_t n) {
  static const char kPrefix[] = "/dir/", kSuffix[] = "/LC_TIME/dom.mo";
  size_t value_length = 0;
  const size_t name_length = std::strcspn(locales, ":");
  if (const char* v = PluralsLocaleAlias(aliases, n, locales, name_length, &value_length)) {
    if (v < aliases || v + value_length > aliases + n || value_length == 0) Fail("an alias outside its text", locales);
  }
  for (size_t i = 0; i < 64; ++i) {
    const size_t length = PluralsCatalogCategoryPath("/dir", locales, "LC_TIME", "dom", aliases, n, i, nullptr, 0);
    if (length == 0) break;
    // Exactly the room it needs, in a heap buffer: a write past it is an
    // overflow the sanitizer reports; one byte less gets nothing.
    const std::unique_ptr<char[]> buf(new char[length + 1]);
    buf[0] = 'x';
    if (PluralsCatalogCategoryPath("/dir", locales, "LC_TIME", "dom", aliases, n, i, buf.get(), length) != length ||
        buf[0] != 'x')
      Fail("a path written into too small a buffer", locales);
    if (PluralsCatalogCategoryPath("/dir", locales, "LC_TIME", "dom", aliases, n, i, buf.get(), length + 1) != length)
      Fail("two lengths for one path", locales);
    const char* p = buf.get();
    if (std::strlen(p) != length || std::strncmp(p, kPrefix, sizeof kPrefix - 1) != 0 ||
        length < sizeof kPrefix + sizeof kSuffix - 2 ||
        std::strcmp(p + length - (sizeof kSuffix - 1), kSuffix) != 0)
      Fail("a path not of the form DIR/NAME/CATEGORY/DOMAIN.mo", locales);
    // (An alias's value is taken whole, ':' and all.)
    if (std::memchr(aliases, ':', n) == nullptr)
      for (const char* c = p + sizeof kPrefix - 1; c < p + length - (sizeof kSuffix - 1); ++c)
        if (*c == ':') Fail("a list's separator in a path", locales);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t len = 0;
  const std::unique_ptr<char[]> name = ExactText(data, size, len);
  {
    const size_t rest = len < size ? size - len - 1 : 0;
    const std::unique_ptr<char[]> aliases(new char[rest + 1]);
    if (rest) std::memcpy(aliases.get(), data + len + 1, rest);
    CheckPaths(name.get(), aliases.get(), rest);
  }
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
