// The CLDR tables held to ICU 72 (CLDR 42) where their rules did not change
// since: every entry's whole-number rule, its full rule on a corpus of
// decimals, its samples and its plural ranges select as ICU does.
// Links ICU (label `system`); the library itself never does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/numberrangeformatter.h>
#include <unicode/plurrule.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>

#include "counts.h"
#include "run_program.h"
#include "test_data.h"

namespace {

namespace number = icu::number;

// Splits on whitespace, so "one two other" gives three words and an empty string none. Word k of
// an entry's categories is the name of its form k, which is how a form number is turned into a
// category to compare with ICU's keyword.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::stringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The caller owns the rules. A failed status comes back as null, so callers assert the pointer
// before using it.
std::unique_ptr<icu::PluralRules> IcuRules(const char* locale, int type) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(
      icu::Locale(locale), type == PLURALS_ORDINAL ? UPLURAL_TYPE_ORDINAL : UPLURAL_TYPE_CARDINAL, status));
  // The move is required: beside nullptr in a conditional the local would otherwise be copied, and
  // unique_ptr has no copy.
  return U_SUCCESS(status) ? std::move(rules) : nullptr;
}

std::string Utf8(const icu::UnicodeString& s) {
  std::string out;
  // toUTF8String appends to its argument instead of replacing it, so the string has to start
  // empty.
  s.toUTF8String(out);
  return out;
}

// ICU 72 carries CLDR 42: the entries whose rules changed in meaning after
// 42 (and the locales added since) are not held to it. Which ones, the
// table's own history says; each test says how many it skipped.
constexpr int kIcuCldr = 42;

// A change's until is the first version with the newer rule, so until 42 is already in ICU's data
// and only a later one counts. Hebrew's cardinal (until 42) is therefore compared, while
// Vietnamese's (49) is skipped. A locale that first got rules in 44 has a change with until 44 and
// a null before, so it is skipped by the same test.
bool ChangedAfterIcu(const PluralsCldr* e) {
  PluralsCldrChange changes[16];
  const int n = PluralsCldrHistory(e, changes, 16);
  // The second bound keeps the loop inside the buffer should the returned count be larger than its
  // 16 places.
  for (int k = 0; k < n && k < 16; ++k)
    if (changes[k].until > kIcuCldr) return true;
  return false;
}

// Printed, not asserted: a skip is no failure, but the log should show which locales went without
// a comparison.
void SaySkipped(const char* what, int skipped, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& n : names) list += " " + n;
  std::printf("%s: %d entries changed after CLDR %d, not held to ICU:%s\n", what, skipped, kIcuCldr, list.c_str());
}

TEST(CldrIcu, IcuCarriesCldr42) {
  UErrorCode status = U_ZERO_ERROR;
  UVersionInfo v;
  ulocdata_getCLDRVersion(v, &status);
  ASSERT_TRUE(U_SUCCESS(status));
  // The braces turn the version's byte into an int; streamed as it is, it would print as a
  // character. Another CLDR version skips this test and does not fail it, since kIcuCldr and the
  // skips derived from it would then not describe the linked ICU.
  if (v[0] != kIcuCldr) GTEST_SKIP() << "ICU carries CLDR " << int{v[0]} << ": the skips below assume " << kIcuCldr;
}

