// The self-test program: compares the engine with eleven reference rules,
// checks the reader against known results, and prints the Polish forms of
// "file" for 0..31. With a sound engine its whole output is those 32 lines.

// The reader checks are assertions and must hold in every build type.
#undef NDEBUG
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "plurals.h"
#include "plurals_test.h"
#include "internal/expected_forms.h"

// Holds the engine to each rule in two independent ways. Row i of the four parallel tables
// describes one rule, so TestCompareWithGetText reads cfgs[i] and compares the resulting forms
// with funcs[i], then compares the digits of expected[i] with the same formula. A mismatch there
// prints a line and main still returns 0, so that part is judged by the output; the reader checks
// abort through assert. Defining PLURALS_TEST_NO_MAIN leaves main out, so that another program can
// link the rest.
#define NUM_OF(a) (sizeof(a) / sizeof((a)[0]))

namespace {

// Reference formulas, written as GNU gettext plural expressions would be.
int F0(uint32_t) { return 0; }
int F1(uint32_t n) { return n != 1; }
int F2(uint32_t n) { return n > 1; }
// 0 fails the first test and takes form 1; 21 takes form 0, while 11 takes form 2.
int F3(uint32_t n) {
  return n % 10 == 1 && n % 100 != 11 ? 0 : n != 0 ? 2 : 1;
}
int F4(uint32_t n) { return n == 1 ? 0 : n == 2 ? 1 : 2; }
// 0 and 119 take form 1, but the round hundred 100 takes form 2, as 120 does.
int F5(uint32_t n) {
  return n == 1 ? 0 : (n == 0 || (n % 100 > 0 && n % 100 < 20)) ? 1 : 2;
}
int F6(uint32_t n) {
  return n % 10 == 1 && n % 100 != 11                        ? 0
         : n % 10 >= 2 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                            : 2;
}
int F7(uint32_t n) {
  return n % 10 == 1 && n % 100 != 11                                          ? 0
         : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                                              : 2;
}
int F8(uint32_t n) { return n == 1 ? 0 : n >= 2 && n <= 4 ? 1 : 2; }
// Only 1 itself takes form 0, so 21 takes form 2 where F7 gives 0.
int F9(uint32_t n) {
  return n == 1                                                  ? 0
         : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1
                                                                         : 2;
}
int F10(uint32_t n) {
  return n % 100 == 1 ? 0 : n % 100 == 2 ? 1 : n % 100 == 3 || n % 100 == 4 ? 2 : 3;
}

}  // namespace

// Each count is the number of ranges in cfgs[i] plus one for the numbers no range takes; a zero
// clause adds none, so row 5 has 3.
const int nplurals[] = {1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 4};

const char* const cfgs[] = {
    "",
    "1",
    "0 1",
    "1 1 10 t; 0 0",
    "1; 2",
    "z=1; 1; 1 19 100",
    "1 1 10 t; 2 9 10 t",
    "1 1 10 t; 2 4 10 t",
    "1; 2 4",
    "1; 2 4 10 t",
    "1 1 100; 2 2 100; 3 4 100",
};

int (*const funcs[])(uint32_t) = {F0, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10};

// One digit per position. Row 5 has 41 characters: 119 reads position 20 + 19 = 39, a 1, and 25
// runs past the end to the last character, a 2.
const char* const expected[] = {
    "",
    "101",
    "001",
    "1022222222222222222220222222222222222222",
    "2012",
    "10111111111111111111211111111111111111112",
    "2011111111222222222220111111112222222222",
    "2011122222222222222220111222222222222222",
    "2011122222",
    "2011122222222222222222111222222222222222",
    "30122333333333333333301223333333",
};

const int kReferenceRules = static_cast<int>(NUM_OF(cfgs));

namespace {

const char* const polish_words[] = {"plik", "pliki", "plik'ow"};

}  // namespace

