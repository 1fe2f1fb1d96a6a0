// Prints English ordinals: CLDR's ordinal rule for English has four forms,
// one, two, few and other, which take the suffixes st, nd, rd and th.
#include <plurals/plurals_cldr.h>

#include <cstdio>

int main() {
  static const char* const suffix[] = {"st", "nd", "rd", "th"};  // by form
  static const unsigned places[] = {1, 2, 3, 4, 11, 12, 13, 21, 22, 23, 101, 102, 111, 112, 1000};
  PluralsGettext ordinal;
  if (PluralsCldrRule("en", PLURALS_ORDINAL, &ordinal) != 4) return 1;
  for (unsigned place : places)
    std::printf("%u%s\n", place, suffix[PluralsGettextForm(&ordinal, place)]);
  return 0;
}