// Every entry selects as ICU's select does, on 0..1,000,000 and near 2^31
// and 2^32, its forms named as its categories say. Entries with the same
// ICU rules are compared once.
void SelectsAsIcuDoes(int type) {
  const std::vector<uint32_t> counts = EdgeCounts(1000000, 1000);
  // A locale whose ICU rule text was met before is not evaluated again. Its expression and
  // categories must instead equal, character for character, those of the first locale with that
  // text, whose selection was compared number by number.
  std::map<std::string, std::string> checked;  // ICU's rules -> what we gave
  int count = 0;
  const PluralsCldr* table = PluralsListCldr(type, &count);
  std::vector<std::string> skipped;
  for (int i = 0; i < count; ++i) {
    const PluralsCldr& e = table[i];
    if (ChangedAfterIcu(&e)) {
      skipped.push_back(e.locale);
      continue;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(
        icu::Locale(e.locale), type == PLURALS_ORDINAL ? UPLURAL_TYPE_ORDINAL : UPLURAL_TYPE_CARDINAL, status));
    ASSERT_TRUE(U_SUCCESS(status)) << e.locale;
    std::string text;
    rules->getRules().toUTF8String(text);
    const std::string ours = std::string(e.plural) + "|" + e.categories;
    auto [it, fresh] = checked.emplace(text, ours);
    if (!fresh) {
      EXPECT_EQ(it->second, ours) << e.locale << ": the same ICU rules, another entry";
      continue;
    }
    PluralsGettext g;
    // Fills g with the gettext form of the rule and checks that it has as many forms as the entry
    // says, before form numbers are used as indexes into names.
    ASSERT_EQ(PluralsCldrRule(e.locale, type, &g), e.nplurals) << e.locale;
    const std::vector<std::string> names = Words(e.categories);
    int wrong = 0;
    for (uint32_t n : counts) {
      std::string keyword;
      // A double holds any uint32_t exactly, so ICU gets the same whole number as the table's
      // rule.
      rules->select(static_cast<double>(n)).toUTF8String(keyword);
      const int form = PluralsGettextForm(&g, n);
      // wrong grows on a mismatch only, and the first three are printed in full. The check after
      // the loop still reports the total, so a broken rule does not flood the log with a million
      // lines.
      if (names[static_cast<std::size_t>(form)] != keyword && ++wrong <= 3)
        ADD_FAILURE() << e.locale << (type ? " ordinal" : " cardinal") << ": n = " << n << ", ICU " << keyword
                      << ", table " << names[static_cast<std::size_t>(form)];
    }
    EXPECT_EQ(wrong, 0) << e.locale;
  }
  // A floor against passing on nothing: an empty table, or skips that swallow nearly all entries,
  // would otherwise succeed.
  EXPECT_GT(checked.size(), 15u);
  SaySkipped(type ? "ordinal" : "cardinal", static_cast<int>(skipped.size()), skipped);
}

TEST(CldrIcu, EveryCardinalSelectsAsIcuDoes) { SelectsAsIcuDoes(PLURALS_CARDINAL); }
TEST(CldrIcu, EveryOrdinalSelectsAsIcuDoes) { SelectsAsIcuDoes(PLURALS_ORDINAL); }


// A decimal as text for this library, and ICU's formatted number with the
// same visible fraction digits (or, for compact numbers, ICU's own compact
// formatting, whose exponent the text then carries).
struct Decimal {
  // Both members must stand for the same number with the same visible fraction digits: "1" and
  // "1.0" can fall in different categories, so a pair that differs only in trailing zeros would
  // report false mismatches.
  std::string text;
  number::FormattedNumber icu;
};

// Minimum and maximum are the same, so trailing zeros survive: "1.50" with 2 digits stays 1.50.
// Without grouping, 10000 prints as the text does in failure messages.
number::LocalizedNumberFormatter Fixed(int digits) {
  return number::NumberFormatter::withLocale(icu::Locale::getEnglish())
      .precision(number::Precision::minMaxFraction(digits, digits))
      .grouping(UNUM_GROUPING_OFF);
}

void AddFixed(std::vector<Decimal>& corpus, const std::string& text) {
  const std::size_t point = text.find('.');
  // For "12.50" the point is at 2 and the size is 5, so 5 - 2 - 1 = 2 digits.
  const int digits = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
  UErrorCode status = U_ZERO_ERROR;
  // Formatted from the decimal string, not from a double, so no binary rounding can alter the
  // digits.
  number::FormattedNumber f = Fixed(digits).formatDecimal(text.c_str(), status);
  ASSERT_TRUE(U_SUCCESS(status)) << text;
  // A FormattedNumber can only be moved, which makes Decimal and a vector of them move-only too.
  corpus.push_back({text, std::move(f)});
}

