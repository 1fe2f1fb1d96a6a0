#include "plurals_gettext.h"

#include <cstring>

#include "internal/code.h"
#include "internal/expression.h"
#include "internal/period.h"
#include "internal/proof.h"
#include "internal/read.h"
#include "internal/rule_search.h"
#include "internal/record.h"
#include "internal/run.h"
#include "internal/scan.h"
#include "internal/select.h"
#include "internal/table.h"
#include "internal/write.h"

using namespace plurals_internal;

namespace {

// Reads a header value or a bare expression into `out`, with the fault's
// byte in `at` on failure; `out` serves what gettext gives for it (glibc's
// "n != 1" where glibc cannot read it).
int Read(PluralsGettext& out, const char* text, std::size_t& at) noexcept {
  auto fail = [&](int code, std::size_t where) {
    ServeFallback(out);
    at = where;
    return code;
  };
  std::size_t length = 0;
  while (length <= PLURALS_GETTEXT_MAX_TEXT && text[length] != '\0') ++length;
  if (length > PLURALS_GETTEXT_MAX_TEXT) return fail(PLURALS_GETTEXT_TOO_LONG, PLURALS_GETTEXT_MAX_TEXT);
  const Fields f = FindFields(text, length, false);  // the parser finds the expression's end
  const bool bare = f.nplurals_at == kNoField;
  if (!bare && !f.number) return fail(PLURALS_GETTEXT_BAD_NPLURALS, f.number_at);
  if (!bare && f.plural_at == kNoField) return fail(PLURALS_GETTEXT_NO_PLURAL, f.nplurals_at);
  if (bare && f.plural_at != kNoField) return fail(PLURALS_GETTEXT_NO_NPLURALS, f.plural_at - 7);
  // glibc reads the expression before it looks at nplurals' value: one
  // that does not read falls back whatever nplurals says.
  const ExpressionReading r = ReadExpression(out, text, bare ? 0 : f.plural_at, kUnbounded, f.nplurals, bare, false);
  if (r.error) return fail(r.error, r.error_at);
  if (!bare && (f.nplurals == 0 || f.nplurals > PLURALS_GETTEXT_MAX_FORMS)) {
    at = f.number_at;
    return PLURALS_GETTEXT_BAD_NPLURALS;
  }
  if (r.divides_by_zero) {
    at = r.zero_at;
    return PLURALS_GETTEXT_DIVISION_BY_ZERO;
  }
  return static_cast<int>(out.nplurals);
}

}  // namespace

int PluralsReadGettext(PluralsGettext* out, const char* text, std::size_t* error_at) noexcept {
  std::size_t at = 0;
  const int result = Read(*out, text, at);
  if (error_at) *error_at = result < 0 ? at : 0;
  return result;
}

namespace {

// Out of line, so that the table's and the rule's paths need no stack
// frame: they are leaves, and this is a tail call.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int FormByExpression(const PluralsGettext* g, uint64_t n) noexcept {
  return static_cast<int>(ExpressionForm(*g, n));
}

// Every count the table's words do not take: a table's beyond 2^32 (up to
// the last it serves), then the expression. Out of line too.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int FormBeyondTable(const PluralsGettext* g, uint64_t n) noexcept {
  const plurals_internal::Table& t = plurals_internal::StateOf(*g).table;
  if (g->served_by == PLURALS_BY_TABLE && n <= t.last) return plurals_internal::WideForm(t, n);
  return FormByExpression(g, n);
}

}  // namespace

int PluralsGettextFindRule(PluralsGettext* g) noexcept {
  const plurals_internal::Facts& facts = plurals_internal::FactsOf(*g);
  if (facts.rule_reason == PLURALS_RULE_NOT_SEARCHED) FindRule(*g);
  return facts.rule_reason == PLURALS_RULE_FOUND;
}

// Flattened: the rule's path is a leaf too, with no call (the paths beyond
// stay out of line).
#if defined(__GNUC__)
__attribute__((flatten))
#endif
int PluralsGettextForm(const PluralsGettext* g, uint64_t n) noexcept {
  // The table is proven for every 64-bit count (or below 2^32, for the
  // odd expression that compares n with 2^32 or more); the rule below 2^32
  // (it compares in 32 bits), and counts above go to the expression, which
  // computes in 64 bits as glibc does. A record not served by its table
  // has the table's words 0: every count passes them.
  return plurals_internal::TableForm(plurals_internal::StateOf(*g).table, n, [g](uint64_t m) {
    if (g->served_by == PLURALS_BY_RULE && m <= 0xFFFFFFFFu) return plurals_internal::RuleForm(g->rule, static_cast<uint32_t>(m));
    return FormBeyondTable(g, m);
  });
}

