// CLDR selection beside ICU's: a decimal number given as text to its
// category (PluralsCldrSelectText, the parse included) against ICU's
// PluralRules::select on the number already formatted, and against ICU's
// whole path from the text (format, then select); the category of a range
// of two decimal texts (both selected, then PluralsCldrRange) against ICU's
// select on the range already formatted. Every category is checked against
// ICU's over the whole array before it is timed; a mismatch aborts the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <plurals/plurals_cldr.h>

#ifdef PLURALS_BENCH_ICU
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/numberrangeformatter.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>
#endif

namespace {

// 4,096 decimals as a program shows them: 60% whole numbers 0..1000, 30%
// with one or two fraction digits, 10% compact ("1.2c6").
const std::vector<std::string>& Texts() {
  // Built on the first call and shared from then on, so all variants see the same texts and index
  // i means the same number in Formatted().
  static const std::vector<std::string> texts = [] {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> pick(0, 99), whole(0, 1000), digit(0, 9), exponent(1, 3);
    std::vector<std::string> t(4096);
    for (std::string& s : t) {
      // p in 0..59 leaves a whole number, 60..74 adds one fraction digit, 75..89 adds two, and
      // 90..99 replaces the text with a compact one.
      const int p = pick(rng);
      s = std::to_string(whole(rng));
      if (p >= 60 && p < 75) s += "." + std::to_string(digit(rng));
      if (p >= 75 && p < 90) s += "." + std::to_string(digit(rng)) + std::to_string(digit(rng));
      // The leading part is 1..10, never 0, and the exponent is 3, 6 or 9, the steps at which
      // English compact notation changes its suffix.
      if (p >= 90) s = std::to_string(digit(rng) + 1) + "." + std::to_string(digit(rng)) + "c" + std::to_string(3 * exponent(rng));
    }
    return t;
  }();
  return texts;
}

// Their rules react to different things: Czech has a category for visible fractions, French one
// that compact millions reach, and Russian goes by the last digits of whole numbers.
const char* const kLocales[] = {"cs", "fr", "ru"};

// Aborts when the locale has no cardinal entry, so callers use the result without a null check.
const PluralsCldr* Entry(const char* locale) {
  const PluralsCldr* e = PluralsFindCldr(locale, PLURALS_CARDINAL);
  if (!e) {
    std::fprintf(stderr, "no CLDR entry for %s\n", locale);
    std::abort();
  }
  return e;
}

// The mask 4095 fits the 4,096 texts of Texts(); changing their number means changing the mask
// here and in the other loops.
void BM_CldrDecimal(benchmark::State& state, const char* locale) {
  const PluralsCldr* e = Entry(locale);
  const std::vector<std::string>& texts = Texts();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& t = texts[i];
    benchmark::DoNotOptimize(PluralsCldrSelectText(e, t.data(), t.size(), nullptr));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_CldrRange(benchmark::State& state, const char* locale) {
  const PluralsCldr* e = Entry(locale);
  const std::vector<std::string>& texts = Texts();
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& a = texts[i];
    // The last text is paired with the first: at i = 4095 the index wraps to 0.
    const std::string& b = texts[(i + 1) & 4095];
    const int start = PluralsCldrSelectText(e, a.data(), a.size(), nullptr);
    const int end = PluralsCldrSelectText(e, b.data(), b.size(), nullptr);
    // The two ends may be out of numeric order, which does not matter here: the call receives
    // their categories, not their values.
    benchmark::DoNotOptimize(PluralsCldrRange(e, start, end));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

#ifdef PLURALS_BENCH_ICU

namespace number = icu::number;

// The visible fraction digits of a text, and its value without the
// exponent's letter ("1.2c6" is 1200000 shown as ICU's compact "1.2M").
int Digits(const std::string& t) {
  // For "1.2c6" the point is at 1 and the letter at 3, giving 3 - 1 - 1 = 1; for "12.34" the size
  // 5 stands in for the letter, giving 5 - 2 - 1 = 2.
  const std::size_t p = t.find('.');
  const std::size_t c = t.find('c');
  // Has to come before the subtraction, which would be meaningless with npos.
  if (p == std::string::npos) return 0;
  return static_cast<int>((c == std::string::npos ? t.size() : c) - p - 1);
}

// The minimum and maximum fraction digits are equal, so trailing zeros survive: "5.0" stays "5.0"
// and does not become "5", which can change the plural category. English affects the formatting
// alone; the category's locale comes from the rules.
number::FormattedNumber Format(const std::string& t, UErrorCode& status) {
  const std::size_t c = t.find('c');
  if (c == std::string::npos)
    return number::NumberFormatter::withLocale(icu::Locale::getEnglish())
        .precision(number::Precision::minMaxFraction(Digits(t), Digits(t)))
        .formatDecimal(t.c_str(), status);
  // ICU's decimal syntax wants e for the exponent, so "1.2c6" is passed as "1.2e6" and compact
  // notation shows it as 1.2M.
  const std::string value = t.substr(0, c) + "e" + t.substr(c + 1);
  return number::NumberFormatter::withLocale(icu::Locale::getEnglish())
      .notation(number::Notation::compactShort())
      .precision(number::Precision::minMaxFraction(Digits(t), Digits(t)))
      .formatDecimal(value.c_str(), status);
}

// forLocale hands over ownership of the rules, which the unique_ptr takes.
std::unique_ptr<icu::PluralRules> Rules(const char* locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> r(icu::PluralRules::forLocale(icu::Locale(locale), status));
  if (U_FAILURE(status)) std::abort();
  return r;
}

// ICU's category as this library's value.
int Category(const icu::UnicodeString& keyword) {
  // toUTF8String appends, so the string starts empty.
  std::string k;
  keyword.toUTF8String(k);
  return PluralsCategoryFromName(k.data(), k.size());
}

const std::vector<number::FormattedNumber>& Formatted() {
  // Formatted once, outside timing, in the order of Texts(). A FormattedNumber can be moved but
  // not copied, so callers share this vector by reference.
  static std::vector<number::FormattedNumber> all = [] {
    std::vector<number::FormattedNumber> f;
    for (const std::string& t : Texts()) {
      UErrorCode status = U_ZERO_ERROR;
      f.push_back(Format(t, status));
      if (U_FAILURE(status)) std::abort();
    }
    return f;
  }();
  return all;
}

// Compares the two libraries over all the texts, and prints the first text that differs before
// aborting.
void CheckOrDie(const char* locale, const icu::PluralRules& rules) {
  const PluralsCldr* e = Entry(locale);
  for (std::size_t i = 0; i < Texts().size(); ++i) {
    // ICU calls do nothing once their status holds a failure, so each text starts with a fresh
    // one.
    UErrorCode status = U_ZERO_ERROR;
    const std::string& t = Texts()[i];
    const int icu = Category(rules.select(Formatted()[i], status));
    const int ours = PluralsCldrSelectText(e, t.data(), t.size(), nullptr);
    if (icu != ours || U_FAILURE(status)) {
      std::fprintf(stderr, "%s: %s is %d here, %d in ICU\n", locale, t.c_str(), ours, icu);
      std::abort();
    }
  }
}

void BM_IcuDecimal(benchmark::State& state, const char* locale) {
  std::unique_ptr<icu::PluralRules> rules = Rules(locale);
  // Also builds the formatted numbers on first use, which keeps that cost out of the timed loop.
  CheckOrDie(locale, *rules);
  const std::vector<number::FormattedNumber>& formatted = Formatted();
  std::size_t i = 0;
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    benchmark::DoNotOptimize(rules->select(formatted[i], status));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_IcuDecimalFromText(benchmark::State& state, const char* locale) {
  std::unique_ptr<icu::PluralRules> rules = Rules(locale);
  CheckOrDie(locale, *rules);
  const std::vector<std::string>& texts = Texts();
  std::size_t i = 0;
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    // The formatter is set up again in each iteration, so its construction counts towards this
    // figure, unlike in BM_IcuDecimal.
    const number::FormattedNumber f = Format(texts[i], status);
    benchmark::DoNotOptimize(rules->select(f, status));
    i = (i + 1) & 4095;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_IcuRange(benchmark::State& state, const char* locale) {
  std::unique_ptr<icu::PluralRules> rules = Rules(locale);
  const PluralsCldr* e = Entry(locale);
  // 1,024 ranges of neighbouring texts, formatted once; checked first.
  std::vector<number::FormattedNumberRange> ranges;
  // i + 1 reaches 1024 at most, well inside the 4,096 texts, so no wrap is needed.
  for (std::size_t i = 0; i < 1024; ++i) {
    const std::string& a = Texts()[i];
    const std::string& b = Texts()[i + 1];
    // The range formatters below are set up without compact notation, so a pair with a compact end
    // is left out and the vector may end up shorter than 1,024.
    if (a.find('c') != std::string::npos || b.find('c') != std::string::npos) continue;
    UErrorCode status = U_ZERO_ERROR;
    // Each end keeps its own number of visible fraction digits, and the identity fallback makes
    // two equal ends still format as a range, not as a single number.
    auto formatter = number::NumberRangeFormatter::withLocale(icu::Locale::getEnglish())
                         .numberFormatterFirst(number::NumberFormatter::with().precision(
                             number::Precision::minMaxFraction(Digits(a), Digits(a))))
                         .numberFormatterSecond(number::NumberFormatter::with().precision(
                             number::Precision::minMaxFraction(Digits(b), Digits(b))))
                         .identityFallback(UNUM_IDENTITY_FALLBACK_RANGE);
    // Built from the text, so the decimal value does not pass through a double.
    const icu::Formattable first(a.c_str(), status), second(b.c_str(), status);
    ranges.push_back(formatter.formatFormattableRange(first, second, status));
    const int icu = Category(rules->select(ranges.back(), status));
    const int ours = PluralsCldrRange(e, PluralsCldrSelectText(e, a.data(), a.size(), nullptr),
                                      PluralsCldrSelectText(e, b.data(), b.size(), nullptr));
    // The status has passed through all the ICU calls of this pair, so one test covers them.
    if (U_FAILURE(status) || icu != ours) {
      std::fprintf(stderr, "%s: %s-%s is %d here, %d in ICU\n", locale, a.c_str(), b.c_str(), ours, icu);
      std::abort();
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    benchmark::DoNotOptimize(rules->select(ranges[i], status));
    // The number of ranges depends on how many pairs were skipped and need not be a power of two,
    // so the index is compared, not masked.
    i = i + 1 == ranges.size() ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

#endif

}  // namespace

// Called by the benchmark's main, after the selection benchmarks.
void RegisterCldrBenchmarks() {
  // The benchmarks run later than this loop and keep the locale pointer; it points to a string
  // literal, so it is still valid then.
  for (const char* locale : kLocales) {
    benchmark::RegisterBenchmark((std::string("CldrDecimal/") + locale).c_str(), BM_CldrDecimal, locale);
#ifdef PLURALS_BENCH_ICU
    // Without ICU just the library's own two benchmarks are registered per locale, and no
    // comparison of categories takes place.
    benchmark::RegisterBenchmark((std::string("IcuDecimal/") + locale).c_str(), BM_IcuDecimal, locale);
    benchmark::RegisterBenchmark((std::string("IcuDecimalFromText/") + locale).c_str(), BM_IcuDecimalFromText, locale);
#endif
    benchmark::RegisterBenchmark((std::string("CldrRange/") + locale).c_str(), BM_CldrRange, locale);
#ifdef PLURALS_BENCH_ICU
    benchmark::RegisterBenchmark((std::string("IcuRange/") + locale).c_str(), BM_IcuRange, locale);
#endif
  }
}
