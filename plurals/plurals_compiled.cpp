#include "plurals_compiled.h"

#include <cstring>

#include "internal/expression.h"
#include "internal/period.h"
#include "internal/proof.h"
#include "internal/record.h"
#include "internal/run.h"
#include "internal/select.h"
#include "internal/table.h"

using plurals_expression::kWitnessBudget;

int PluralsCompile(PluralsCompiled* out, const Plurals* rule) noexcept {
  *out = PluralsCompiled{};
  out->rule = *rule;
  // The rule on every 64-bit count, as PluralsCompiledForm reads it when
  // the table is not exact: the table is proven against that.
  auto form = [rule](uint64_t n) { return plurals_select::FormWide(*rule, n); };
  const bool built = plurals_table::Build(plurals_period::OfRecord(*rule), kWitnessBudget, form, out->form,
                                          &out->breaks_at, &out->exception);
  out->exact = built && out->exception.last == UINT64_MAX;
  return static_cast<int>(out->exact);
}

int PluralsCompileGettext(PluralsCompiled* out, const PluralsGettext* g) noexcept {
  *out = PluralsCompiled{};
  const plurals_record::State& st = plurals_record::StateOf(*g);
  if (g->served_by == PLURALS_BY_TABLE && st.table_exception.last == UINT64_MAX) {  // every 64-bit count
    std::memcpy(out->form, st.table, sizeof out->form);
    out->exception = st.table_exception;
    out->exact = 1;
    out->rule = g->rule;
    return 1;
  }
  out->breaks_at = g->table_breaks_at;
  // The rule, where one is equal below 2^32 and also, as FormWide reads it,
  // above: decided on the candidates of both shapes.
  if (g->rule_reason != PLURALS_RULE_FOUND || g->served_by == PLURALS_BY_EXPRESSION || !g->covered) return -1;
  plurals_period::Shape both = plurals_expression::ShapeOf(*g);
  plurals_period::Merge(both, plurals_period::OfRecord(g->rule));
  bool same = true;
  const bool decided = plurals_period::ForEachWideWitness(both, kWitnessBudget, [&](uint64_t n) {
    same = plurals_select::FormWide(g->rule, n) == static_cast<int>(plurals_expression::FormOf(*g, n));
    return same;
  });
  if (!decided || !same) return -1;
  out->rule = g->rule;
  return 0;
}

int PluralsCompiledForm(const PluralsCompiled* c, uint64_t n) noexcept {
  // Both paths take 32-bit arithmetic where the count fits, the cheaper.
  if (c->exact) return plurals_table::TableForm(c->form, c->exception, n);  // every 64-bit count
  return plurals_select::FormWide(c->rule, n);
}
