// The data the tests share: the rows of the catalog data, and every
// language of the table.
#ifndef PLURALS_TESTS_TEST_DATA_H
#define PLURALS_TESTS_TEST_DATA_H

#include <string>
#include <vector>

#include <plurals/plurals_languages.h>

#include "tsv.h"

// The rows of a tab-separated file without its first line (the column
// names), each with at least `columns` cells: the tools' own reading.
using tool::TsvRows;

// Every language: those with a rule text, then those only an expression
// serves.
inline std::vector<const PluralsLanguage*> AllLanguages() {
  std::vector<const PluralsLanguage*> all;
  int count = 0;
  const PluralsLanguage* table = PluralsListLanguages(&count);
  for (int i = 0; i < count; ++i) all.push_back(&table[i]);
  table = PluralsListGettextLanguages(&count);
  for (int i = 0; i < count; ++i) all.push_back(&table[i]);
  return all;
}

#endif  // PLURALS_TESTS_TEST_DATA_H
