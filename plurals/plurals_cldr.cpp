#include "plurals_cldr.h"

#include <cstdio>
#include <cstring>

#include "internal/cldr_data.h"
#include "internal/decimal.h"
#include "internal/expression.h"
#include "internal/proof.h"
#include "internal/run.h"
#include "internal/locale.h"
#include "internal/once.h"
#include "internal/period.h"

namespace {

namespace data = plurals_cldr_data;

plurals_once::State built_state{0};

PluralsCldr Built(const data::Row& row) {
  PluralsCldr e;
  e.locale = data::kPool + row.locale;
  e.cfg = row.cfg == data::kNoText ? nullptr : data::kPool + row.cfg;
  e.nplurals = row.nplurals;
  e.plural = data::kPool + row.plural;
  e.categories = data::kPool + row.categories;
  e.fraction_only = data::kPool + row.fraction_only;
  return e;
}

// The public entries of a kind, built from the rows on first use.
const PluralsCldr* Table(int type) {
  plurals_once::Once(built_state, [] {
    data::FillSelect();
    for (int i = 0; i < data::kCount; ++i) {
      data::entries[i] = Built(data::kCardinalRows[i]);
      data::entries[data::kCount + i] = Built(data::kOrdinalRows[i]);
      data::entry_select_text[i] = data::select_text[data::kCardinalRules[i]];
      data::entry_select_text[data::kCount + i] = data::select_text[data::kOrdinalRules[i]];
    }
  });
  return type == PLURALS_ORDINAL ? data::entries + data::kCount : data::entries;
}

// The entries' storage of each kind, built or not (only addresses are
// compared where these serve).
inline const PluralsCldr* CardinalEntries() { return data::entries; }
inline const PluralsCldr* OrdinalEntries() { return data::entries + data::kCount; }

const void* Lookup(const char* code, const void* context) {
  return plurals_locale::Search(static_cast<const PluralsCldr*>(context), data::kCount, &PluralsCldr::locale, code);
}

const PluralsCldr* FindCldr(const char* locale, int type) {
  return static_cast<const PluralsCldr*>(plurals_locale::Find(locale, Lookup, Table(type)));
}

// The entry's index in `table` (one of the entries' storage, built or not:
// only addresses are compared), or -1 when it is not one of its entries.
int IndexIn(const PluralsCldr* table, const PluralsCldr* entry) {
  const uintptr_t offset = reinterpret_cast<uintptr_t>(entry) - reinterpret_cast<uintptr_t>(table);
  const uintptr_t at = offset / sizeof(PluralsCldr);
  return at < static_cast<uintptr_t>(data::kCount) ? static_cast<int>(at) : -1;
}

// The rule set of an entry of either table; -1 for a pointer of neither.
int RuleSet(const PluralsCldr* entry) {
  int at = IndexIn(CardinalEntries(), entry);
  if (at >= 0) return data::kCardinalRules[at];
  at = IndexIn(OrdinalEntries(), entry);
  return at >= 0 ? data::kOrdinalRules[at] : -1;
}

// Arrays of characters, not pointers: no load-time relocation.
const char kNames[PLURALS_CATEGORY_COUNT][6] = {"zero", "one", "two", "few", "many", "other"};

// ---------------------------------------------------------------------------
// Decimals.

using plurals_decimal::IsDigit;
using plurals_decimal::kPow10;
using plurals_decimal::kTen18;

PluralsCategory SelectOther(const PluralsDecimal&) noexcept { return PLURALS_OTHER; }

// The selection function of a rule set; for -1 (no entry) one that says "other".
// data::select is written with the entries (Table): a rule set may come
// from a language's rule, before any entry was asked for.
inline data::SelectFunction SelectOf(int rule_set) {
  if (rule_set < 0) return SelectOther;
  Table(PLURALS_CARDINAL);
  return data::select[rule_set];
}

inline PluralsCategory Select(int rule_set, const PluralsDecimal& d) { return SelectOf(rule_set)(d); }

int ReadAnyDecimal(PluralsDecimal* out, const char* text, size_t length, size_t* error_at) {
  size_t at = 0;
  auto fail = [&](int code) {
    if (error_at) *error_at = at;
    return code;
  };
  auto more = [&]() { return at < length && text[at] != '\0'; };
  const bool negative = more() && text[at] == '-';
  if (negative) ++at;
  const size_t int_begin = at;
  while (more() && IsDigit(text[at])) ++at;
  const size_t int_end = at;
  if (int_end == int_begin) return fail(PLURALS_DECIMAL_DIGIT_EXPECTED);
  size_t frac_begin = at, frac_end = at;
  if (more() && text[at] == '.') {
    frac_begin = ++at;
    while (more() && IsDigit(text[at])) ++at;
    frac_end = at;
    if (frac_end == frac_begin) return fail(PLURALS_DECIMAL_DIGIT_EXPECTED);
  }
  uint64_t exponent = 0;
  if (more() && (text[at] == 'c' || text[at] == 'e')) {
    const size_t exp_begin = ++at;
    while (more() && IsDigit(text[at])) {
      exponent = exponent * 10 + static_cast<uint64_t>(text[at] - '0');
      if (exponent > 999999999) return fail(PLURALS_DECIMAL_EXPONENT_TOO_LARGE);
      ++at;
    }
    if (at == exp_begin) return fail(PLURALS_DECIMAL_DIGIT_EXPECTED);
  }
  if (more()) return fail(PLURALS_DECIMAL_UNEXPECTED);

  // The digits as one sequence D, integer digits then fraction digits, and
  // the point after `point` of them once the exponent has moved it; past the
  // end of D the digits are zeros.
  const uint64_t int_digits = int_end - int_begin;
  const uint64_t all = int_digits + (frac_end - frac_begin);
  auto digit = [&](uint64_t k) -> uint64_t {
    if (k < int_digits) return static_cast<uint64_t>(text[int_begin + k] - '0');
    if (k < all) return static_cast<uint64_t>(text[frac_begin + (k - int_digits)] - '0');
    return 0;
  };
  const uint64_t point = int_digits + exponent;
  PluralsDecimal d{};
  d.negative = negative;
  d.c = static_cast<uint32_t>(exponent);
  // i: its last 18 digits, and whether a digit before them is not zero.
  const uint64_t i_low = point > 18 ? point - 18 : 0;
  for (uint64_t k = 0; k < i_low && k < all; ++k)
    if (digit(k) != 0) d.i_big = 1;
  for (uint64_t k = i_low; k < point; ++k) d.i = d.i * 10 + digit(k);
  // The fraction: D after the point.
  const uint64_t v = all > point ? all - point : 0;
  uint64_t last_nonzero = point;  // one past the last non-zero fraction digit
  for (uint64_t k = point; k < all; ++k)
    if (digit(k) != 0) last_nonzero = k + 1;
  const uint64_t w = last_nonzero - point;
  // f and t: their last 18 digits; beyond 18 digits the leading ones may
  // be zeros, which leave the value below 10^18.
  const uint64_t f_low = v > 18 ? all - 18 : point;
  for (uint64_t k = point; k < f_low; ++k)
    if (digit(k) != 0) d.f_big = 1;
  for (uint64_t k = f_low; k < all; ++k) d.f = d.f * 10 + digit(k);
  const uint64_t t_low = w > 18 ? last_nonzero - 18 : point;
  for (uint64_t k = t_low; k < last_nonzero; ++k) d.t = d.t * 10 + digit(k);
  d.v = v > 0xffffffffu ? 0xffffffffu : static_cast<uint32_t>(v);
  d.w = w > 0xffffffffu ? 0xffffffffu : static_cast<uint32_t>(w);
  *out = d;
  return 0;
}

// The common case in one pass: at most 18 digits on each side of the point
// and at most a one-digit exponent; anything else goes to ReadAnyDecimal,
// which also finds the faults.
inline int ReadLongerDecimal(PluralsDecimal* out, const char* text, size_t length, size_t* error_at) {
  size_t at = 0;
  const bool negative = length > 0 && text[0] == '-';
  at += negative;
  const size_t int_begin = at;
  uint64_t i = 0;
  while (at < length && IsDigit(text[at])) i = i * 10 + static_cast<uint64_t>(text[at++] - '0');
  const size_t int_digits = at - int_begin;
  uint64_t f = 0, t = 0;
  size_t v = 0, w = 0;
  if (at < length && text[at] == '.') {
    const size_t frac_begin = ++at;
    while (at < length && IsDigit(text[at])) {
      const uint64_t digit = static_cast<uint64_t>(text[at++] - '0');
      f = f * 10 + digit;
      // Without a branch: whether a digit is zero is the number's, not
      // predictable.
      const bool nonzero = digit != 0;
      t = nonzero ? f : t;
      w = nonzero ? at - frac_begin : w;
    }
    v = at - frac_begin;
    if (v == 0) return ReadAnyDecimal(out, text, length, error_at);
  }
  // A one-digit compact exponent ("1.2c6") moves the point within the
  // 18 digits: i takes the first c fraction digits.
  uint32_t c = 0;
  if (at + 1 < length && (text[at] == 'c' || text[at] == 'e') && IsDigit(text[at + 1]) &&
      (at + 2 == length || text[at + 2] == '\0' || !IsDigit(text[at + 2]))) {
    c = static_cast<uint32_t>(text[at + 1] - '0');
    at += 2;
  }
  if (int_digits == 0 || int_digits + c > 18 || v > 18 || (at < length && text[at] != '\0'))
    return ReadAnyDecimal(out, text, length, error_at);
  plurals_decimal::MovePoint(c, i, f, t, v, w);
  // t is f without its trailing zeros: f's value when its last non-zero digit came.
  plurals_decimal::Fill(out, negative, i, f, t, v, w, c);
  return 0;
}

inline int ReadDecimal(PluralsDecimal* out, const char* text, size_t length, size_t* error_at) {
  return plurals_decimal::ReadShort(out, text, length) ? 0 : plurals_decimal::ReadSlow(out, text, length, error_at);
}

// ---------------------------------------------------------------------------
// Samples.

// The form of n as PluralsGettextForm gives it.
int FormOf(const PluralsGettext& g, uint64_t n) { return PluralsGettextForm(&g, n); }

void Push(PluralsSamples& s, int max, uint64_t n) {
  if (s.count < max) s.counts[s.count++] = n;
}

int Samples(const PluralsGettext& g, int form, int max, PluralsSamples* out) {
  PluralsSamples s{};
  if (max < 1) max = 1;
  if (max > PLURALS_SAMPLES_MAX) max = PLURALS_SAMPLES_MAX;
  const plurals_period::Shape shape = plurals_expression::ShapeOf(g);
  const bool decidable = g.covered && !shape.overflow &&
                         plurals_period::WitnessCount(shape) <= plurals_expression::kWitnessBudget;
  if (!decidable) {
    for (uint64_t n = 0; n <= 100000 && s.count < max; ++n)
      if (FormOf(g, n) == form) Push(s, max, n);
    *out = s;
    return s.count;
  }
  s.proven = 1;
  // Each stretch between two cuts repeats its first period: the counts of
  // the form there are its first period's counts of the form (the
  // witnesses), shifted by multiples of the period. The smallest `max` of
  // them come from the smallest `max` witnesses.
  for (int i = 0; i < shape.cuts; ++i) {
    const bool last = i + 1 == shape.cuts;
    if (s.count >= max && !last) continue;  // only the last stretch gives the large count
    const uint64_t begin = shape.cut[i];
    const uint64_t end = last ? plurals_period::kAll : shape.cut[i + 1];
    const uint64_t period = end - begin < shape.period ? end - begin : shape.period;
    // The last stretch runs to the largest count: a form it takes has no
    // end, and each witness w gives w + k * period from 1,000,000 on.
    const bool repeats = last && period == shape.period;
    constexpr uint64_t kLarge = 1000000;
    uint64_t first[PLURALS_SAMPLES_MAX];
    int found = 0;
    for (uint64_t n = begin; n < begin + period && found < max; ++n) {
      if (FormOf(g, n) != form) continue;
      if (found < max) first[found++] = n;
      if (repeats) {
        const uint64_t large = n >= kLarge ? n : n + (kLarge - n + period - 1) / period * period;
        if (large < end && !s.endless) {
          s.endless = 1;
          s.large = large;
        }
      }
    }
    for (uint64_t shift = 0; found > 0 && s.count < max; shift += period) {
      for (int k = 0; k < found && s.count < max; ++k) {
        const uint64_t n = first[k] + shift;
        if (n >= end) break;
        Push(s, max, n);
      }
      if (period == end - begin || first[0] + shift + period >= end) break;
    }
  }
  *out = s;
  return s.count;
}

// Writes k / 10^digits with `digits` fraction digits, and `suffix`.
void DecimalText(char* buf, size_t size, uint64_t k, int digits, const char* suffix) {
  uint64_t scale = 1;
  for (int j = 0; j < digits; ++j) scale *= 10;
  std::snprintf(buf, size, "%llu.%0*llu%s", static_cast<unsigned long long>(k / scale), digits,
                static_cast<unsigned long long>(k % scale), suffix);
}

void DecimalSamples(int rule_set, int category, int max, PluralsSamples& s) {
  char text[16];
  struct Pass {
    int digits;
    uint64_t first, last;  // k / 10^digits for k in first..last
    const char* suffix;
  };
  const Pass passes[] = {{1, 0, 10000, ""}, {2, 0, 1000, ""}, {3, 0, 1000, ""}, {1, 10, 99, "c6"}};
  for (const Pass& p : passes) {
    for (uint64_t k = p.first; k <= p.last && s.decimal_count < max; ++k) {
      DecimalText(text, sizeof text, k, p.digits, p.suffix);
      PluralsDecimal d;
      if (ReadDecimal(&d, text, sizeof text, nullptr) != 0) continue;
      if (Select(rule_set, d) != category) continue;
      std::memcpy(s.decimals[s.decimal_count++], text, sizeof text);
    }
    if (s.decimal_count > 0) return;
  }
}

// ---------------------------------------------------------------------------
// Categories of a language-table entry.

// Counts the language comparison checks at most: three stretches of a
// period of a million, which CLDR's rules with n % 1000000 need.
constexpr uint64_t kCompareBudget = uint64_t{1} << 24;
constexpr uint64_t kNone = ~uint64_t{0};

PluralsCategory CategoryOfCount(int rule_set, uint64_t n) {
  PluralsDecimal d{};
  d.i = n % kTen18;
  d.i_big = n >= kTen18;
  return Select(rule_set, d);
}

int LanguageCategories(const PluralsLanguage& language, PluralsFormCategory* out, int size) {
  const PluralsCldr* cldr = FindCldr(language.code, PLURALS_CARDINAL);
  if (!cldr) return 0;
  const int rule_set = RuleSet(cldr);
  PluralsGettext lang, theirs;
  const int forms = plurals_locale::Serve(language.cfg, language.nplurals, language.plural, &lang);
  if (forms != language.nplurals || forms > PLURALS_GETTEXT_MAX_FORMS ||
      plurals_locale::Serve(cldr->cfg, cldr->nplurals, cldr->plural, &theirs) != cldr->nplurals)
    return 0;
  // The counts of the merged shape decide both rules (the language's form
  // and CLDR's category) for every count, as PluralsGettextCompare decides
  // two rules: a count where a form and a category part ways shows it at
  // its witness, which is no larger. Visited in increasing order, the
  // first such witness is the first such count.
  plurals_period::Shape shape = plurals_expression::ShapeOf(lang);
  plurals_period::Merge(shape, plurals_expression::ShapeOf(theirs));
  uint64_t first_form[PLURALS_GETTEXT_MAX_FORMS], differs[PLURALS_GETTEXT_MAX_FORMS];
  int nearest[PLURALS_GETTEXT_MAX_FORMS];
  uint64_t first_category[PLURALS_CATEGORY_COUNT];
  for (int f = 0; f < forms; ++f) {
    first_form[f] = differs[f] = kNone;
    nearest[f] = -1;
  }
  for (uint64_t& c : first_category) c = kNone;
  auto visit = [&](uint64_t n) {
    const int lf = PluralsGettextForm(&lang, n);
    const int cc = CategoryOfCount(rule_set, n);
    if (first_category[cc] == kNone) first_category[cc] = n;
    if (first_form[lf] == kNone) {
      first_form[lf] = n;
      nearest[lf] = cc;
      // An earlier count of that category had another form.
      if (first_category[cc] < n) differs[lf] = first_category[cc];
    }
    for (int f = 0; f < forms; ++f)
      if (nearest[f] >= 0 && differs[f] == kNone && (lf == f) != (cc == nearest[f])) differs[f] = n;
    return true;
  };
  // Over every 64-bit count where the proof reaches that far (no threshold
  // or modulus at 2^32 or above), else over 0..2^32-1.
  const bool proven = lang.covered && theirs.covered &&
                      (plurals_period::ForEachWideWitness(shape, kCompareBudget, visit) ||
                       plurals_period::ForEachWitness(shape, kCompareBudget, [&](uint32_t n) { return visit(n); }));
  if (!proven) {
    for (int f = 0; f < forms; ++f) {
      first_form[f] = differs[f] = kNone;
      nearest[f] = -1;
    }
    for (uint64_t& c : first_category) c = kNone;
    for (uint64_t n = 0; n <= 100000; ++n) visit(n);
  }
  for (int f = 0; f < forms && f < size; ++f) {
    PluralsFormCategory r;
    r.proven = proven;
    r.nearest = nearest[f];
    r.category = proven && nearest[f] >= 0 && differs[f] == kNone ? nearest[f] : -1;
    r.differs_at = differs[f] == kNone ? 0 : differs[f];
    out[f] = r;
  }
  return forms;
}

}  // namespace

