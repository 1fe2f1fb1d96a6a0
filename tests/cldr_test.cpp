// The CLDR table: its entries read and agree with themselves, the lookup
// finds locales as the language table's does, and (with ICU) the table is
// what the generator writes today and selects as ICU does.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "gettext_info.h"
#include "counts.h"
#include "run_program.h"
#include "test_data.h"
#include "internal/header_text.h"

#ifdef PLURALS_HAVE_ICU
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>
#endif

namespace {

// An empty text gives an empty vector, so a caller that loops over the result does nothing for it.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::stringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Each entry is put through the path a catalog header takes: written as a Plural-Forms line, read
// back, analyzed for the forms counts reach, then held to the entry's rule text. That makes the
// expression, the rule text, the category names and nplurals check one another, with no outside
// reference needed.
TEST(Cldr, EveryEntryReadsAndAgreesWithItself) {
  for (int type : {PLURALS_CARDINAL, PLURALS_ORDINAL}) {
    int count = 0;
    const PluralsCldr* table = PluralsListCldr(type, &count);
    // Without a lower bound on the size, an empty table would let the loop below pass with nothing
    // checked.
    ASSERT_GT(count, 200);
    for (int i = 0; i < count; ++i) {
      const PluralsCldr& e = table[i];
      // Strictly below, not equal: this holds the sort order and also rules out two entries for
      // one locale.
      if (i > 0) {
        EXPECT_LT(std::strcmp(table[i - 1].locale, e.locale), 0) << e.locale;
      }
      // The addresses are compared, so a lookup that fell back to another locale's entry with the
      // same rule would still fail.
      EXPECT_EQ(PluralsFindCldr(e.locale, type), &e) << e.locale;
      EXPECT_EQ(static_cast<int>(Words(e.categories).size()), e.nplurals) << e.locale;
      PluralsGettext g;
      const std::string header = plurals_internal::Text(e.nplurals, e.plural);
      ASSERT_EQ(PluralsReadGettext(&g, header.c_str(), nullptr), e.nplurals) << e.locale << ": " << header;
      PluralsGettextFacts facts;
      PluralsGettextAnalyze(&g, &facts);
      // One bit for each form: with 3 forms the mask is (1 << 3) - 1 = 7, so a form that no count
      // takes leaves a zero bit and fails.
      EXPECT_EQ(facts.reached[0], (uint32_t{1} << e.nplurals) - 1) << e.locale << ": a form no count reaches";
      // Both branches make a claim. An entry with a rule text must select as its expression does,
      // and an entry without one must be such that the search finds none; a rule text left out by
      // mistake would show in the second branch.
      if (e.cfg) {
        Plurals p;
        ASSERT_EQ(PluralsReadCfg(&p, e.cfg), e.nplurals) << e.locale;
        PluralsComparison c;
        EXPECT_EQ(PluralsGettextCompare(&g, nullptr, &p, &c), PLURALS_SAME) << e.locale << " differs at " << c.count;
      } else {
        PluralsGettextFindRule(&g);
        EXPECT_NE(GettextInfo(g).rule_reason, PLURALS_RULE_FOUND) << e.locale << ": a rule text exists";
      }
    }
  }
}

TEST(Cldr, FindsLocaleNames) {
  struct Case {
    const char* locale;
    int type;
    const char* found;  // nullptr: none
    const char* categories;
  };
  // The rows cover a dropped encoding suffix, a hyphen read as an underscore, a script subtag
  // passed over, and the fall back from region to language. Portuguese shows why the order of
  // tries matters: pt-PT must reach its own entry, while pt_BR has none and ends at pt. An unknown
  // name, C and a null pointer all find nothing.
  const Case cases[] = {
      {"pl_PL.UTF-8", PLURALS_CARDINAL, "pl", "one few many"},
      {"cs-CZ", PLURALS_CARDINAL, "cs", "one few other"},
      {"pt-PT", PLURALS_CARDINAL, "pt_PT", "one many other"},
      {"pt_BR", PLURALS_CARDINAL, "pt", "one many other"},
      {"en_US", PLURALS_ORDINAL, "en", "one two few other"},
      {"en", PLURALS_CARDINAL, "en", "one other"},
      {"ar_EG", PLURALS_CARDINAL, "ar", "zero one two few many other"},
      {"sr-Latn-RS", PLURALS_CARDINAL, "sr", "one few other"},
      {"ja", PLURALS_CARDINAL, "ja", "other"},
      {"ja", PLURALS_ORDINAL, "ja", "other"},
      {"C", PLURALS_CARDINAL, nullptr, nullptr},
      {"xx_YY", PLURALS_ORDINAL, nullptr, nullptr},
      {nullptr, PLURALS_CARDINAL, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const PluralsCldr* e = PluralsFindCldr(c.locale, c.type);
    // Building a std::string from a null pointer is undefined, so the null row needs a name of its
    // own for the messages.
    const std::string name = c.locale ? c.locale : "(null)";
    if (!c.found) {
      EXPECT_EQ(e, nullptr) << name;
      continue;
    }
    ASSERT_NE(e, nullptr) << name;
    EXPECT_STREQ(e->locale, c.found) << name;
    EXPECT_STREQ(e->categories, c.categories) << name;
  }
  // These are the categories that no whole number takes. Czech whole numbers use one, few and
  // other, and many is left to fractions such as 1.5; in Polish it is other that only fractions
  // reach. Both entries were asserted present by the rows above, so the pointers can be followed.
  EXPECT_STREQ(PluralsFindCldr("cs", PLURALS_CARDINAL)->fraction_only, "many");
  EXPECT_STREQ(PluralsFindCldr("pl", PLURALS_CARDINAL)->fraction_only, "other");
  PluralsGettext g;
  // An unknown locale gives 0 forms, which a caller can tell from any rule, as a rule has at least
  // one form.
  EXPECT_EQ(PluralsCldrRule("xx", PLURALS_CARDINAL, &g), 0);
  ASSERT_EQ(PluralsCldrRule("is_IS", PLURALS_CARDINAL, &g), 2);
  EXPECT_EQ(PluralsGettextForm(&g, 21), 0);  // CLDR: 21 is singular in Icelandic
  ASSERT_EQ(PluralsCldrRule("en", PLURALS_ORDINAL, &g), 4);
  // Forms are indexes into "one two few other": 1 gives 0, 2 gives 1, 3 gives 2 and the rest give
  // 3. 11, 12 and 13 stay at 3, and 21 to 23 start again at 0. The array holds 24 values, the
  // bound of the loop below.
  const int want[] = {3, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 1, 2};
  for (uint32_t n = 0; n < 24; ++n) EXPECT_EQ(PluralsGettextForm(&g, n), want[n]) << n;
  // The exception for 11 to 13 goes by the last two digits: 111 and 112 end in 11 and 12 and are
  // other, while 122 ends in 22 and is two.
  EXPECT_EQ(PluralsGettextForm(&g, 111), 3);
  EXPECT_EQ(PluralsGettextForm(&g, 112), 3);
  EXPECT_EQ(PluralsGettextForm(&g, 122), 1);
}

// Categories are values in CLDR's order, whatever ICU's version: the
// names in that order, and every entry's forms in increasing category
// order, `other` (or, when whole numbers never reach it, the category they
// reach last) at the end.
TEST(CldrCategories, AreValuesInCldrOrder) {
  // The position in this array is the constant's value, so one index serves as the category in
  // both directions of the loop below.
  const char* order[] = {"zero", "one", "two", "few", "many", "other"};
  static_assert(PLURALS_ZERO == 0 && PLURALS_ONE == 1 && PLURALS_TWO == 2 && PLURALS_FEW == 3 &&
                    PLURALS_MANY == 4 && PLURALS_OTHER == 5 && PLURALS_CATEGORY_COUNT == 6,
                "CLDR's order");
  for (int c = 0; c < PLURALS_CATEGORY_COUNT; ++c) {
    EXPECT_STREQ(PluralsCategoryName(c), order[c]);
    EXPECT_EQ(PluralsCategoryFromName(order[c], std::strlen(order[c])), c) << order[c];
  }
  // One below and one above the valid range 0 to 5: both ends must give null and not read past the
  // names.
  EXPECT_EQ(PluralsCategoryName(-1), nullptr);
  EXPECT_EQ(PluralsCategoryName(6), nullptr);
  // Names are matched with their case; a capital letter makes the name unknown.
  EXPECT_EQ(PluralsCategoryFromName("One", 3), -1);
  EXPECT_EQ(PluralsCategoryFromName("ones", 3), PLURALS_ONE);  // the length decides
  EXPECT_EQ(PluralsCategoryFromName("", 0), -1);
  for (int type : {PLURALS_CARDINAL, PLURALS_ORDINAL}) {
    int count = 0;
    const PluralsCldr* table = PluralsListCldr(type, &count);
    for (int i = 0; i < count; ++i) {
      const PluralsCldr* e = &table[i];
      const std::vector<std::string> words = Words(e->categories);
      // The set expected is built bit by bit, and other is in it from the start, whether or not a
      // form or a fraction-only name adds it. For Polish: one, few and many give 2 + 8 + 16, and
      // other adds 32, so 58.
      unsigned expected = 1u << PLURALS_OTHER;
      for (int f = 0; f < e->nplurals; ++f) {
        const int c = PluralsCldrCategory(e, f);
        ASSERT_GE(c, 0) << e->locale << " form " << f;
        EXPECT_EQ(PluralsCategoryName(c), words[static_cast<std::size_t>(f)]) << e->locale;
        // Strictly increasing also means that no two forms of an entry share a category, so a form
        // and its category name each other.
        if (f > 0) {
          EXPECT_LT(PluralsCldrCategory(e, f - 1), c) << e->locale << ": out of CLDR's order";
        }
        expected |= 1u << c;
      }
      // The form just past the last is the nearest wrong index; it must give -1 and not a
      // category.
      EXPECT_EQ(PluralsCldrCategory(e, e->nplurals), -1) << e->locale;
      for (const std::string& w : Words(e->fraction_only))
        expected |= 1u << PluralsCategoryFromName(w.c_str(), w.size());
      EXPECT_EQ(PluralsCldrCategories(e), expected) << e->locale;
    }
  }
  EXPECT_EQ(PluralsCldrCategory(nullptr, 0), -1);
}

// The whole-number rule (a gettext expression or rule text) and the full
// rule (the generated tables) are two separate paths: they give the same
// category to every count checked.
TEST(CldrCategories, FullRuleAgreesWithTheWholeNumberRule) {
  const std::vector<uint32_t> counts = EdgeCounts(3000, 200);
  for (int type : {PLURALS_CARDINAL, PLURALS_ORDINAL}) {
    int count = 0;
    const PluralsCldr* table = PluralsListCldr(type, &count);
    for (int i = 0; i < count; ++i) {
      const PluralsCldr* e = &table[i];
      static PluralsGettext g;
      ASSERT_EQ(PluralsCldrRule(e->locale, type, &g), e->nplurals);
      int wrong = 0;
      for (uint32_t n : counts) {
        // The expected category takes two steps, from count to form by the expression and from
        // form to category by the entry's list; the other path goes from the count to the category
        // directly. For English, 1 is form 0 and so one.
        const int want = PluralsCldrCategory(e, PluralsGettextForm(&g, n));
        const int got = PluralsCldrSelectCount(e, n);
        // The counter moves only on a mismatch, as && stops before it otherwise, and only the
        // first three of an entry are reported. One broken rule would else print thousands of
        // lines.
        if (got != want && ++wrong <= 3) ADD_FAILURE() << e->locale << " n = " << n << ": " << got << ", form's " << want;
      }
    }
  }
}

struct OperandCase {
  const char* text;
  uint64_t i, f, t;
  uint32_t v, w, c;
  int i_big, f_big, negative;
};

TEST(CldrDecimals, OperandsAsTr35DefinesThem) {
  // The exponent moves the decimal point before the operands are taken: 1.2345c2 reads as 123.45,
  // and 1.20c1 as 12.0, which keeps one visible digit. Past 18 digits the last 18 stay and a flag
  // is set: the 22-digit row keeps 567890123456789012 with i_big 1. Leading zeros do not count
  // towards the limit, so 27 digits ending in 1 are simply 1, and 22 fraction digits worth 1 leave
  // f_big 0.
  const OperandCase cases[] = {
      {"1", 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"1.0", 1, 0, 0, 1, 0, 0, 0, 0, 0},
      {"1.00", 1, 0, 0, 2, 0, 0, 0, 0, 0},
      {"1.3", 1, 3, 3, 1, 1, 0, 0, 0, 0},
      {"1.30", 1, 30, 3, 2, 1, 0, 0, 0, 0},
      {"1.03", 1, 3, 3, 2, 2, 0, 0, 0, 0},
      {"1.230", 1, 230, 23, 3, 2, 0, 0, 0, 0},
      {"1.50", 1, 50, 5, 2, 1, 0, 0, 0, 0},
      {"0.3", 0, 3, 3, 1, 1, 0, 0, 0, 0},
      {"-2.5", 2, 5, 5, 1, 1, 0, 0, 0, 1},
      {"1200000", 1200000, 0, 0, 0, 0, 0, 0, 0, 0},
      {"1.2c6", 1200000, 0, 0, 0, 0, 6, 0, 0, 0},
      {"1.2e6", 1200000, 0, 0, 0, 0, 6, 0, 0, 0},
      {"1.2c3", 1200, 0, 0, 0, 0, 3, 0, 0, 0},
      {"123c6", 123000000, 0, 0, 0, 0, 6, 0, 0, 0},
      {"1.0000001c6", 1000000, 1, 1, 1, 1, 6, 0, 0, 0},
      {"1.20c1", 12, 0, 0, 1, 0, 1, 0, 0, 0},
      {"0c0", 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"007.50", 7, 50, 5, 2, 1, 0, 0, 0, 0},
      {"1234567890123456789012", 567890123456789012ull, 0, 0, 0, 0, 0, 1, 0, 0},
      {"000000000000000000000000001", 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"1e18", 0, 0, 0, 0, 0, 18, 1, 0, 0},
      {"0.0000000000000000000001", 0, 1, 1, 22, 22, 0, 0, 0, 0},
      {"0.1000000000000000000000", 0, 0, 1, 22, 1, 0, 0, 1, 0},
      // Eight bytes, read a word at a time: every byte a digit, or the last.
      {"12345678", 12345678, 0, 0, 0, 0, 0, 0, 0, 0},
      {"1000.001", 1000, 1, 1, 3, 3, 0, 0, 0, 0},
      {"9.999999", 9, 999999, 999999, 6, 6, 0, 0, 0, 0},
      {"-1000.10", 1000, 10, 1, 2, 1, 0, 0, 0, 1},
      {"1234.5c3", 1234500, 0, 0, 0, 0, 3, 0, 0, 0},
      {"1.23c1", 12, 3, 3, 1, 1, 1, 0, 0, 0},
      {"0.1c1", 1, 0, 0, 0, 0, 1, 0, 0, 0},
      {"1.2345c2", 123, 45, 45, 2, 2, 2, 0, 0, 0},
      {"1.2300c2", 123, 0, 0, 2, 0, 2, 0, 0, 0},
  };
  for (const OperandCase& c : cases) {
    PluralsDecimal d;
    size_t at = 99;
    // The assertion ends the test on a refusal, before the checks below read a record that was
    // never filled.
    ASSERT_EQ(PluralsReadDecimal(&d, c.text, std::strlen(c.text), &at), 0) << c.text << " at " << at;
    EXPECT_EQ(d.i, c.i) << c.text;
    EXPECT_EQ(d.f, c.f) << c.text;
    EXPECT_EQ(d.t, c.t) << c.text;
    EXPECT_EQ(d.v, c.v) << c.text;
    EXPECT_EQ(d.w, c.w) << c.text;
    EXPECT_EQ(d.c, c.c) << c.text;
    EXPECT_EQ(d.i_big, c.i_big) << c.text;
    EXPECT_EQ(d.f_big, c.f_big) << c.text;
    EXPECT_EQ(d.negative, c.negative) << c.text;
  }
}

// Leading zeros change no operand, and past eight bytes the number is read
// a byte at a time: the two readers agree on every short number.
TEST(CldrDecimals, ShortAndLongReadingsAgree) {
  // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing text
  // comes up again on every run.
  std::mt19937 rng(7);
  // The point and the c stand twice to be drawn more often, and x belongs to no number, so
  // refusals are tried too. The size less one below leaves out the closing NUL.
  const char alphabet[] = "0123456789..cce-x";
  int read = 0;
  for (int k = 0; k < 200000; ++k) {
    std::string text;
    // Lengths run from 1 to 8, so the text itself always fits in eight bytes, and with ten zeros
    // added it never does.
    const int length = 1 + static_cast<int>(rng() % 8);
    for (int j = 0; j < length; ++j) text += alphabet[rng() % (sizeof alphabet - 1)];
    // Used as a number further down: 1 skips the minus sign, 0 skips nothing.
    const bool negative = text[0] == '-';
    // Zeros before a digit change nothing; before anything else they would.
    if (text.size() == static_cast<std::size_t>(negative) || text[negative] < '0' || text[negative] > '9') continue;
    // The zeros go after the sign, as before it they would make another text: -1.5 becomes
    // -00000000001.5.
    const std::string longer = (negative ? "-" : "") + std::string(10, '0') + text.substr(negative);
    PluralsDecimal a{}, b{};
    size_t at_a = 0, at_b = 0;
    const int ra = PluralsReadDecimal(&a, text.data(), text.size(), &at_a);
    const int rb = PluralsReadDecimal(&b, longer.data(), longer.size(), &at_b);
    ASSERT_EQ(ra, rb) << text;
    // A refusal must be the same refusal ten bytes later. The first character after the sign is a
    // digit, so the error lies behind the inserted zeros: 1.x fails at 2 and its longer form at
    // 12.
    if (ra != 0) {
      EXPECT_EQ(at_a + 10, at_b) << text;
      continue;
    }
    ++read;
    EXPECT_TRUE(a.i == b.i && a.f == b.f && a.t == b.t && a.v == b.v && a.w == b.w && a.c == b.c &&
                a.negative == b.negative && a.i_big == b.i_big && a.f_big == b.f_big)
        << text;
  }
  // Most random texts may be refused; this makes sure that enough were numbers for the comparison
  // of operands to mean something.
  EXPECT_GT(read, 5000);
}

TEST(CldrDecimals, RefusesWhatIsNoDecimalNumberWithItsOffset) {
  struct Case {
    const char* text;
    size_t length;  // 0: strlen
    int code;
    size_t at;
  };
  // The offset is the byte where reading could not go on, and equals the length when the text ends
  // too early, as in "1." at 2. In 1c1000000000 the exponent starts at byte 2, and its tenth
  // digit, at 11, is the one that makes it too large.
  const Case cases[] = {
      {"", 0, PLURALS_DECIMAL_DIGIT_EXPECTED, 0},
      {".5", 0, PLURALS_DECIMAL_DIGIT_EXPECTED, 0},
      {"-", 0, PLURALS_DECIMAL_DIGIT_EXPECTED, 1},
      {"--1", 0, PLURALS_DECIMAL_DIGIT_EXPECTED, 1},
      {"+1", 0, PLURALS_DECIMAL_DIGIT_EXPECTED, 0},
      {"1.", 0, PLURALS_DECIMAL_DIGIT_EXPECTED, 2},
      {"1e", 0, PLURALS_DECIMAL_DIGIT_EXPECTED, 2},
      {"1.5c-3", 0, PLURALS_DECIMAL_DIGIT_EXPECTED, 4},
      {"1,5", 0, PLURALS_DECIMAL_UNEXPECTED, 1},
      {"1.5 ", 0, PLURALS_DECIMAL_UNEXPECTED, 3},
      {" 1", 0, PLURALS_DECIMAL_DIGIT_EXPECTED, 0},
      {"1.2.3", 0, PLURALS_DECIMAL_UNEXPECTED, 3},
      {"1.2c6c", 0, PLURALS_DECIMAL_UNEXPECTED, 5},
      {"12x", 0, PLURALS_DECIMAL_UNEXPECTED, 2},
      {"1E6", 0, PLURALS_DECIMAL_UNEXPECTED, 1},
      {"1c1000000000", 0, PLURALS_DECIMAL_EXPONENT_TOO_LARGE, 11},
      {"1.5", 2, PLURALS_DECIMAL_DIGIT_EXPECTED, 2},  // the length ends it
  };
  for (const Case& c : cases) {
    PluralsDecimal d{};
    // A marker that no row would produce: after a refusal it must still be there, which shows that
    // a failed read leaves the caller's record alone.
    d.i = 77;
    size_t at = 999;
    const size_t length = c.length ? c.length : std::strlen(c.text);
    EXPECT_EQ(PluralsReadDecimal(&d, c.text, length, &at), c.code) << '"' << c.text << '"';
    EXPECT_EQ(at, c.at) << '"' << c.text << '"';
    EXPECT_EQ(d.i, 77u) << '"' << c.text << "\": written on failure";
    EXPECT_STRNE(PluralsDecimalError(c.code), "unknown error");
  }
  // A NUL ends the text as the length does; NULL is no number.
  PluralsDecimal d;
  // The literal is in two pieces because \07 in one would be a single octal escape. As written the
  // five bytes are 2, the point, 5, NUL and 7, and the 7 must not be read.
  EXPECT_EQ(PluralsReadDecimal(&d, "2.5\0" "7", 5, nullptr), 0);
  EXPECT_EQ(d.f, 5u);
  EXPECT_EQ(PluralsReadDecimal(&d, nullptr, 3, nullptr), PLURALS_DECIMAL_DIGIT_EXPECTED);
  // A text that is no number comes back as the reader's own error code in place of a category, so
  // a caller has to check for it before using the result as one.
  EXPECT_EQ(PluralsCldrSelectText(PluralsFindCldr("en", PLURALS_CARDINAL), "1,5", 3, nullptr),
            PLURALS_DECIMAL_UNEXPECTED);
}

// What CLDR's rules say of fractions and of the compact exponent, for the
// cases the rules were written for.
TEST(CldrDecimals, SelectsWhatCldrSays) {
  struct Case {
    const char* locale;
    int type;
    const char* text;
    int category;
  };
  // The French rows show that the spelling matters and not only the value: 1.2c6 and 1200000 have
  // the same whole part, yet the compact one is many and the plain one other. In the same way the
  // visible zero in 1.0 takes English from one to other. In Latvian 0.11 is zero, since two
  // fraction digits from 11 to 19 are a case of their own.
  const Case cases[] = {
      {"en", PLURALS_CARDINAL, "1", PLURALS_ONE},
      {"en", PLURALS_CARDINAL, "1.0", PLURALS_OTHER},  // "1.0 files"
      {"en", PLURALS_CARDINAL, "-1", PLURALS_ONE},
      {"cs", PLURALS_CARDINAL, "1.5", PLURALS_MANY},
      {"cs", PLURALS_CARDINAL, "3", PLURALS_FEW},
      {"ru", PLURALS_CARDINAL, "1.5", PLURALS_OTHER},
      {"ru", PLURALS_CARDINAL, "21", PLURALS_ONE},
      {"fr", PLURALS_CARDINAL, "1.5", PLURALS_ONE},
      {"fr", PLURALS_CARDINAL, "1.2c6", PLURALS_MANY},
      {"fr", PLURALS_CARDINAL, "1.2e6", PLURALS_MANY},
      {"fr", PLURALS_CARDINAL, "1200000", PLURALS_OTHER},
      {"fr", PLURALS_CARDINAL, "1.2c3", PLURALS_OTHER},
      {"lv", PLURALS_CARDINAL, "0.1", PLURALS_ONE},
      {"lv", PLURALS_CARDINAL, "0.11", PLURALS_ZERO},
      {"pt", PLURALS_CARDINAL, "1.5", PLURALS_ONE},  // Brazilian: i = 0..1
      {"pt_PT", PLURALS_CARDINAL, "1.0", PLURALS_OTHER},
      {"en", PLURALS_ORDINAL, "22", PLURALS_TWO},
  };
  for (const Case& c : cases) {
    const PluralsCldr* e = PluralsFindCldr(c.locale, c.type);
    ASSERT_NE(e, nullptr) << c.locale;
    EXPECT_EQ(PluralsCldrSelectText(e, c.text, std::strlen(c.text), nullptr), c.category)
        << c.locale << " " << c.text;
  }
}

// Counts of 10^18 and more are beyond the operands' 18 digits (i_big): no
// relation on i without a modulo holds there, those with one read the last
// digits.
TEST(CldrDecimals, CountsFrom1e18AreBeyondTheFastPath) {
  // With only the last 18 digits kept, 10^18 + 1 looks like 1, so English and French would wrongly
  // say one if the flag were ignored. Russian rightly says one, as its rule asks only for the last
  // digits. 10^18 keeps nothing but zeros and must still count as nonzero for the French many.
  // 999999999999999999 is the largest count that fits whole.
  const struct {
    const char* locale;
    uint64_t n;
    int category;
  } rows[] = {{"fr", 1000000000000000001ull, PLURALS_OTHER}, {"fr", 1000000000000000000ull, PLURALS_MANY},
              {"en", 1000000000000000001ull, PLURALS_OTHER}, {"pl", 1000000000000000001ull, PLURALS_MANY},
              {"ru", 1000000000000000001ull, PLURALS_ONE},   {"fr", 999999999999999999ull, PLURALS_OTHER}};
  for (const auto& r : rows)
    EXPECT_EQ(PluralsCldrSelectCount(PluralsFindCldr(r.locale, PLURALS_CARDINAL), r.n), r.category)
        << r.locale << " " << r.n;
}

// Samples: each has its category, the counts are the smallest there are,
// and a category with no end of counts has a large one.
TEST(CldrSamples, AreTheSmallestOfTheirCategory) {
  for (int type : {PLURALS_CARDINAL, PLURALS_ORDINAL}) {
    int count = 0;
    const PluralsCldr* table = PluralsListCldr(type, &count);
    for (int i = 0; i < count; ++i) {
      const PluralsCldr* e = &table[i];
      for (int c = 0; c < PLURALS_CATEGORY_COUNT; ++c) {
        // Categories the locale lacks have no samples to check. The shift binds tighter than the
        // &, so this tests bit c.
        if (!(PluralsCldrCategories(e) >> c & 1)) continue;
        const std::string name = std::string(e->locale) + " " + PluralsCategoryName(c);
        PluralsSamples s;
        PluralsCldrSamples(e, c, 6, &s);
        EXPECT_EQ(s.proven, 1) << name;
        // The two counts are added because a category that only fractions reach, such as the Czech
        // many, has decimal samples and no whole ones.
        EXPECT_GT(s.count + s.decimal_count, 0) << name;
        bool whole = false;
        for (int f = 0; f < e->nplurals; ++f) whole = whole || PluralsCldrCategory(e, f) == c;
        // Whole samples must be there exactly when some form maps to the category: a missing one
        // and an invented one both fail.
        EXPECT_EQ(s.count > 0, whole) << name;
        // Every count below a sample that is not one has another category
        // (looked at up to a little over a million).
        uint64_t next = 0;
        // The variable next runs on from one sample to the next, so each gap is walked once. With
        // samples 1 and 21, it checks that 0 is not in the category, then that 2 to 20 are not. A
        // sample above 1100000 sets next to the sample itself, which skips the walk and keeps the
        // test short.
        for (int k = 0; k < s.count; ++k) {
          for (next = std::max(next, s.counts[k] > 1100000 ? s.counts[k] : next); next < s.counts[k]; ++next)
            ASSERT_NE(PluralsCldrSelectCount(e, next), c) << name << ": " << next << " is no sample";
          EXPECT_EQ(PluralsCldrSelectCount(e, s.counts[k]), c) << name << ": " << s.counts[k];
          ++next;
        }
        if (s.endless) {
          EXPECT_GE(s.large, 1000000u) << name;
          EXPECT_EQ(PluralsCldrSelectCount(e, s.large), c) << name << ": " << s.large;
        }
        // The whole buffer's size is passed as the length; the NUL after the digits ends the text
        // earlier.
        for (int k = 0; k < s.decimal_count; ++k)
          EXPECT_EQ(PluralsCldrSelectText(e, s.decimals[k], sizeof s.decimals[k], nullptr), c)
              << name << ": " << s.decimals[k];
      }
    }
  }
}

TEST(CldrSamples, OfAnyRuleComeFromItsProof) {
  struct Case {
    const char* header;
    int form;
    std::vector<uint64_t> counts;
    int endless;
    uint64_t large;
  };
  // The large sample is the first of its form from 1000000 up: 1000001 for the Polish rule's form
  // 0, and 1999999 where n % 1000000 must be 999999. When the smallest sample is already beyond a
  // million, it serves as the large one too, as 3000000006 does. In the last row no count takes
  // form 2, so the list is empty, and that is still proven.
  const Case cases[] = {
      {"nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;", 0,
       {1, 21, 31, 41, 51, 61}, 1, 1000001},
      {"nplurals=2; plural=n!=1;", 0, {1}, 0, 0},
      {"nplurals=2; plural=n!=1;", 1, {0, 2, 3, 4, 5, 6}, 1, 1000000},
      {"nplurals=2; plural=n%1000000==999999 ? 0 : 1;", 0, {999999, 1999999, 2999999, 3999999, 4999999, 5999999},
       1, 1999999},
      {"nplurals=3; plural=n==7 ? 0 : n>3000000000 && n%7==3 ? 1 : 2;", 1,
       {3000000006, 3000000013, 3000000020, 3000000027, 3000000034, 3000000041}, 1, 3000000006},
      {"nplurals=3; plural=n>5 && n<9 ? 0 : n==2 ? 1 : 0;", 2, {}, 0, 0},
  };
  for (const Case& c : cases) {
    PluralsGettext g;
    ASSERT_GT(PluralsReadGettext(&g, c.header, nullptr), 0) << c.header;
    PluralsSamples s;
    EXPECT_EQ(PluralsGettextSamples(&g, c.form, 6, &s), static_cast<int>(c.counts.size())) << c.header;
    EXPECT_EQ(s.proven, 1) << c.header;
    EXPECT_EQ(std::vector<uint64_t>(s.counts, s.counts + s.count), c.counts) << c.header;
    EXPECT_EQ(s.endless, c.endless) << c.header;
    // The large sample is compared only where the form has no end of counts; for a form such as n
    // == 1 there is none to name.
    if (c.endless) {
      EXPECT_EQ(s.large, c.large) << c.header;
    }
    // A gettext rule selects by whole numbers alone, so it has no decimal samples to offer.
    EXPECT_EQ(s.decimal_count, 0);
  }
}

// A language-table form gets a category exactly when it takes the same
// counts as that category; otherwise the count given is where they part.
TEST(CldrLanguageCategories, HoldForEveryCountOrSayWhereNot) {
  const std::vector<uint32_t> counts = EdgeCounts(3000, 300);
  // Both are totals over the languages, held to lower bounds after the loop so that a lookup that
  // found nothing could not pass unnoticed.
  int with_cldr = 0, all_named = 0;
  for (const PluralsLanguage* lang : AllLanguages()) {
    PluralsFormCategory fc[PLURALS_GETTEXT_MAX_FORMS];
    const int n = PluralsCldrLanguageCategories(lang, fc, PLURALS_GETTEXT_MAX_FORMS);
    const PluralsCldr* cldr = PluralsFindCldr(lang->code, PLURALS_CARDINAL);
    // A language without a CLDR entry gives 0, and the loop then leaves it out before the entry is
    // used.
    EXPECT_EQ(n, cldr ? lang->nplurals : 0) << lang->code;
    if (!n) continue;
    ++with_cldr;
    static PluralsGettext g;
    PluralsLanguageRule(lang->code, &g);
    bool named = true;
    for (int f = 0; f < n; ++f) {
      const std::string name = std::string(lang->code) + " form " + std::to_string(f);
      EXPECT_EQ(fc[f].proven, 1) << name;
      named = named && fc[f].category >= 0;
      // Three outcomes follow, in this order. No nearest category means that no count takes the
      // form; a category means that the two agree on every count; otherwise nearest names the
      // closest one and differs_at the count where they part.
      if (fc[f].nearest < 0) {
        EXPECT_EQ(fc[f].category, -1) << name;
        for (uint32_t x : counts) ASSERT_NE(PluralsGettextForm(&g, x), f) << name << ": " << x << " takes it";
        continue;
      }
      // Comparing two yes-or-no answers checks both directions at once: a count the form takes and
      // the category does not fails just as the reverse does.
      if (fc[f].category >= 0) {
        EXPECT_EQ(fc[f].category, fc[f].nearest) << name;
        for (uint32_t x : counts)
          ASSERT_EQ(PluralsGettextForm(&g, x) == f, PluralsCldrSelectCount(cldr, x) == fc[f].category)
              << name << " at " << x;
        continue;
      }
      // The count given must be a real difference and also the first one. The check at the count
      // proves the former, and the walk below it the latter, up to 2000000 so that the test ends
      // in reasonable time.
      const uint64_t at = fc[f].differs_at;
      EXPECT_NE(PluralsGettextForm(&g, static_cast<uint32_t>(at)) == f,
                PluralsCldrSelectCount(cldr, at) == fc[f].nearest)
          << name << " at " << at;
      for (uint64_t x = 0; x < at && x < 2000000; ++x)
        ASSERT_EQ(PluralsGettextForm(&g, static_cast<uint32_t>(x)) == f,
                  PluralsCldrSelectCount(cldr, x) == fc[f].nearest)
            << name << ": they part before " << at << ", at " << x;
    }
    all_named += named;
  }
  EXPECT_GT(with_cldr, 100);
  EXPECT_GT(all_named, 80);
  // The cases docs/cldr-guide.md's table of differences names.
  PluralsFormCategory fr[2], sl[4], mk[3];
  ASSERT_EQ(PluralsCldrLanguageCategories(PluralsFindLanguage("fr"), fr, 2), 2);
  // French form 0 takes 0 and 1 as CLDR's one does. Form 1 takes all the rest, and CLDR gives
  // 1000000 of these to many, so form 1 has a nearest category but none of its own.
  EXPECT_EQ(fr[0].category, PLURALS_ONE);
  EXPECT_EQ(fr[1].category, -1);
  EXPECT_EQ(fr[1].nearest, PLURALS_OTHER);
  EXPECT_EQ(fr[1].differs_at, 1000000u);  // CLDR's many
  ASSERT_EQ(PluralsCldrLanguageCategories(PluralsFindLanguage("sl"), sl, 4), 4);
  EXPECT_EQ(sl[0].category, PLURALS_OTHER);  // numbered otherwise, each form one category
  EXPECT_EQ(sl[1].category, PLURALS_ONE);
  EXPECT_EQ(sl[2].category, PLURALS_TWO);
  EXPECT_EQ(sl[3].category, PLURALS_FEW);
  ASSERT_EQ(PluralsCldrLanguageCategories(PluralsFindLanguage("mk"), mk, 3), 3);
  EXPECT_EQ(mk[2].nearest, -1);  // no count takes it
  EXPECT_EQ(PluralsCldrLanguageCategories(nullptr, mk, 3), 0);
}

TEST(CldrRanges, CoverExactlyTheLocalesCategories) {
  int count = 0;
  const PluralsCldr* table = PluralsListCldr(PLURALS_CARDINAL, &count);
  for (int i = 0; i < count; ++i) {
    const PluralsCldr* e = &table[i];
    const unsigned set = PluralsCldrCategories(e);
    // The loops go one step past each end, so that -1 and 6 are tried as start and as end beside
    // the six real categories.
    for (int a = -1; a <= PLURALS_CATEGORY_COUNT; ++a)
      for (int b = -1; b <= PLURALS_CATEGORY_COUNT; ++b) {
        const int r = PluralsCldrRange(e, a, b);
        // The bounds are tested before the shifts, because shifting by a negative amount is
        // undefined; && keeps that order.
        const bool both = a >= 0 && b >= 0 && a < 6 && b < 6 && (set >> a & 1) && (set >> b & 1);
        if (!both) {
          EXPECT_EQ(r, -1) << e->locale << " " << a << " " << b;
          continue;
        }
        ASSERT_GE(r, 0) << e->locale << " " << a << " " << b;
        EXPECT_TRUE(set >> r & 1) << e->locale << ": a range of a category the locale lacks";
      }
    // If a locale had no ordinal entry, the lookup would pass null here, and null must give -1 as
    // well.
    EXPECT_EQ(PluralsCldrRange(PluralsFindCldr(e->locale, PLURALS_ORDINAL), PLURALS_OTHER, PLURALS_OTHER), -1)
        << e->locale << ": ordinal rules have no ranges";
  }
  const PluralsCldr* ru = PluralsFindCldr("ru", PLURALS_CARDINAL);
  // Start and end cannot be swapped: in these two rows the range takes the category of its end.
  EXPECT_EQ(PluralsCldrRange(ru, PLURALS_ONE, PLURALS_FEW), PLURALS_FEW);  // 1-2 дня
  EXPECT_EQ(PluralsCldrRange(ru, PLURALS_FEW, PLURALS_ONE), PLURALS_ONE);  // 2-21 день
  EXPECT_EQ(PluralsCldrRange(nullptr, PLURALS_ONE, PLURALS_ONE), -1);
}

#ifndef PLURALS_HAVE_CLDR_GEN
TEST(CldrData, NeedsNlohmannJson) {
  // Where CI is set the missing library is a failure, since a skip there could go unseen; on a
  // developer's machine the test is only skipped.
  if (std::getenv("CI")) FAIL() << "nlohmann's JSON is not installed (Debian's nlohmann-json3-dev)";
  GTEST_SKIP() << "nlohmann-json3-dev is not installed: the tables are not held to data/cldr";
}
#endif

#ifndef PLURALS_HAVE_ICU

TEST(CldrIcu, NeedsIcu) {
  // The same split as for the JSON library: a failure under CI, a skip elsewhere, so the
  // comparison with ICU cannot drop out of CI silently.
  if (std::getenv("CI")) FAIL() << "ICU is not installed (Debian's libicu-dev)";
  GTEST_SKIP() << "ICU is not installed (Debian's libicu-dev): the tables are not held to ICU";
}

#endif

}  // namespace

namespace {

// docs/cldr-guide.md's table of languages whose catalogs' rule differs from CLDR's
// cardinal rule, as the code says it should read.
std::vector<std::string> DifferenceRows() {
  // Rows come in the order of AllLanguages, and the page is compared in that order too. A language
  // without a CLDR entry, or whose rule selects the same forms, gets no row.
  std::vector<std::string> rows;
  for (const PluralsLanguage* lang : AllLanguages()) {
    const PluralsCldr* cldr = PluralsFindCldr(lang->code, PLURALS_CARDINAL);
    if (!cldr) continue;
    static PluralsGettext ours, theirs;
    PluralsLanguageRule(lang->code, &ours);
    PluralsCldrRule(lang->code, PLURALS_CARDINAL, &theirs);
    PluralsComparison c;
    const int verdict = PluralsGettextCompare(&ours, &theirs, nullptr, &c);
    if (verdict == PLURALS_SAME) continue;
    // The comparison reports the CLDR side as a form number; this list turns it into a name, so
    // form 1 of "one few other" prints as few.
    const std::vector<std::string> names = Words(cldr->categories);
    std::string row = std::string("| ") + lang->code + " | " + std::to_string(lang->nplurals) + ": " +
                      (lang->cfg ? "`\"" + std::string(lang->cfg) + "\"`" : std::string("an expression")) + " | " +
                      std::to_string(cldr->nplurals) + ": " + cldr->categories + " | ";
    // When only the numbering differs no count can be named where the split parts, so the row says
    // that instead.
    if (verdict == PLURALS_RENUMBERED)
      row += "none: the same split, numbered otherwise |";
    else
      row += "n = " + std::to_string(c.count) + ": form " + std::to_string(c.form_a) + ", CLDR " +
             names[static_cast<std::size_t>(c.form_b)] + " |";
    rows.push_back(row);
  }
  return rows;
}

TEST(Cldr, TableOfDifferencesMatchesTheCode) {
  std::ifstream in(PLURALS_DIFFERENCES_PAGE);
  ASSERT_TRUE(in) << PLURALS_DIFFERENCES_PAGE;
  std::vector<std::string> readme;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // The markers limit the comparison to one table, so other tables on the page can change
    // freely. The marker lines never become rows themselves, as they do not start with a bar.
    if (line == "<!-- cldr:begin -->") inside = true;
    if (line == "<!-- cldr:end -->") inside = false;
    // rfind with position 0 tests how the line starts. The heading row is left out by name, and a
    // rule line such as |---| fails the first test, as no space follows its bar.
    if (inside && line.rfind("| ", 0) == 0 && line.rfind("| Language", 0) != 0) readme.push_back(line);
  }
  const std::vector<std::string> code = DifferenceRows();
  // The rows must match character for character and in order, so a change to a rule, a category
  // list or the row format has to be made on the page as well.
  EXPECT_EQ(readme, code);
  // Setting the variable prints the rows ready to paste into the page; it works after a mismatch
  // too, since the check above does not end the test.
  if (std::getenv("PLURALS_PRINT_ROWS"))
    for (const std::string& row : code) std::printf("%s\n", row.c_str());
}

}  // namespace
