// The environment's locale for messages: LANGUAGE, LC_ALL, LC_MESSAGES and
// LANG as gettext weighs them.
#include <cstdlib>
#include <cstring>

#include <plurals/plurals_catalog.h>

extern "C" {

// The first non-empty value among lc_all, lc_messages and lang decides, an empty string counting
// as unset. With lc_all "", lc_messages "de_DE" and lang "fr", the result is "de_DE", or the whole
// of language when that is non-empty.
const char* PluralsMessagesLocaleOf(const char* language, const char* lc_all, const char* lc_messages,
                                    const char* lang) PLURALS_NOEXCEPT {
  const char* locale = "C";
  const char* const order[] = {lc_all, lc_messages, lang};
  for (const char* v : order)
    if (v != nullptr && v[0] != '\0') {
      locale = v;
      break;
    }
  // Tested before language, so LANGUAGE=de under LC_ALL=C still gives "C".
  if (std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) return "C";
  if (language != nullptr && language[0] != '\0') return language;
  return locale;
}

const char* PluralsMessagesLocale(void) PLURALS_NOEXCEPT {
  return PluralsMessagesLocaleOf(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
}

}  // extern "C"
