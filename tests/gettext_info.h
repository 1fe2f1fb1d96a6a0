// What the proof found for a record, as a value a test can read in an
// expression: shared by the tests.
#ifndef PLURALS_TESTS_GETTEXT_INFO_H
#define PLURALS_TESTS_GETTEXT_INFO_H

#include <plurals/plurals_gettext.h>

inline PluralsGettextInfo GettextInfo(const PluralsGettext& g) {
  PluralsGettextInfo info;
  PluralsGettextGetInfo(&g, &info);
  return info;
}

#endif  // PLURALS_TESTS_GETTEXT_INFO_H