int plurals_decimal::ReadSlow(PluralsDecimal* out, const char* text, size_t length, size_t* error_at) noexcept {
  if (!text) {
    if (error_at) *error_at = 0;
    return PLURALS_DECIMAL_DIGIT_EXPECTED;
  }
  return ReadLongerDecimal(out, text, length, error_at);
}

int plurals_decimal::SelectSlow(Rule select, const char* text, size_t length, size_t* error_at) noexcept {
  PluralsDecimal d;
  const int read = ReadSlow(&d, text, length, error_at);
  return read < 0 ? read : select(d);
}

const PluralsCldr* PluralsFindCldr(const char* locale, int type) noexcept { return FindCldr(locale, type); }

const PluralsCldr* PluralsListCldr(int type, int* count) noexcept {
  *count = data::kCount;
  return Table(type);
}

int PluralsCldrRule(const char* locale, int type, PluralsGettext* out) noexcept {
  const PluralsCldr* found = FindCldr(locale, type);
  return found ? plurals_locale::Serve(found->cfg, found->nplurals, found->plural, out) : 0;
}

const char* PluralsCldrVersion(void) noexcept { return data::kVersion; }

const char* PluralsCategoryName(int category) noexcept {
  return category >= 0 && category < PLURALS_CATEGORY_COUNT ? kNames[category] : nullptr;
}

