#include "plurals_gettext.h"

#include <cstring>

#include "internal/code.h"
#include "internal/expression.h"
#include "internal/period.h"
#include "internal/proof.h"
#include "internal/rule_search.h"
#include "internal/record.h"
#include "internal/run.h"
#include "internal/scan.h"
#include "internal/select.h"
#include "internal/table.h"
#include "internal/write.h"

namespace plurals_expression {
namespace {

// Reading a header or a bare expression: the fields found as glibc finds
// them, then the stages in turn.

// strstr within a text known to end at its NUL.
const char* FindWord(const char* text, const char* word) { return std::strstr(text, word); }

// The forms of every count 0 for nplurals=0: every value is nplurals or
// more, and glibc's lookup gives msgstr[0] for each.
void ServeFormZero(PluralsGettext& out) {
  Plurals one{};
  one.zero_form = -1;
  PluralsGettextFromRule(&out, &one);
}

// Reads the header into `out`. `served` says, on failure, whether `out`
// still serves what gettext gives for the header (nplurals of 0 or beyond
// this library's bound, a division by a constant 0); otherwise glibc falls
// back to "n != 1", and so must the caller.
int ReadGettext(PluralsGettext& out, const char* text, std::size_t* error_at, bool& served) {
  out = PluralsGettext{};
  served = false;
  std::size_t length = 0;
  while (length <= PLURALS_GETTEXT_MAX_TEXT && text[length] != '\0') ++length;
  if (length > PLURALS_GETTEXT_MAX_TEXT) {
    *error_at = PLURALS_GETTEXT_MAX_TEXT;
    return PLURALS_GETTEXT_TOO_LONG;
  }
  const char* plural = FindWord(text, "plural=");
  const char* nplurals = FindWord(text, "nplurals=");
  std::size_t begin = 0, digits = 0;
  uint64_t forms = 0;
  if (nplurals) {
    std::size_t at = static_cast<std::size_t>(nplurals - text) + 9;
    at = plurals_scan::SkipSpace(text, at);  // isspace in the C locale, as glibc's
    if (!(text[at] >= '0' && text[at] <= '9')) {
      *error_at = at;
      return PLURALS_GETTEXT_BAD_NPLURALS;
    }
    digits = at;
    // As glibc's strtoul, up to its saturation; held to 32 bits below,
    // beyond which no catalog has forms.
    while (text[at] >= '0' && text[at] <= '9') {
      if (forms <= 0xFFFFFFFFu) forms = forms * 10 + static_cast<uint64_t>(text[at] - '0');
      ++at;
    }
    if (!plural) {
      *error_at = static_cast<std::size_t>(nplurals - text);
      return PLURALS_GETTEXT_NO_PLURAL;
    }
  } else if (plural) {
    *error_at = static_cast<std::size_t>(plural - text);
    return PLURALS_GETTEXT_NO_NPLURALS;
  }
  if (plural) begin = static_cast<std::size_t>(plural - text) + 7;
  // glibc reads the expression before it looks at nplurals' value: one
  // that does not read falls back whatever nplurals says.
  std::size_t zero_at = 0;
  int error = Compile(out, text, begin, &zero_at);
  if (error && error != PLURALS_GETTEXT_DIVISION_BY_ZERO) {
    *error_at = zero_at;
    return error;
  }
  if (error) *error_at = zero_at;
  if (nplurals && (forms == 0 || forms > PLURALS_GETTEXT_MAX_FORMS)) {
    *error_at = digits;
    error = PLURALS_GETTEXT_BAD_NPLURALS;
    if (forms == 0) {
      ServeFormZero(out);
      served = true;
      return error;
    }
  }
  if (nplurals) {
    // Above the bound, the bound: each count takes its value below it, else
    // form 0 (glibc would show msgstr[value] up to the header's nplurals,
    // which no catalog has); every record keeps at most
    // PLURALS_GETTEXT_MAX_FORMS forms, as PluralsReadHeader's do.
    out.nplurals = static_cast<uint32_t>(forms < PLURALS_GETTEXT_MAX_FORMS ? forms : PLURALS_GETTEXT_MAX_FORMS);
  } else if (error) {
    return error;  // a bare expression is no header: nothing to serve
  } else {
    // A bare expression: as many forms as its values, when decided.
    const uint32_t forms = CountForms(out);
    if (forms == 0) {
      *error_at = 0;
      return PLURALS_GETTEXT_FORMS_UNKNOWN;
    }
    out.nplurals = forms;
  }
  // The search for a rule text would be most of the work, and the table
  // serves every real header: it waits until someone asks for the rule.
  BuildTable(out);
  out.rule_reason = PLURALS_RULE_NOT_SEARCHED;
  served = error != 0;
  return error ? error : static_cast<int>(out.nplurals);
}
}  // namespace
}  // namespace plurals_expression

