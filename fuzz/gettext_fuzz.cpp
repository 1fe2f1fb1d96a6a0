// Fuzz target for the gettext reader: any bytes read as a Plural-Forms
// header or a bare expression. Reading never crashes or over-reads; when it
// reads, selection is total, a bare expression evaluates as the plain
// evaluator says, and a rule found for it (and the table built) agrees with
// the expression at counts drawn here, independently of the counts the
// library's own proof visits: around every literal of the text, its
// multiples, and seeded random counts; when it does not read, the record
// serves what gettext serves: n != 1 where glibc falls back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <plurals/plurals_gettext.h>

#include "fuzz_input.h"

#include "oracles/gettext_eval.h"

namespace {

void Fail(const char* what, const char* text, uint32_t n) {
  std::fprintf(stderr, "gettext reader: %s at n = %u on \"%s\"\n", what, n, text);
  std::abort();
}

// Counts to check a proven rule or table at, found without the proof: the
// literals of the text and their neighbours, a few multiples of each (where
// a modulus wraps), and counts drawn from a generator seeded by the input.
std::vector<uint32_t> IndependentCounts(const char* text, std::size_t len, const uint8_t* data, std::size_t size) {
  std::vector<uint32_t> counts;
  for (uint32_t n = 0; n <= 300; ++n) counts.push_back(n);
  for (std::size_t i = 0; i < len;) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    uint64_t v = 0;
    while (i < len && text[i] >= '0' && text[i] <= '9') v = v * 10 + static_cast<uint64_t>(text[i++] - '0');
    if (v > UINT32_MAX) continue;
    const uint32_t c = static_cast<uint32_t>(v);
    for (uint32_t d = 0; d < 3; ++d) counts.push_back(c - 1 + d);
    if (c > 1)
      for (uint64_t k = 2; k <= 4 && k * c <= UINT32_MAX; ++k)
        for (uint32_t d = 0; d < 3; ++d) counts.push_back(static_cast<uint32_t>(k * c) - 1 + d);
  }
  uint64_t seed = 1469598103934665603u;
  for (std::size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 1099511628211u;
  std::mt19937_64 rng(seed);
  for (int i = 0; i < 256; ++i) counts.push_back(static_cast<uint32_t>(rng() % 1000000));
  for (int i = 0; i < 256; ++i) counts.push_back(static_cast<uint32_t>(rng()));
  return counts;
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
    // A header glibc reads is served as gettext serves it: a division by a
    // constant 0 (form 0 where it is reached), nplurals 0 (one form) or
    // above the bound (the bound's forms); any other refusal falls back.
    const bool served = forms == PLURALS_GETTEXT_DIVISION_BY_ZERO ||
                        (forms == PLURALS_GETTEXT_BAD_NPLURALS &&
                         (g.nplurals == 1 || g.nplurals == PLURALS_GETTEXT_MAX_FORMS));
    if (g.nplurals < 1 || g.nplurals > PLURALS_GETTEXT_MAX_FORMS) Fail("served nplurals", text.get(), 0);
    for (uint32_t n : numbers) {
      const int form = PluralsGettextForm(&g, n);
      if (served ? form < 0 || static_cast<uint32_t>(form) >= g.nplurals : form != (n != 1))
        Fail(served ? "a served form beyond nplurals" : "fallback is not n != 1", text.get(), n);
    }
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
  PluralsGettextInfo info;
  PluralsGettextGetInfo(&g, &info);
  if (info.rule_reason == PLURALS_RULE_FOUND || g.served_by == PLURALS_BY_TABLE) {
    // The rule found and the table built, against the expression's value.
    const bool rule = info.rule_reason == PLURALS_RULE_FOUND;
    auto same = [&](uint32_t n) {
      const uint64_t value = PluralsGettextValue(&g, n, nullptr);
      const int want = value < g.nplurals ? static_cast<int>(value) : 0;
      if (rule && PluralsGetForm(&g.rule, n) != want) Fail("rule and expression differ", text.get(), n);
      if (PluralsGettextForm(&g, n) != want) Fail("selection and expression differ", text.get(), n);
      return true;
    };
    for (uint32_t n : numbers) same(n);
    for (uint32_t n : IndependentCounts(text.get(), len, data, size)) same(n);
  }
  return 0;
}