int PluralsCategoryFromName(const char* name, size_t length) noexcept {
  if (!name) return -1;
  for (int c = 0; c < PLURALS_CATEGORY_COUNT; ++c)
    if (std::strlen(kNames[c]) == length && std::memcmp(kNames[c], name, length) == 0) return c;
  return -1;
}

int PluralsCldrCategory(const PluralsCldr* entry, int form) noexcept {
  if (!entry || form < 0 || form >= entry->nplurals) return -1;
  const char* at = entry->categories;
  for (int f = 0; f < form; ++f) {
    at = std::strchr(at, ' ');
    if (!at) return -1;
    ++at;
  }
  return PluralsCategoryFromName(at, std::strcspn(at, " "));
}

unsigned PluralsCldrCategories(const PluralsCldr* entry) noexcept {
  const int rules = RuleSet(entry);
  return (1u << PLURALS_OTHER) | (rules < 0 ? 0u : data::kRuleSetCategories[rules]);
}

int PluralsCldrLanguageCategories(const PluralsLanguage* language, PluralsFormCategory* out, int size) noexcept {
  return language ? LanguageCategories(*language, out, size) : 0;
}

int PluralsGettextSamples(const PluralsGettext* g, int form, int max, PluralsSamples* out) noexcept {
  return Samples(*g, form, max, out);
}

