// The self-test program's reference rules, shared with the unit tests.
#ifndef PLURALS_PLURALS_TEST_H
#define PLURALS_PLURALS_TEST_H

#include <cstdint>

// Eleven rules, each given four ways and indexed alike: the number of forms,
// the configuration text, a reference formula and an expected-forms string.
// Each table's length comes from its own initializer, so that the program's
// length assertions catch a missing row; `kReferenceRules` is the length of
// `cfgs`.
extern const int nplurals[];
extern const char* const cfgs[];
extern int (*const funcs[])(uint32_t);
extern const char* const expected[];
extern const int kReferenceRules;

// The rows by name, after the languages the gettext manual gives each rule
// for (row 3 is Latvian's rule with its last two forms swapped).
enum ReferenceRow {
  kRowOneForm = 0,        // ""
  kRowEnglish = 1,        // "1"
  kRowFrench = 2,         // "0 1"
  kRowLatvianSwapped = 3, // "1 1 10 t; 0 0"
  kRowIrish = 4,          // "1; 2"
  kRowRomanian = 5,       // "z=1; 1; 1 19 100"
  kRowLithuanian = 6,     // "1 1 10 t; 2 9 10 t"
  kRowRussian = 7,        // "1 1 10 t; 2 4 10 t"
  kRowCzech = 8,          // "1; 2 4"
  kRowPolish = 9,         // "1; 2 4 10 t"
  kRowHundreds = 10,      // "1 1 100; 2 2 100; 3 4 100"
};

// The form that an expected-forms string gives for n: positions 0..19 are
// n = 0..19, then 20 + n mod 100 (or 20 + n mod 10 past the end of a string
// whose length is a multiple of 10), and the last character for the rest.
int FormFromString(int32_t n, const char* s);

void TestCompareWithGetText();
void TestReadCfg();
void PrintPolishExample();

#endif  // PLURALS_PLURALS_TEST_H
