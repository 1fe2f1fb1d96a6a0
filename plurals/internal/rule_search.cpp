// The search for a rule record equal to a compiled expression for every
// count (PluralsGettextFindRule): range by range, each checked exactly
// against the counts of the expression's shape it must take and leave.
#include "internal/rule_search.h"

#include <algorithm>
#include <cstring>

#include "internal/expression.h"
#include "internal/period.h"
#include "internal/record.h"
#include "internal/run.h"
#include "internal/select.h"
#include "internal/shape.h"

namespace plurals_internal {

namespace {

// Which counts the range `f` (as entry 0 of a record) takes.
inline bool RangeTakesCount(const PluralsForm& f, uint32_t n) {
  Plurals one{};
  one.count = 1;
  one.zero_form = -1;
  one.form[0] = f;
  return plurals_internal::RuleForm(one, n) == 0;
}

struct RangeSearch {
  const PluralsGettext* g;
  plurals_internal::Shape shape;  // the expression's
  bool zero;                    // n = 0 is the zero clause's
  uint32_t form;                // the form whose range is sought
  uint32_t bad_count;           // where the simplest candidate failed
  uint32_t first_take;          // the first count the range must take
};

// Counts the range must take (the form's) and must leave alone (later
// forms); earlier forms' counts do not matter, as earlier ranges claim
// them first.
enum Need : uint8_t { kAny, kTake, kLeave };

Need NeedAt(const RangeSearch& s, uint32_t n) {
  if (s.zero && n == 0) return kAny;
  const uint32_t f = ExpressionForm(*s.g, n);
  return f == s.form ? kTake : f > s.form ? kLeave : kAny;
}

// Calls visit(n) on a few hundred counts where a wrong candidate shows
// soonest: the first counts, and around the candidate's own bounds and the
// first count that the form takes.
template <typename Visit>
void ForEachLikelyCount(const RangeSearch& s, const PluralsForm& f, Visit&& visit) {
  for (uint32_t n = 0; n < 256; ++n)
    if (!visit(n)) return;
  const uint64_t m = static_cast<uint32_t>(f.modulo);
  const uint64_t around[] = {static_cast<uint32_t>(f.start), static_cast<uint32_t>(f.finish), s.first_take,
                             uint64_t{s.first_take} + m, uint64_t{s.first_take} + 2 * m};
  for (uint64_t x : around)
    for (int d = -64; d <= 64; ++d) {
      const uint64_t n = x + static_cast<uint64_t>(static_cast<int64_t>(d));
      if (n < plurals_internal::kAll && !visit(static_cast<uint32_t>(n))) return;
    }
}

// Checks a candidate range exactly: on the counts of the merged shape,
// both the expression and the range show every behaviour they have. The
// likely counts come first, so that most wrong candidates cost little.
bool RangeWorks(RangeSearch& s, const PluralsForm& f, bool note) {
  bool ok = true;
  auto check = [&](uint32_t n) {
    const Need need = NeedAt(s, n);
    if (need == kAny) return true;
    if ((need == kTake) != RangeTakesCount(f, n)) {
      ok = false;
      if (note) s.bad_count = n;
    }
    return ok;
  };
  ForEachLikelyCount(s, f, check);
  if (!ok) return false;
  plurals_internal::Shape shape = s.shape;
  Plurals one{};
  one.count = 1;
  one.form[0] = f;
  plurals_internal::Merge(shape, plurals_internal::OfRecord(one));
  const bool decided = plurals_internal::ForEachWitness(shape, kWitnessBudget, check);
  return decided && ok;
}

struct Extent {
  bool any;
  uint32_t lo, hi;
};

// The smallest and largest count with the given need, or of its residue
// modulo m when m is not 0.
Extent ExtentOf(const RangeSearch& s, Need need, uint32_t m = 0) {
  Extent e{false, 0, 0};
  plurals_internal::Shape shape = s.shape;
  plurals_internal::AddPeriod(shape, m);
  auto note = [&](uint64_t n) {
    if (NeedAt(s, static_cast<uint32_t>(n)) != need) return true;
    const uint32_t b = static_cast<uint32_t>(m ? n % m : n);
    if (!e.any || b < e.lo) e.lo = b;
    if (!e.any || b > e.hi) e.hi = b;
    e.any = true;
    return true;
  };
  plurals_internal::ForEachWitness(shape, kWitnessBudget, note);
  // The largest count of each class, for the largest count with the need.
  if (m == 0) plurals_internal::ForEachLastWitnessUpTo(shape, plurals_internal::kLast32, kWitnessBudget, note);
  return e;
}

constexpr uint32_t kMaxModulo = 1000;

// A range n % m in an arc of residues (wrapping past m - 1 when needed),
// with or without the teen flag, from what the counts need of each residue.
bool ModuloRange(RangeSearch& s, uint32_t m, bool flag, PluralsForm& out) {
  bool take[kMaxModulo] = {}, leave[kMaxModulo] = {};
  plurals_internal::Shape shape = s.shape;
  plurals_internal::AddPeriod(shape, m);
  plurals_internal::AddPeriod(shape, 100);
  bool possible = true;
  auto record = [&](uint32_t n) {
    const Need need = NeedAt(s, n);
    const bool teen = n % 100 - 10 < 10;
    if (need == kAny || (flag && teen && need == kLeave)) return true;
    if (flag && teen) return possible = false;  // the flag would leave it alone
    const uint32_t r = n % m;
    (need == kTake ? take : leave)[r] = true;
    return possible = !(take[r] && leave[r]);
  };
  // Most candidates fail on the likely counts already.
  ForEachLikelyCount(s, PluralsForm{0, 0, static_cast<int32_t>(m), 0}, record);
  if (!possible) return false;
  const bool decided = plurals_internal::ForEachWitness(shape, kWitnessBudget, record);
  if (!decided || !possible) return false;
  int first_leave = -1;
  bool any_take = false;
  for (uint32_t r = 0; r < m; ++r) {
    if (take[r] && leave[r]) return false;
    if (leave[r] && first_leave < 0) first_leave = static_cast<int>(r);
    any_take = any_take || take[r];
  }
  if (!any_take) return false;
  // Walk the circle from just past a residue to leave (or from the longest
  // gap between taken residues when none is to be left): the taken ones
  // must all lie before the next residue to leave.
  uint32_t from = 0;
  if (first_leave >= 0) {
    from = static_cast<uint32_t>(first_leave) + 1;
  } else {
    uint32_t best = 0, gap = 0, best_end = 0;
    for (uint32_t i = 0; i < 2 * m; ++i) {
      const uint32_t r = i % m;
      if (take[r]) {
        if (gap > best) best = gap, best_end = r;
        gap = 0;
      } else {
        ++gap;
      }
    }
    from = best_end;
  }
  int first = -1, last = -1;
  bool closed = false;
  for (uint32_t i = 0; i < m; ++i) {
    const uint32_t r = (from + i) % m;
    if (leave[r]) {
      if (first >= 0) closed = true;
      continue;
    }
    if (take[r]) {
      if (closed) return false;
      if (first < 0) first = static_cast<int>(r);
      last = static_cast<int>(r);
    }
  }
  out = PluralsForm{first, last, static_cast<int32_t>(m), flag ? 't' : 0};
  return RangeWorks(s, out, false);
}

// The range of one form, preferring the plainest that works: an interval
// of n, then n % m for the divisors m of the expression's period (10 and
// 100 first), without and then with the teen flag, then an interval that
// wraps past 2^32 - 1.
bool FindRange(RangeSearch& s, PluralsForm& out) {
  const Extent take = ExtentOf(s, kTake);
  s.first_take = take.lo;
  if (!take.any) {
    out = PluralsForm{1, 1, 1, 0};  // takes nothing: n % 1 is never 1
    return RangeWorks(s, out, false);
  }
  out = PluralsForm{static_cast<int32_t>(take.lo), static_cast<int32_t>(take.hi), 0, 0};
  if (RangeWorks(s, out, true)) return true;
  const uint64_t period = s.shape.period;
  constexpr int kMaxModuli = 16;
  uint32_t moduli[kMaxModuli];
  int count = 0;
  // n % 100 before n % 10: where the don't-care counts of earlier forms
  // let either serve, the hundreds say what the rule means.
  if (period % 100 == 0) moduli[count++] = 100;
  if (period % 10 == 0) moduli[count++] = 10;
  for (uint32_t m = 2; m <= kMaxModulo && m <= period && count < kMaxModuli; ++m)
    if (period % m == 0 && m != 10 && m != 100) moduli[count++] = m;
  for (int flag = 0; flag < 2; ++flag)
    for (int i = 0; i < count; ++i)
      if (ModuloRange(s, moduli[i], flag != 0, out)) return true;
  // A period too long for a table of residues: the residues' extent.
  if (period > kMaxModulo && period < plurals_internal::kAll) {
    const uint32_t m = static_cast<uint32_t>(period);
    const Extent residues = ExtentOf(s, kTake, m);
    out = PluralsForm{static_cast<int32_t>(residues.lo), static_cast<int32_t>(residues.hi), static_cast<int32_t>(m), 0};
    if (RangeWorks(s, out, false)) return true;
  }
  const Extent leave = ExtentOf(s, kLeave);
  if (leave.any && leave.lo > 0 && leave.hi < 0xFFFFFFFFu) {
    out = PluralsForm{static_cast<int32_t>(leave.hi + 1), static_cast<int32_t>(leave.lo - 1), 0, 0};
    if (RangeWorks(s, out, false)) return true;
  }
  return false;
}

}  // namespace

// Decides whether a rule record equals the expression, and finds it.
void FindRule(PluralsGettext& g) {
  if (g.served_by == PLURALS_BY_RULE) g.served_by = PLURALS_BY_EXPRESSION;
  plurals_internal::Facts& facts = plurals_internal::FactsOf(g);
  facts.rule_reason = PLURALS_RULE_FOUND;
  facts.reason_form = 0;
  facts.reason_count = 0;
  const plurals_internal::Shape shape = ShapeOf(g);
  if (!facts.covered) {
    facts.rule_reason = PLURALS_RULE_NOT_PROVEN;
    return;
  }
  if (shape.overflow || plurals_internal::WitnessCount(shape) > kWitnessBudget) {
    facts.rule_reason = PLURALS_RULE_TOO_MANY_COUNTS;
    return;
  }
  if (g.nplurals > 4) {
    facts.rule_reason = PLURALS_RULE_TOO_MANY_FORMS;
    return;
  }
  bool beyond = false;
  plurals_internal::ForEachWitness(shape, kWitnessBudget, [&](uint32_t n) {
    if (Run(g, n, nullptr) < g.nplurals) return true;
    beyond = true;
    facts.reason_count = n;
    return false;
  });
  if (beyond) {
    facts.rule_reason = PLURALS_RULE_BEYOND_NPLURALS;
    return;
  }
  uint32_t failed_form = 0, failed_count = 0;
  for (int zero = 0; zero < 2; ++zero) {
    Plurals rule{};
    rule.count = g.nplurals - 1;
    rule.zero_form = zero ? static_cast<int32_t>(ExpressionForm(g, 0)) : -1;
    bool all = true;
    for (uint32_t i = 0; i + 1 < g.nplurals && all; ++i) {
      RangeSearch s{&g, shape, zero != 0, i, 0, 0};
      all = FindRange(s, rule.form[i]);
      if (!all && zero == 0) failed_form = i, failed_count = s.bad_count;
    }
    if (!all) continue;
    // Each range was checked exactly against the counts it must take and
    // leave, so the record is equal to the expression for every count.
    g.rule = rule;
    if (g.served_by == PLURALS_BY_EXPRESSION) g.served_by = PLURALS_BY_RULE;
    return;
  }
  facts.rule_reason = PLURALS_RULE_NOT_ONE_RANGE;
  facts.reason_form = failed_form;
  facts.reason_count = failed_count;
}

}  // namespace plurals_internal