using namespace plurals_expression;

int PluralsReadGettext(PluralsGettext* out, const char* text, std::size_t* error_at) noexcept {
  std::size_t at = 0;
  bool served = false;
  const int result = ReadGettext(*out, text, &at, served);
  if (result < 0 && !served) {
    Plurals english{};
    english.count = 1;
    english.zero_form = -1;
    english.form[0] = PluralsForm{1, 1, 0, 0};
    PluralsGettextFromRule(out, &english);
  }
  if (error_at) *error_at = result < 0 ? at : 0;
  return result;
}

const char* PluralsGettextError(int code) noexcept {
  switch (code) {
    case 0: return "no error";
    case PLURALS_GETTEXT_SYNTAX_ERROR: return "syntax error";
    case PLURALS_GETTEXT_TOO_LONG: return "text too long";
    case PLURALS_GETTEXT_TOO_DEEP: return "nested too deep";
    case PLURALS_GETTEXT_TOO_COMPLEX: return "expression too complex";
    case PLURALS_GETTEXT_NO_NPLURALS: return "nplurals missing";
    case PLURALS_GETTEXT_BAD_NPLURALS: return "nplurals is not a number from 1 to 255";
    case PLURALS_GETTEXT_NO_PLURAL: return "plural missing";
    case PLURALS_GETTEXT_DIVISION_BY_ZERO: return "division by zero";
    case PLURALS_GETTEXT_NUMBER_TOO_LARGE: return "number too large";
    case PLURALS_GETTEXT_FORMS_UNKNOWN: return "the number of forms cannot be decided";
    default: return "unknown error";
  }
}

const char* PluralsGettextRuleReason(int reason) noexcept {
  switch (reason) {
    case PLURALS_RULE_FOUND: return "found";
    case PLURALS_RULE_NOT_PROVEN: return "not proven";
    case PLURALS_RULE_TOO_MANY_COUNTS: return "too many counts to check";
    case PLURALS_RULE_TOO_MANY_FORMS: return "more than 4 forms";
    case PLURALS_RULE_BEYOND_NPLURALS: return "a value beyond nplurals is reachable";
    case PLURALS_RULE_NOT_ONE_RANGE: return "a form is not one range";
    case PLURALS_RULE_NOT_SEARCHED: return "not searched";
    default: return "unknown reason";
  }
}

namespace {

// Out of line, so that the table's and the rule's paths need no stack
// frame: they are leaves, and this is a tail call.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int FormByExpression(const PluralsGettext* g, uint64_t n) noexcept {
  return static_cast<int>(FormOf(*g, n));
}

// A table's counts beyond the fast words (beyond 2^32): out of line too.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int FormByTable(const PluralsGettext* g, uint64_t n) noexcept {
  const plurals_record::State& st = plurals_record::StateOf(*g);
  if (n <= st.table_exception.last) return plurals_table::WideTableForm(st.table, st.table_exception, n);
  return FormByExpression(g, n);
}

}  // namespace

