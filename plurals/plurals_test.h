// The self-test program's reference rules, shared with the unit tests.
#ifndef PLURALS_PLURALS_TEST_H
#define PLURALS_PLURALS_TEST_H

#include <cstdint>

// Eleven rules, each given four ways and indexed alike: the number of forms,
// the configuration text, a reference formula and an expected-forms string.
constexpr int kReferenceRules = 11;
extern const int nplurals[kReferenceRules];
extern const char* const cfgs[kReferenceRules];
extern int (*const funcs[kReferenceRules])(uint32_t);
extern const char* const expected[kReferenceRules];

// The form that an expected-forms string gives for n: positions 0..19 are
// n = 0..19, then 20 + n mod 100 (or 20 + n mod 10 past the end of a string
// whose length is a multiple of 10), and the last character for the rest.
int FormFromString(int32_t n, const char* s);

void TestCompareWithGetText();
void TestReadCfg();
void PrintPolishExample();

#endif  // PLURALS_PLURALS_TEST_H