void PluralsGettextGetInfo(const PluralsGettext* g, PluralsGettextInfo* info) noexcept {
  *info = PluralsGettextInfo{};
  const plurals_internal::Facts& facts = plurals_internal::FactsOf(*g);
  info->covered = static_cast<int>(facts.covered);
  info->table_breaks_at = facts.table_breaks_at;
  info->rule_reason = facts.rule_reason;
  info->reason_form = facts.reason_form;
  info->reason_count = facts.reason_count;
}

uint64_t PluralsGettextValue(const PluralsGettext* g, uint64_t n, int* divided_by_zero) noexcept {
  int divided = 0;
  const uint64_t v = Run(*g, n, &divided);
  if (divided_by_zero) *divided_by_zero = divided;
  return v;
}

void PluralsGettextAnalyze(const PluralsGettext* g, PluralsGettextFacts* facts) noexcept {
  *facts = PluralsGettextFacts{};
  const plurals_internal::Shape shape = ShapeOf(*g);
  bool any_beyond = false, any_zero = false;
  auto look = [&](uint64_t n) {
    int divided = 0;
    const uint64_t v = Run(*g, n, &divided);
    if (v < g->nplurals && v < 256) facts->reached[v / 32] |= uint32_t{1} << (v % 32);
    if (v > facts->largest) facts->largest = v;
    if (v >= g->nplurals && (!any_beyond || n < facts->first_beyond)) {
      any_beyond = true;
      facts->first_beyond = n;
    }
    if (divided && (!any_zero || n < facts->first_division_by_zero)) {
      any_zero = true;
      facts->first_division_by_zero = n;
    }
    return true;
  };
  facts->proven =
      plurals_internal::FactsOf(*g).covered && plurals_internal::ForEachWideWitness(shape, kWitnessBudget, look);
  if (!facts->proven) ForEachSample(shape, look);
  facts->beyond = any_beyond;
  facts->divides_by_zero = any_zero;
}

int PluralsGettextCompare(const PluralsGettext* a, const PluralsGettext* b, const Plurals* b_rule,
                          PluralsComparison* out) noexcept {
  PluralsComparison c{};
  for (int& m : c.mapping) m = -1;
  int reverse[PLURALS_GETTEXT_MAX_FORMS + 1];
  for (int& m : reverse) m = -1;
  plurals_internal::Shape shape = ShapeOf(*a);
  if (b) plurals_internal::Merge(shape, ShapeOf(*b));
  else plurals_internal::Merge(shape, plurals_internal::OfRecord(*b_rule));
  bool differs = false, renumbered = true;
  auto look = [&](uint64_t n) {
    const int fa = PluralsGettextForm(a, n);
    const int fb = b ? PluralsGettextForm(b, n) : plurals_internal::RuleFormWide(*b_rule, n);
    if (fa != fb && (!differs || n < c.count)) {
      differs = true;
      c.count = n;
      c.form_a = fa;
      c.form_b = fb;
    }
    if (fa > PLURALS_GETTEXT_MAX_FORMS || fb > PLURALS_GETTEXT_MAX_FORMS) {
      renumbered = false;
    } else if (c.mapping[fa] < 0 && reverse[fb] < 0) {
      c.mapping[fa] = fb;
      reverse[fb] = fa;
    } else if (c.mapping[fa] != fb) {
      renumbered = false;
    }
    return true;
  };
  const bool covered = plurals_internal::FactsOf(*a).covered && (!b || plurals_internal::FactsOf(*b).covered);
  const bool proven = covered && plurals_internal::ForEachWideWitness(shape, kWitnessBudget, look);
  if (!proven) ForEachSample(shape, look);
  if (!differs) c.verdict = proven ? PLURALS_SAME : PLURALS_NOT_PROVEN;
  else if (renumbered) c.verdict = proven ? PLURALS_RENUMBERED : PLURALS_NOT_PROVEN;
  else c.verdict = PLURALS_DIFFERENT;
  if (c.verdict != PLURALS_RENUMBERED)
    for (int& m : c.mapping) m = -1;
  if (out) *out = c;
  return c.verdict;
}

int PluralsGettextFromRule(PluralsGettext* out, const Plurals* rule) noexcept {
  return ServeRule(*out, *rule) ? static_cast<int>(out->nplurals) : 0;
}

int PluralsWriteGettext(const Plurals* rule, char* buf, std::size_t size) noexcept {
  return plurals_internal::GettextExpression(*rule, buf, size);
}
