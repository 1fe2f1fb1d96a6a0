#include "plurals_compiled.h"

#include <cstring>

#include "internal/expression.h"
#include "internal/period.h"
#include "internal/run.h"
#include "internal/select.h"
#include "internal/table.h"

using plurals_expression::kWitnessBudget;

int PluralsCompile(PluralsCompiled* out, const Plurals* rule) noexcept {
  *out = PluralsCompiled{};
  out->rule = *rule;
  auto form = [rule](uint32_t n) { return plurals_select::Form(*rule, n); };
  const plurals_period::Shape shape = plurals_period::OfRecord(*rule);
  const bool exact = plurals_table::Build(shape, kWitnessBudget, form, out->form, &out->breaks_at);
  // Exact below 2^32; beyond, when the rule and the table repeat from the
  // last cut on (every real rule's do).
  out->exact = exact && plurals_table::ExactWide(shape);
  return static_cast<int>(out->exact);
}

int PluralsCompileGettext(PluralsCompiled* out, const PluralsGettext* g) noexcept {
  *out = PluralsCompiled{};
  const plurals_period::Shape shape = plurals_expression::ShapeOf(*g);
  if (g->served_by == PLURALS_BY_TABLE && plurals_table::ExactWide(shape)) {
    std::memcpy(out->form, g->table, sizeof out->form);
    out->exact = 1;
    out->rule = g->rule;
    return 1;
  }
  out->breaks_at = g->table_breaks_at;
  // The rule, where one is equal below 2^32 and the proof reaches every
  // 64-bit count on the shape of both (FormWide reads it beyond).
  if (g->rule_reason != PLURALS_RULE_FOUND || g->served_by == PLURALS_BY_EXPRESSION) return -1;
  plurals_period::Shape both = shape;
  plurals_period::Merge(both, plurals_period::OfRecord(g->rule));
  if (!plurals_period::CoversWide(both)) return -1;
  out->rule = g->rule;
  return 0;
}

int PluralsCompiledForm(const PluralsCompiled* c, uint64_t n) noexcept {
  if (c->exact) return c->form[plurals_table::Index(n)];
  return plurals_select::FormWide(c->rule, n);
}
