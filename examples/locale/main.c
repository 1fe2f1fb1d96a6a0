/* Picks the plural rule of the user's messages locale (LC_ALL, then
 * LC_MESSAGES, then LANG, as POSIX orders them; the first argument instead
 * when one is given) and prints the form of a few counts. A locale the
 * table does not know gets English's rule, as gettext gives a catalog
 * without a Plural-Forms header. */
#include <plurals/plurals_languages.h>

#include <stdio.h>
#include <stdlib.h>

static const char* MessagesLocale(int argc, char** argv) {
  static const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  size_t i;
  if (argc > 1) return argv[1];
  for (i = 0; i < sizeof names / sizeof names[0]; ++i) {
    const char* value = getenv(names[i]);
    if (value && *value) return value;
  }
  return "C";
}

int main(int argc, char** argv) {
  static const unsigned counts[] = {0, 1, 2, 3, 5, 11, 21, 22, 100, 101, 111};
  const char* locale = MessagesLocale(argc, argv);
  PluralsGettext rule;
  int forms = PluralsLanguageRule(locale, &rule);
  size_t i;
  if (forms == 0) {
    forms = PluralsLanguageRule("en", &rule);
    printf("%s: no rule of its own; English's, %d forms\n", locale, forms);
  } else {
    printf("%s: %d forms\n", locale, forms);
  }
  for (i = 0; i < sizeof counts / sizeof counts[0]; ++i)
    printf("%u: form %d\n", counts[i], PluralsGettextForm(&rule, counts[i]));
  return 0;
}