// ICU's English compact number ("1.2M") as this library's text ("1.2c6").
void AddCompact(std::vector<Decimal>& corpus, const char* value, int digits) {
  UErrorCode status = U_ZERO_ERROR;
  auto formatter = number::NumberFormatter::withLocale(icu::Locale::getEnglish()).notation(number::Notation::compactShort());
  // Negative digits leave ICU's own compact rounding in place; 0 or more force that many fraction
  // digits.
  if (digits >= 0) formatter = formatter.precision(number::Precision::minMaxFraction(digits, digits));
  number::FormattedNumber f = formatter.formatDecimal(value, status);
  ASSERT_TRUE(U_SUCCESS(status)) << value;
  // The text is built from what ICU shows, not from value, because compact notation rounds: 12345
  // with one digit shows "12.3K" and becomes "12.3c3". Using the unrounded value would compare two
  // different numbers.
  std::string shown = Utf8(f.toString(status));
  const char suffix = shown.empty() ? '?' : shown.back();
  const char* exponents = "KMBT";
  const char* at = std::strchr(exponents, suffix);
  std::string text = shown;
  // strchr also finds the terminating zero, hence the second condition. K is at index 0 and gives
  // exponent 3, M at 1 gives 6, T at 3 gives 12. A number that ends in no such suffix keeps its
  // text unchanged.
  if (at && suffix != '\0') {
    text.pop_back();
    text += "c" + std::to_string(3 * (at - exponents + 1));
  }
  corpus.push_back({text, std::move(f)});
}

// Pads on the left: f = 5 with 3 digits gives "005". f must fit in digits places, since the
// unsigned subtraction would wrap around otherwise.
std::string Fraction(uint32_t f, int digits) {
  std::string s = std::to_string(f);
  return std::string(static_cast<std::size_t>(digits) - s.size(), '0') + s;
}

// 0..1000 with 0 to 3 fraction digits (every fraction below 21, a spread of
// them above), large numbers, compact numbers as ICU writes them.
const std::vector<Decimal>& Corpus() {
  // Built on first use and then shared by the cardinal and ordinal tests, as formatting tens of
  // thousands of numbers is slow.
  static const std::vector<Decimal> corpus = [] {
    std::vector<Decimal> c;
    // Indexed by the number of fraction digits, so place 0 is an unused filler.
    const std::vector<uint32_t> some[4] = {{}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                           {0, 1, 2, 5, 10, 11, 12, 19, 20, 21, 50, 99},
                                           {0, 1, 10, 11, 12, 100, 101, 110, 111, 500, 999}};
    for (uint32_t i = 0; i <= 1000; ++i) {
      AddFixed(c, std::to_string(i));
      for (int digits = 1; digits <= 3; ++digits) {
        const uint32_t all = digits == 1 ? 10 : digits == 2 ? 100 : 1000;
        if (i <= 20) {
          for (uint32_t f = 0; f < all; ++f) AddFixed(c, std::to_string(i) + "." + Fraction(f, digits));
        } else {
          for (uint32_t f : some[digits]) AddFixed(c, std::to_string(i) + "." + Fraction(f, digits));
        }
      }
    }
    for (const char* big : {"10000", "100000", "1000000", "1000001", "2000000", "10000000", "100000000",
                            "1000000000", "2147483648", "4294967295", "4294967296", "1000000000000",
                            "1000000000000000", "1000000.0", "1000000.5", "2000000.00", "21000000.1"})
      AddFixed(c, big);
    // Each value is taken with ICU's own rounding (-1) and with 0, 1 and 2 forced digits, so
    // 1000000 also appears as "1.00c6", where the zeros are visible.
    for (const char* value : {"1000", "1200", "1500", "2000", "12345", "100000", "999999", "1000000", "1200000",
                              "1500000", "2000000", "21000000", "1000000000", "1200000000", "1000000000000",
                              "5000000000000"})
      for (int digits : {-1, 0, 1, 2}) AddCompact(c, value, digits);
    return c;
  }();
  return corpus;
}