int FormFromString(int32_t n, const char* s) {
  const size_t len = std::strlen(s);
  // Answers for the one-form row and keeps len - 1 from wrapping below.
  if (len == 0) return 0;
  // A negative n stands for its magnitude; INT32_MIN, which has none in
  // int32_t, for the last character.
  const size_t p = n == INT32_MIN ? len - 1
                                  : plurals_expected_forms::Position(static_cast<uint32_t>(n < 0 ? -n : n), len);
  return static_cast<signed char>(s[p]) - '0';
}

void TestCompareWithGetText() {
  // The loop indexes every table up to the length of cfgs, so a shorter table would be read out of
  // bounds.
  assert(NUM_OF(nplurals) == NUM_OF(cfgs));
  assert(NUM_OF(nplurals) == NUM_OF(funcs));
  assert(NUM_OF(nplurals) == NUM_OF(expected));
  Plurals plurals;
  for (size_t i = 0; i < NUM_OF(cfgs); ++i) {
    const int got_count = PluralsReadCfg(&plurals, cfgs[i]);
    if (got_count != nplurals[i])
      std::printf("Wrong count for %s: expected %d, got %d\n", cfgs[i], nplurals[i], got_count);
    // Ten full cycles of 100, which reach the teens above a hundred, such as 111.
    for (uint32_t n = 0; n < 1000; ++n) {
      const int want = funcs[i](n);
      const int got = PluralsGetForm(&plurals, n);
      if (got != want)
        std::printf("Error: %d for %s: expected %d, got %d\n", static_cast<int>(n), cfgs[i], want, got);
      const int s = FormFromString(static_cast<int32_t>(n), expected[i]);
      if (expected[i][0] != 'z' && s != want)
        std::printf("Error: %d for %s: expected %d, got %d\n", static_cast<int>(n), expected[i], want, s);
    }
  }
}

void TestReadCfg() {
  Plurals plurals;
  assert(PluralsReadCfg(&plurals, "xyz") == 1);
  assert(PluralsReadCfg(&plurals, ";") == 1);
  assert(PluralsReadCfg(&plurals, "1 2;") == 2);
  assert(plurals.form[0].start == 1);
  assert(plurals.form[0].finish == 2);
  assert(plurals.form[0].modulo == 0);
  assert(plurals.form[0].skip_teens == 0);
  // The flag is a single byte, here the s; the df after it is skipped up to the semicolon.
  assert(PluralsReadCfg(&plurals, "1 2 0  sdf;") == 2);
  assert(plurals.form[0].start == 1);
  assert(plurals.form[0].finish == 2);
  assert(plurals.form[0].modulo == 0);
  assert(plurals.form[0].skip_teens);
  assert(PluralsReadCfg(&plurals, ";xyz") == 1);
  assert(PluralsReadCfg(&plurals, "!1 a;xyz") == 1);
  assert(PluralsReadCfg(&plurals, "z=1") == 1);
  // The segment with ^% converts no number, so it adds no form but still uses one of the three
  // turns. The last segment therefore lands in form[1], with the byte '2' as its flag.
  assert(PluralsReadCfg(&plurals, " z = 1 23 sdf ; 1 2 10 ; ^% 12 ad ; 10 20 0 2") == 3);
  assert(plurals.form[0].start == 1);
  assert(plurals.form[0].finish == 2);
  assert(plurals.form[0].modulo == 10);
  assert(plurals.form[0].skip_teens == 0);
  assert(plurals.form[1].start == 10);
  assert(plurals.form[1].finish == 20);
  assert(plurals.form[1].modulo == 0);
  assert(plurals.form[1].skip_teens);
}

void PrintPolishExample() {
  Plurals plurals;
  PluralsReadCfg(&plurals, "1; 2 4 10 t");
  for (uint32_t n = 0; n < 32; ++n)
    std::printf("%2d %s\n", static_cast<int>(n), polish_words[PluralsGetForm(&plurals, n)]);
}

#ifndef PLURALS_TEST_NO_MAIN
int main() {
  TestCompareWithGetText();
  TestReadCfg();
  PrintPolishExample();
  return 0;
}
#endif
