#include "plurals_compiled.h"

#include <cstring>

#include "internal/expression.h"
#include "internal/period.h"
#include "internal/select.h"
#include "internal/table.h"

using plurals_expression::kWitnessBudget;

int PluralsCompile(PluralsCompiled* out, const Plurals* rule) noexcept {
  *out = PluralsCompiled{};
  out->rule = *rule;
  auto form = [rule](uint32_t n) { return plurals_select::Form(*rule, n); };
  out->exact = plurals_table::Build(plurals_period::OfRecord(*rule), kWitnessBudget, form, out->form, &out->breaks_at,
                                    &out->exception);
  return static_cast<int>(out->exact);
}

int PluralsCompileGettext(PluralsCompiled* out, const PluralsGettext* g) noexcept {
  *out = PluralsCompiled{};
  if (g->served_by == PLURALS_BY_TABLE) {
    std::memcpy(out->form, g->table, sizeof out->form);
    out->exception = g->table_exception;
    out->exact = 1;
    out->rule = g->rule;
    return 1;
  }
  out->breaks_at = g->table_breaks_at;
  if (g->served_by != PLURALS_BY_RULE) return -1;
  out->rule = g->rule;
  return 0;
}

int PluralsCompiledForm(const PluralsCompiled* c, uint32_t n) noexcept {
  if (c->exact) return plurals_table::TableForm(c->form, c->exception, n);
  return plurals_select::Form(c->rule, n);
}