// Every locale and kind, category by category: ICU's select on the
// formatted number against this library's selection of the text. Rules
// that ICU gives as the same text are compared once.
void DecimalsSelectAsIcuDoes(int type) {
  const std::vector<Decimal>& corpus = Corpus();
  // The loops give 1001 whole numbers, 21 * 1110 = 23310 decimals up to 20 and 980 * 33 = 32340
  // above, so falling below 40000 means that formatting failed on a large part.
  ASSERT_GT(corpus.size(), 40000u);
  std::map<std::string, const PluralsCldr*> seen;
  int count = 0;
  const PluralsCldr* table = PluralsListCldr(type, &count);
  std::vector<std::string> skipped;
  for (int i = 0; i < count; ++i) {
    const PluralsCldr* e = &table[i];
    if (ChangedAfterIcu(e)) {
      skipped.push_back(e->locale);
      continue;
    }
    std::unique_ptr<icu::PluralRules> rules = IcuRules(e->locale, type);
    ASSERT_TRUE(rules) << e->locale;
    // Unlike in SelectsAsIcuDoes, a later locale with the same ICU text is passed over without
    // comparing its entry with the first.
    if (!seen.emplace(Utf8(rules->getRules()), e).second) continue;
    // The rule's own samples too: this library's and ICU's.
    std::vector<Decimal> own;
    for (int c = 0; c < PLURALS_CATEGORY_COUNT; ++c) {
      // Bit c of the mask stands for category c; the shift binds tighter than the &.
      if (!(PluralsCldrCategories(e) >> c & 1)) continue;
      PluralsSamples s;
      PluralsCldrSamples(e, c, 8, &s);
      for (int k = 0; k < s.count; ++k) AddFixed(own, std::to_string(s.counts[k]));
      if (s.endless) AddFixed(own, std::to_string(s.large));
      for (int k = 0; k < s.decimal_count; ++k) {
        const std::string text = s.decimals[k];
        const std::size_t cpos = text.find('c');
        if (cpos == std::string::npos) {
          AddFixed(own, text);
        } else {
          // "1.1c6": ICU's compact "1.1M", formatted from 1100000.
          std::string digits = text.substr(0, cpos);
          const std::string whole = digits.substr(0, digits.find('.'));
          const std::string frac = digits.substr(digits.find('.') + 1);
          // For "1.1c6" this is "1" + "1" + five zeros = 1100000 with one fraction digit. It
          // relies on a sample with a point, exponent 6 and at most six fraction digits.
          // AddCompact then derives the text anew from ICU's output.
          AddCompact(own, (whole + frac + std::string(6 - frac.size(), '0')).c_str(), static_cast<int>(frac.size()));
        }
      }
      UErrorCode status = U_ZERO_ERROR;
      double icu_samples[16];
      const int n = rules->getSamples(icu::UnicodeString(PluralsCategoryName(c)), icu_samples, 16, status);
      for (int k = 0; k < n; ++k) {
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", icu_samples[k]);
        // %.15g switches to an exponent from 1e15 on, and "1e+15" is left out. It also drops
        // trailing zeros, so a sample of 1.0 is added as "1".
        if (!std::strchr(text, 'e')) AddFixed(own, text);
      }
    }
    int wrong = 0;
    std::map<int, int> by_category;
    // The cast gives both pointers one type, without which the list's element type could not be
    // deduced.
    for (const std::vector<Decimal>* set : {&corpus, static_cast<const std::vector<Decimal>*>(&own)}) {
      for (const Decimal& d : *set) {
        UErrorCode status = U_ZERO_ERROR;
        const std::string want = Utf8(rules->select(d.icu, status));
        ASSERT_TRUE(U_SUCCESS(status)) << e->locale << " " << d.text;
        size_t at = 0;
        const int got = PluralsCldrSelectText(e, d.text.c_str(), d.text.size(), &at);
        // A negative result means the text could not be read, which is reported apart from a wrong
        // category, with the position where reading stopped.
        ASSERT_GE(got, 0) << e->locale << ": " << d.text << " does not read at " << at;
        ++by_category[got];
        if (want != PluralsCategoryName(got) && ++wrong <= 5)
          ADD_FAILURE() << e->locale << (type ? " ordinal" : " cardinal") << ": " << d.text << " ("
                        << Utf8(d.icu.toString(status)) << "): ICU " << want << ", here " << PluralsCategoryName(got);
      }
    }
    EXPECT_EQ(wrong, 0) << e->locale;
    // Every category of the rule was met.
    for (int c = 0; c < PLURALS_CATEGORY_COUNT; ++c)
      if (PluralsCldrCategories(e) >> c & 1) {
        // Agreement alone would not show that a rarely met category was tried; the rule's own
        // samples, added above, are there to reach it. The lookup yields 0 for a category that was
        // not met.
        EXPECT_GT(by_category[c], 0) << e->locale << " " << PluralsCategoryName(c);
      }
  }
  EXPECT_GT(seen.size(), 15u);
  SaySkipped(type ? "ordinal decimals" : "cardinal decimals", static_cast<int>(skipped.size()), skipped);
}

