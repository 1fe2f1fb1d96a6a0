#include "plurals_compiled.h"

#include <cstddef>
#include <cstring>

#include "internal/expression.h"
#include "internal/period.h"
#include "internal/proof.h"
#include "internal/record.h"
#include "internal/run.h"
#include "internal/select.h"
#include "internal/shape.h"
#include "internal/table.h"

using plurals_internal::kWitnessBudget;

namespace {

// A compiled selector, inside: the table with its words first, as
// PluralsGettextForm reads a header's.
struct Compiled {
  plurals_internal::Table table;  // its words 0 where it is not exact: the rule serves
  uint64_t breaks_at;
  uint32_t exact;
  Plurals rule;
};

static_assert(sizeof(Compiled) <= PLURALS_COMPILED_SIZE, "the selector outgrew PLURALS_COMPILED_SIZE");
static_assert(alignof(Compiled) <= alignof(uint64_t), "the selector is aligned as a uint64_t");

Compiled& Of(PluralsCompiled& c) noexcept { return *reinterpret_cast<Compiled*>(c.opaque.bytes); }
const Compiled& Of(const PluralsCompiled& c) noexcept { return *reinterpret_cast<const Compiled*>(c.opaque.bytes); }

// Counts beyond 2^32, and selectors served by their rule: out of line, so
// that the table's path is a leaf with no stack frame, and this a tail call.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int FormElsewhere(const Compiled* c, uint64_t n) noexcept {
  if (c->exact) return plurals_internal::WideForm(c->table, n);  // every 64-bit count
  return plurals_internal::RuleFormWide(c->rule, n);
}

}  // namespace

int PluralsCompile(PluralsCompiled* out, const Plurals* rule) noexcept {
  *out = PluralsCompiled{};
  Compiled& c = Of(*out);
  c.rule = *rule;
  // The rule on every 64-bit count, as PluralsCompiledForm reads it when
  // the table is not exact: the table is proven against that.
  auto form = [rule](uint64_t n) { return plurals_internal::RuleFormWide(*rule, n); };
  const bool built = plurals_internal::Build(plurals_internal::OfRecord(*rule), kWitnessBudget, form, &c.table, &c.breaks_at);
  c.exact = built && c.table.last == UINT64_MAX && plurals_internal::Seal(c.table);
  if (!c.exact) {
    const plurals_internal::Table table = c.table;
    c.table = plurals_internal::Table{};
    std::memcpy(c.table.table, table.table, sizeof c.table.table);
  }
  return static_cast<int>(c.exact);
}

int PluralsCompileGettext(PluralsCompiled* out, const PluralsGettext* g) noexcept {
  *out = PluralsCompiled{};
  Compiled& c = Of(*out);
  const plurals_internal::Table& table = plurals_internal::StateOf(*g).table;
  if (g->served_by == PLURALS_BY_TABLE && table.last == UINT64_MAX) {  // every 64-bit count
    c.table = table;
    c.exact = 1;
    c.rule = g->rule;
    return 1;
  }
  const plurals_internal::Facts& facts = plurals_internal::FactsOf(*g);
  c.breaks_at = facts.table_breaks_at;
  // The rule, where one is equal below 2^32 and also, as FormWide reads it,
  // above: decided on the candidates of both shapes.
  if (facts.rule_reason != PLURALS_RULE_FOUND || g->served_by == PLURALS_BY_EXPRESSION || !facts.covered) return -1;
  plurals_internal::Shape both = plurals_internal::ShapeOf(*g);
  plurals_internal::Merge(both, plurals_internal::OfRecord(g->rule));
  bool same = true;
  const bool decided = plurals_internal::ForEachWideWitness(both, kWitnessBudget, [&](uint64_t n) {
    same = plurals_internal::RuleFormWide(g->rule, n) == static_cast<int>(plurals_internal::ExpressionForm(*g, n));
    return same;
  });
  if (!decided || !same) return -1;
  c.rule = g->rule;
  std::memcpy(c.table.table, table.table, sizeof c.table.table);
  return 0;
}

int PluralsCompiledForm(const PluralsCompiled* c, uint64_t n) noexcept {
  const Compiled& s = Of(*c);
  return plurals_internal::TableForm(s.table, n, [&s](uint64_t m) { return FormElsewhere(&s, m); });
}

void PluralsCompiledGetInfo(const PluralsCompiled* c, PluralsCompiledInfo* info) noexcept {
  const Compiled& s = Of(*c);
  *info = PluralsCompiledInfo{};
  info->exact = static_cast<int>(s.exact);
  info->breaks_at = s.breaks_at;
  info->rule = s.rule;
  std::memcpy(info->form, s.table.table, sizeof info->form);
  if (s.exact && s.table.active) {
    info->excepted = 1;
    info->except_from = s.table.from;
    info->except_modulus = UINT64_MAX / s.table.limit;
    info->except_form = s.table.form;
  }
}