int PluralsCldrSamples(const PluralsCldr* entry, int category, int max, PluralsSamples* out) noexcept {
  PluralsSamples s{};
  if (max < 1) max = 1;
  if (max > PLURALS_SAMPLES_MAX) max = PLURALS_SAMPLES_MAX;
  const int rules = RuleSet(entry);
  if (rules >= 0) {
    int form = -1;
    for (int f = 0; f < entry->nplurals; ++f)
      if (PluralsCldrCategory(entry, f) == category) form = f;
    if (form >= 0) {
      PluralsGettext g;
      if (plurals_locale::Serve(entry->cfg, entry->nplurals, entry->plural, &g) == entry->nplurals)
        Samples(g, form, max, &s);
    } else {
      s.proven = 1;  // no whole number has the category: the entry says so
    }
    if (IndexIn(CardinalEntries(), entry) >= 0) DecimalSamples(rules, category, max, s);
  }
  *out = s;
  return s.count + s.decimal_count;
}

const char* PluralsDecimalError(int code) noexcept {
  switch (code) {
    case PLURALS_DECIMAL_DIGIT_EXPECTED: return "a digit expected";
    case PLURALS_DECIMAL_UNEXPECTED: return "not part of a decimal number";
    case PLURALS_DECIMAL_EXPONENT_TOO_LARGE: return "compact exponent too large";
    default: return "unknown error";
  }
}

