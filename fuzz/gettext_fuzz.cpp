// Fuzz target for the gettext reader: any bytes read as a Plural-Forms
// header or a bare expression. Reading never crashes or over-reads; when it
// reads, selection is total, a bare expression evaluates as the plain
// evaluator says, and a rule found for it agrees with the expression at
// every count the proof checks (when there are few) and at derived counts;
// when it does not read, the record serves n != 1, as glibc does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <plurals/plurals_gettext.h>

#include "fuzz_input.h"

#include "oracles/gettext_eval.h"
#include "internal/expression.h"
#include "internal/proof.h"
#include "internal/run.h"

namespace {

void Fail(const char* what, const char* text, uint32_t n) {
  std::fprintf(stderr, "gettext reader: %s at n = %u on \"%s\"\n", what, n, text);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t len = 0;
  const std::unique_ptr<char[]> text = ExactText(data, size, len);

  PluralsGettext g;
  size_t at = 0;
  const int forms = PluralsReadGettext(&g, text.get(), &at);
  uint32_t derived = 0;
  std::memcpy(&derived, data, size < 4 ? size : 4);
  const uint32_t numbers[] = {0, 1, 2, 5, 10, 11, 12, 21, 22, 100, 101, 111, 1000000, 2147483647u,
                              2147483648u, 4294967295u, derived, derived % 1000, static_cast<uint32_t>(len)};
  if (forms < 0) {
    if (at > len) Fail("error offset past the end", text.get(), 0);
    for (uint32_t n : numbers)
      if (PluralsGettextForm(&g, n) != (n != 1)) Fail("fallback is not n != 1", text.get(), n);
    return 0;
  }
  if (static_cast<uint32_t>(forms) != g.nplurals || forms > PLURALS_GETTEXT_MAX_FORMS) Fail("result", text.get(), 0);
  const bool bare = !std::strstr(text.get(), "plural=") && !std::strstr(text.get(), "nplurals=");
  for (uint32_t n : numbers) {
    const int form = PluralsGettextForm(&g, n);
    if (form < 0 || static_cast<uint32_t>(form) >= g.nplurals) Fail("form out of range", text.get(), n);
    const uint64_t value = PluralsGettextValue(&g, n, nullptr);
    if (static_cast<uint64_t>(form) != (value < g.nplurals ? value : 0)) Fail("form and value", text.get(), n);
    uint64_t oracle = 0;
    if (bare && (!GettextEval::Evaluate(text.get(), n, oracle) || oracle != value))
      Fail("value differs from the plain evaluator", text.get(), n);
  }
  PluralsGettextFindRule(&g);
  if (g.rule_reason == PLURALS_RULE_FOUND || g.served_by == PLURALS_BY_TABLE) {
    // The rule found and the table built, against the expression's value.
    const bool rule = g.rule_reason == PLURALS_RULE_FOUND;
    auto same = [&](uint32_t n) {
      const uint64_t value = PluralsGettextValue(&g, n, nullptr);
      const int want = value < g.nplurals ? static_cast<int>(value) : 0;
      if (rule && PluralsGetForm(&g.rule, n) != want) Fail("rule and expression differ", text.get(), n);
      if (PluralsGettextForm(&g, n) != want) Fail("selection and expression differ", text.get(), n);
      return true;
    };
    for (uint32_t n : numbers) same(n);
    plurals_period::Shape shape = plurals_expression::ShapeOf(g);
    if (rule) plurals_period::Merge(shape, plurals_period::OfRecord(g.rule));
    plurals_period::AddCut(shape, 100);
    plurals_period::AddPeriod(shape, 100);
    plurals_period::ForEachWitness(shape, uint64_t{1} << 16, same);
  }
  return 0;
}
