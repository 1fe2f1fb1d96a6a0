// Samples: of any rule record's forms, from its proof (PluralsGettextSamples),
// and of a CLDR entry's categories, its decimals from its full rule.
#include <cstdio>
#include <cstring>

#include "plurals_cldr.h"
#include "plurals_gettext.h"
#include "internal/cldr_entries.h"
#include "internal/decimal.h"
#include "internal/expression.h"
#include "internal/locale.h"
#include "internal/period.h"
#include "internal/record.h"
#include "internal/shape.h"

namespace {

// The form of n as PluralsGettextForm gives it.
int FormOf(const PluralsGettext& g, uint64_t n) { return PluralsGettextForm(&g, n); }

void Push(PluralsSamples& s, int max, uint64_t n) {
  if (s.count < max) s.counts[s.count++] = n;
}

int Samples(const PluralsGettext& g, int form, int max, PluralsSamples* out) {
  PluralsSamples s{};
  if (max < 1) max = 1;
  if (max > PLURALS_SAMPLES_MAX) max = PLURALS_SAMPLES_MAX;
  const plurals_internal::Shape shape = plurals_internal::ShapeOf(g);
  const bool decidable = plurals_internal::FactsOf(g).covered && !shape.overflow &&
                         plurals_internal::WitnessCount(shape) <= plurals_internal::kWitnessBudget;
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
    const uint64_t end = last ? plurals_internal::kAll : shape.cut[i + 1];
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
      if (plurals_decimal::Read(&d, text, sizeof text, nullptr) != 0) continue;
      if (plurals_cldr_entries::Select(rule_set, d) != category) continue;
      std::memcpy(s.decimals[s.decimal_count++], text, sizeof text);
    }
    if (s.decimal_count > 0) return;
  }
}

}  // namespace

int PluralsGettextSamples(const PluralsGettext* g, int form, int max, PluralsSamples* out) noexcept {
  return Samples(*g, form, max, out);
}

int PluralsCldrSamples(const PluralsCldr* entry, int category, int max, PluralsSamples* out) noexcept {
  PluralsSamples s{};
  if (max < 1) max = 1;
  if (max > PLURALS_SAMPLES_MAX) max = PLURALS_SAMPLES_MAX;
  const int rules = plurals_cldr_entries::RuleSet(entry);
  if (rules >= 0) {
    int form = -1;
    for (int f = 0; f < entry->nplurals; ++f)
      if (PluralsCldrCategory(entry, f) == category) form = f;
    if (form >= 0) {
      PluralsGettext g;
      if (plurals_internal::Serve(entry->cfg, entry->nplurals, entry->plural, &g) == entry->nplurals)
        Samples(g, form, max, &s);
    } else {
      s.proven = 1;  // no whole number has the category: the entry says so
    }
    if (plurals_cldr_entries::IsCardinal(entry)) DecimalSamples(rules, category, max, s);
  }
  *out = s;
  return s.count + s.decimal_count;
}