int PluralsReadDecimal(PluralsDecimal* out, const char* text, size_t length, size_t* error_at) noexcept {
  return ReadDecimal(out, text, length, error_at);
}

PluralsCategory PluralsCldrSelectDecimal(const PluralsCldr* entry, const PluralsDecimal* number) noexcept {
  return Select(RuleSet(entry), *number);
}

PluralsCategory PluralsCldrSelectCount(const PluralsCldr* entry, uint64_t n) noexcept {
  return CategoryOfCount(RuleSet(entry), n);
}

int PluralsCldrSelectText(const PluralsCldr* entry, const char* text, size_t length, size_t* error_at) noexcept {
  // One call, reading and selecting: the entry's own, found by one
  // comparison and one load (an entry of either kind; stored with the
  // entries, so never null for a built one).
  const uintptr_t offset = reinterpret_cast<uintptr_t>(entry) - reinterpret_cast<uintptr_t>(data::entries);
  const uintptr_t at = offset / sizeof(PluralsCldr);
  if (at < 2 * static_cast<uintptr_t>(data::kCount))
    if (const data::SelectTextFunction select = data::entry_select_text[at]) return select(text, length, error_at);
  return plurals_decimal::SelectText<SelectOther>(text, length, error_at);
}

int PluralsCldrRange(const PluralsCldr* entry, int start, int end) noexcept {
  const int at = IndexIn(CardinalEntries(), entry);
  if (at < 0 || start < 0 || start >= PLURALS_CATEGORY_COUNT || end < 0 || end >= PLURALS_CATEGORY_COUNT) return -1;
  const uint8_t c = data::kRangeTables[data::kCardinalRanges[at]][start * PLURALS_CATEGORY_COUNT + end];
  return c == 0xff ? -1 : c;
}
