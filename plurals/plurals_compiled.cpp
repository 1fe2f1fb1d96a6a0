#include "plurals_compiled.h"

#include <cstddef>
#include <cstring>

#include "internal/expression.h"
#include "internal/period.h"
#include "internal/proof.h"
#include "internal/record.h"
#include "internal/run.h"
#include "internal/select.h"
#include "internal/table.h"

using plurals_expression::kWitnessBudget;

namespace {

// The words PluralsCompiledForm reads first, for an exact table: one
// comparison sends a count below 2^32 to the table alone, or a second to
// the table with its exception's test in 32 bits; both 0 send it to the
// exception's full test (needed by no
// table that plurals_table::Build makes).
void SetFast(PluralsCompiled& c) noexcept {
  const plurals_table::Fast f = plurals_table::FastOf(c.exception);
  c.table_below = f.table_below;
  c.excepted_below = f.representable && f.table_below == 0 ? uint64_t{1} << 32 : 0;
  c.except_from = f.except_from;
  c.except_inverse = c.exception.inverse32;
  c.except_limit = f.except_limit;
  c.except_shift = static_cast<uint8_t>(c.exception.shift);
  c.except_form = static_cast<uint8_t>(c.exception.form);
  c.except_tail = plurals_table::MiniTail(c.form);
  if (c.except_tail != plurals_table::kNoTail) plurals_table::FillMini(c.except_mini, c.form, c.except_tail, c.except_form);
}

// The table and the exception's form after it, as ExceptedForm reads them:
// 201 bytes of the selector's own representation.
static_assert(offsetof(PluralsCompiled, except_form) == offsetof(PluralsCompiled, form) + plurals_table::kSize,
              "the exception's form follows the table");
inline const uint8_t* TableAndException(const PluralsCompiled* c) noexcept {
  return reinterpret_cast<const uint8_t*>(c) + offsetof(PluralsCompiled, form);
}

// Counts beyond 2^32, and selectors served by their rule: out of line, so
// that the table's path is a leaf with no stack frame, and this a tail call.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int FormElsewhere(const PluralsCompiled* c, uint64_t n) noexcept {
  // Both paths take 32-bit arithmetic where the count fits, the cheaper.
  if (c->exact) return plurals_table::TableForm(c->form, c->exception, n);  // every 64-bit count
  return plurals_select::FormWide(c->rule, n);
}

}  // namespace

int PluralsCompile(PluralsCompiled* out, const Plurals* rule) noexcept {
  *out = PluralsCompiled{};
  out->rule = *rule;
  // The rule on every 64-bit count, as PluralsCompiledForm reads it when
  // the table is not exact: the table is proven against that.
  auto form = [rule](uint64_t n) { return plurals_select::FormWide(*rule, n); };
  const bool built = plurals_table::Build(plurals_period::OfRecord(*rule), kWitnessBudget, form, out->form,
                                          &out->breaks_at, &out->exception);
  out->exact = built && out->exception.last == UINT64_MAX;
  if (out->exact) SetFast(*out);
  return static_cast<int>(out->exact);
}

int PluralsCompileGettext(PluralsCompiled* out, const PluralsGettext* g) noexcept {
  *out = PluralsCompiled{};
  const plurals_record::State& st = plurals_record::StateOf(*g);
  if (g->served_by == PLURALS_BY_TABLE && st.table_exception.last == UINT64_MAX) {  // every 64-bit count
    std::memcpy(out->form, st.table, sizeof out->form);
    out->exception = plurals_table::Public(st.table_exception);
    out->exact = 1;
    out->rule = g->rule;
    SetFast(*out);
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
  // One comparison for the table alone, or two for the table with its
  // exception, on the words built for them (0 where they do not serve).
  if (PLURALS_TABLE_LIKELY(n < c->table_below)) return plurals_table::PlainForm(c->form, static_cast<uint32_t>(n));
  if (PLURALS_TABLE_LIKELY(n < c->excepted_below && c->except_tail != plurals_table::kNoTail))
    return plurals_table::MiniForm(c->except_mini, static_cast<uint32_t>(n), c->except_tail, c->except_from,
                                   c->except_inverse, c->except_shift, c->except_limit);
  if (n < c->excepted_below)
    return plurals_table::ExceptedForm(TableAndException(c), static_cast<uint32_t>(n), c->except_from,
                                       c->except_inverse, c->except_shift, c->except_limit);
  return FormElsewhere(c, n);
}