int PluralsGettextFindRule(PluralsGettext* g) noexcept {
  if (g->rule_reason == PLURALS_RULE_NOT_SEARCHED) FindRule(*g);
  return g->rule_reason == PLURALS_RULE_FOUND;
}

int PluralsGettextForm(const PluralsGettext* g, uint64_t n) noexcept {
  // The table is proven for every 64-bit count (or below 2^32, for the
  // odd expression that compares n with 2^32 or more); the rule below 2^32 (it
  // compares in 32 bits), and counts above go to the expression, which
  // computes in 64 bits as glibc does.
  // Below 2^32 the table alone takes one comparison of n with a word built
  // for it (2^32, or 0 with an exception below 2^32); the exception's test
  // is one more. Counts beyond leave the table's path out of line.
  const plurals_record::State& st = plurals_record::StateOf(*g);
  if (PLURALS_TABLE_LIKELY(g->served_by == PLURALS_BY_TABLE)) {
    const plurals_table::Exception& e = st.table_exception;
    if (PLURALS_TABLE_LIKELY(n < e.table_below)) return plurals_table::PlainForm(st.table, static_cast<uint32_t>(n));
    if (PLURALS_TABLE_LIKELY(n <= 0xFFFFFFFFu && e.tail != plurals_table::kNoTail))
      return plurals_table::MiniForm(st.mini, static_cast<uint32_t>(n), e.tail, e.except_from, e.inverse32, e.shift,
                                     e.except_limit);
    if (n <= 0xFFFFFFFFu)
      return plurals_table::ExceptedForm(st.table, static_cast<uint32_t>(n), e.except_from, e.inverse32, e.shift,
                                         e.except_limit);
    return FormByTable(g, n);
  }
  if (g->served_by == PLURALS_BY_RULE && n <= 0xFFFFFFFFu) return plurals_select::Form(g->rule, static_cast<uint32_t>(n));
  return FormByExpression(g, n);
}

uint64_t PluralsGettextValue(const PluralsGettext* g, uint64_t n, int* divided_by_zero) noexcept {
  int divided = 0;
  const uint64_t v = Run(*g, n, &divided);
  if (divided_by_zero) *divided_by_zero = divided;
  return v;
}

void PluralsGettextAnalyze(const PluralsGettext* g, PluralsGettextFacts* facts) noexcept {
  *facts = PluralsGettextFacts{};
  const plurals_period::Shape shape = ShapeOf(*g);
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
  facts->proven = g->covered && plurals_period::ForEachWideWitness(shape, kWitnessBudget, look);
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
  plurals_period::Shape shape = ShapeOf(*a);
  if (b) plurals_period::Merge(shape, ShapeOf(*b));
  else plurals_period::Merge(shape, plurals_period::OfRecord(*b_rule));
  bool differs = false, renumbered = true;
  auto look = [&](uint64_t n) {
    const int fa = PluralsGettextForm(a, n);
    const int fb = b ? PluralsGettextForm(b, n) : plurals_select::FormWide(*b_rule, n);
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
  const bool covered = a->covered && (!b || b->covered);
  const bool proven = covered && plurals_period::ForEachWideWitness(shape, kWitnessBudget, look);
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
  char expression[PLURALS_WRITE_GETTEXT_SIZE];
  if (rule->count > 3 || PluralsWriteGettext(rule, expression, sizeof expression) < 0) return 0;
  PluralsGettext g{};  // `*out` changes only on success
  std::size_t at = 0;
  if (Compile(g, expression, 0, &at) != 0) return 0;
  g.nplurals = rule->count + 1;
  g.rule = *rule;
  g.served_by = PLURALS_BY_RULE;
  g.rule_reason = PLURALS_RULE_FOUND;
  BuildTable(g);
  *out = g;
  return static_cast<int>(g.nplurals);
}

int PluralsWriteGettext(const Plurals* rule, char* buf, std::size_t size) noexcept {
  return plurals_write::GettextExpression(*rule, buf, size);
}
