// Fuzz target for the decimal reader: any bytes read as a decimal number's
// text (exactly their length, no NUL after them, so that a read past the
// end is a heap overflow the sanitizer reports). Reading never crashes and
// an error's offset lies within the text; what reads has operands that fit
// together (w <= v, t <= f); selection by text is reading then selection;
// and a plain whole number selects as the same count does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>

#include <plurals/plurals_cldr.h>

namespace {

void Fail(const char* what, const uint8_t* data, size_t size) {
  std::fprintf(stderr, "decimal reader: %s on \"%.*s\"\n", what, static_cast<int>(size),
               reinterpret_cast<const char*>(data));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<char[]> text(new char[size ? size : 1]);
  std::memcpy(text.get(), data, size);
  PluralsDecimal d;
  size_t at = 0;
  const int read = PluralsReadDecimal(&d, text.get(), size, &at);
  static const char* const kLocales[] = {"en", "cs", "fr", "ru", "ar", "cy", "pl", "lv"};
  if (read < 0) {
    if (at > size) Fail("error offset past the end", data, size);
    for (const char* locale : kLocales) {
      size_t again = 0;
      if (PluralsCldrSelectText(PluralsFindCldr(locale, PLURALS_CARDINAL), text.get(), size, &again) != read ||
          again != at)
        Fail("selection by text reports another error", data, size);
    }
    return 0;
  }
  if (d.w > d.v) Fail("w > v", data, size);
  if (!d.f_big && d.t > d.f) Fail("t > f", data, size);
  // A plain whole number (digits only, 18 at most, before any NUL).
  size_t digits = 0;
  while (digits < size && text[digits] >= '0' && text[digits] <= '9') ++digits;
  const bool whole = digits > 0 && digits <= 18 && (digits == size || text[digits] == '\0');
  if (whole && (d.v != 0 || d.c != 0 || d.i_big || d.negative)) Fail("a whole number read with a fraction", data, size);
  for (const char* locale : kLocales) {
    for (int type : {PLURALS_CARDINAL, PLURALS_ORDINAL}) {
      const PluralsCldr* entry = PluralsFindCldr(locale, type);
      if (!entry) continue;
      const int category = PluralsCldrSelectDecimal(entry, &d);
      if (category < PLURALS_ZERO || category > PLURALS_OTHER) Fail("category out of range", data, size);
      if (PluralsCldrSelectText(entry, text.get(), size, nullptr) != category)
        Fail("selection by text differs from reading then selecting", data, size);
      if (whole && PluralsCldrSelectCount(entry, d.i) != category)
        Fail("a whole number selects otherwise than its count", data, size);
    }
  }
  return 0;
}