TEST(CldrIcu, EveryCardinalSelectsDecimalsAsIcuDoes) { DecimalsSelectAsIcuDoes(PLURALS_CARDINAL); }
TEST(CldrIcu, EveryOrdinalSelectsDecimalsAsIcuDoes) { DecimalsSelectAsIcuDoes(PLURALS_ORDINAL); }

// Each range of two categories against ICU's range formatter, with other
// numbers than the generator asked about: this library's last samples.
TEST(CldrIcu, EveryRangeIsIcus) {
  int count = 0;
  const PluralsCldr* table = PluralsListCldr(PLURALS_CARDINAL, &count);
  int pairs = 0;
  std::vector<std::string> skipped;
  for (int i = 0; i < count; ++i) {
    const PluralsCldr* e = &table[i];
    if (ChangedAfterIcu(e)) {
      skipped.push_back(e->locale);
      continue;
    }
    std::unique_ptr<icu::PluralRules> rules = IcuRules(e->locale, PLURALS_CARDINAL);
    ASSERT_TRUE(rules) << e->locale;
    // An empty string marks a category the locale does not have, and the pair loops skip it.
    std::string sample[PLURALS_CATEGORY_COUNT];
    for (int c = 0; c < PLURALS_CATEGORY_COUNT; ++c) {
      if (!(PluralsCldrCategories(e) >> c & 1)) continue;
      PluralsSamples s;
      PluralsCldrSamples(e, c, 8, &s);
      // A decimal without exponent, else a count.
      for (int k = s.decimal_count - 1; k >= 0 && sample[c].empty(); --k)
        if (!std::strchr(s.decimals[k], 'c')) sample[c] = s.decimals[k];
      // Used when no plain decimal was found: the large count if the category is endless, else its
      // last listed one.
      if (sample[c].empty() && s.count) sample[c] = std::to_string(s.endless ? s.large : s.counts[s.count - 1]);
      ASSERT_FALSE(sample[c].empty()) << e->locale << " " << PluralsCategoryName(c);
    }
    for (int a = 0; a < PLURALS_CATEGORY_COUNT; ++a)
      for (int b = 0; b < PLURALS_CATEGORY_COUNT; ++b) {
        if (sample[a].empty() || sample[b].empty()) continue;
        auto digits = [](const std::string& t) {
          const std::size_t p = t.find('.');
          return p == std::string::npos ? 0 : static_cast<int>(t.size() - p - 1);
        };
        UErrorCode status = U_ZERO_ERROR;
        // Each end has its own precision, so that "1.0" to "2" keeps one digit on the left and
        // none on the right. The identity fallback matters when a equals b: both ends are then the
        // same sample, which must stay a range and not collapse to a single number.
        auto formatter = number::NumberRangeFormatter::withLocale(icu::Locale::getEnglish())
                             .numberFormatterFirst(number::NumberFormatter::with().precision(
                                 number::Precision::minMaxFraction(digits(sample[a]), digits(sample[a]))))
                             .numberFormatterSecond(number::NumberFormatter::with().precision(
                                 number::Precision::minMaxFraction(digits(sample[b]), digits(sample[b]))))
                             .identityFallback(UNUM_IDENTITY_FALLBACK_RANGE);
        const icu::Formattable first(sample[a].c_str(), status), second(sample[b].c_str(), status);
        number::FormattedNumberRange range = formatter.formatFormattableRange(first, second, status);
        const std::string want = Utf8(rules->select(range, status));
        ASSERT_TRUE(U_SUCCESS(status)) << e->locale;
        // The order of the arguments counts: a is the category of the range's start and b of its
        // end, and the loops try both orders.
        const int got = PluralsCldrRange(e, a, b);
        ASSERT_GE(got, 0) << e->locale;
        EXPECT_EQ(PluralsCategoryName(got), want)
            << e->locale << ": " << sample[a] << "-" << sample[b] << " (" << PluralsCategoryName(a) << ", "
            << PluralsCategoryName(b) << ")";
        ++pairs;
      }
  }
  EXPECT_GT(pairs, 1000);
  SaySkipped("ranges", static_cast<int>(skipped.size()), skipped);
}

}  // namespace
