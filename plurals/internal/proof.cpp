#include "internal/proof.h"

#include <algorithm>
#include <cstring>

#include "internal/expression.h"
#include "internal/period.h"
#include "internal/record.h"
#include "internal/run.h"
#include "internal/select.h"
#include "internal/table.h"

namespace plurals_expression {

namespace {

// What the proof knows of a register's value as a function of n.
enum RegisterKind : uint8_t {
  kRegConstant,
  kRegN,        // n itself
  kRegResidue,  // n % k
  kRegValue,    // constant on every piece of the shape
  kRegOther     // outside the proof
};

// A set of residues of n % k: sorted, disjoint, non-adjacent intervals.
struct ResidueSet {
  static constexpr int kMax = 16;
  uint64_t k;
  int count;
  uint64_t lo[kMax], hi[kMax];

  static ResidueSet Interval(uint64_t k, uint64_t lo, uint64_t hi) {
    ResidueSet s;  // (the intervals past `count` are never read)
    s.k = k;
    s.count = 0;
    if (hi > k - 1) hi = k - 1;
    if (lo <= hi) s.lo[0] = lo, s.hi[0] = hi, s.count = 1;
    return s;
  }
  // Appends lo..hi (above every interval so far), joining a neighbour.
  bool Push(uint64_t a, uint64_t b) {
    if (count > 0 && hi[count - 1] + 1 >= a) {
      if (b > hi[count - 1]) hi[count - 1] = b;
      return true;
    }
    if (count == kMax) return false;
    lo[count] = a, hi[count++] = b;
    return true;
  }
  bool Complement(ResidueSet& out) const {
    out.k = k;
    out.count = 0;
    uint64_t from = 0;  // the residues from here on are not yet placed
    for (int i = 0; i < count; ++i) {
      if (lo[i] > from && !out.Push(from, lo[i] - 1)) return false;
      if (hi[i] == k - 1) return true;
      from = hi[i] + 1;
    }
    return out.Push(from, k - 1);
  }
  // Union (or intersection, through the complements) with `other`.
  bool Union(const ResidueSet& other, ResidueSet& out) const {
    out.k = k;
    out.count = 0;
    int i = 0, j = 0;
    while (i < count || j < other.count) {
      const bool mine = j == other.count || (i < count && lo[i] <= other.lo[j]);
      const bool pushed = mine ? out.Push(lo[i], hi[i]) : out.Push(other.lo[j], other.hi[j]);
      if (!pushed) return false;
      (mine ? i : j)++;
    }
    return true;
  }
  bool Intersection(const ResidueSet& other, ResidueSet& out) const {
    ResidueSet a, b, u;
    return Complement(a) && other.Complement(b) && a.Union(b, u) && u.Complement(out);
  }
};

// What the expression tests of each n % K, as sets of residues: the
// residues no test tells apart give it one value alike, which the points
// of a shape cannot say (n % 1000 == 100 || n % 1000 == 200 makes arcs
// 1..99 and 101..199 that no test separates, and 100 and 200 alike). Tests
// of one modulus joined by !, && and || make one set.
struct Atoms {
  static constexpr int kMax = 64;  // sets of a modulus
  static constexpr int kMaxIntervals = 64;
  struct OfModulus {
    uint64_t k;
    bool used;  // in arithmetic or as a value: every residue its own
    int count;  // sets
    int intervals;
    uint64_t lo[kMaxIntervals], hi[kMaxIntervals];
    uint8_t owner[kMaxIntervals];  // the set of each interval
  };
  OfModulus mod[plurals_period::Shape::kMaxModuli];
  int moduli = 0;
  bool over = false;  // a set or modulus did not fit (or n % 0)

  OfModulus* Of(uint64_t k) {
    for (int i = 0; i < moduli; ++i)
      if (mod[i].k == k) return &mod[i];
    if (moduli == plurals_period::Shape::kMaxModuli || k == 0) {
      over = true;
      return nullptr;
    }
    OfModulus& m = mod[moduli++];
    m.k = k;
    m.used = false;
    m.count = 0;
    m.intervals = 0;
    return &m;
  }
  // The expression depends on whether n % s.k lies in s.
  void Add(const ResidueSet& s) {
    OfModulus* m = Of(s.k);
    if (m == nullptr || s.count == 0) return;  // an empty set tells nothing apart
    if (m->count == kMax || m->intervals + s.count > kMaxIntervals) {
      over = true;
      return;
    }
    for (int i = 0; i < s.count; ++i) {
      m->lo[m->intervals] = s.lo[i];
      m->hi[m->intervals] = s.hi[i];
      m->owner[m->intervals++] = static_cast<uint8_t>(m->count);
    }
    ++m->count;
  }
};

// kNote: the atoms are noted too (a reader without them costs nothing
// more); kShape: the shape is built (a reader of atoms alone, for a caller
// that has the shape, leaves it alone).
template <bool kNote, bool kShape = !kNote>
struct ShapeReader {
  plurals_period::Shape shape = plurals_period::Flat();
  RegisterKind kind[PLURALS_GETTEXT_MAX_CODE] = {};
  uint64_t k[PLURALS_GETTEXT_MAX_CODE] = {};  // the modulus of a residue
  Atoms* atoms = nullptr;                     // noted too when kNote
  // The registers that are a test of one n % K, with their sets.
  static constexpr int kSets = 32;
  int8_t set_of[PLURALS_GETTEXT_MAX_CODE];
  ResidueSet sets[kSets];
  int used_sets = 0;

  ShapeReader() {
    if (kNote) std::memset(set_of, -1, sizeof set_of);
  }

  // Where register r is true, when it is a test of one n % K (n % K itself
  // is true off 0); null otherwise.
  const ResidueSet* TruthSet(unsigned r, ResidueSet& temp) {
    if (set_of[r] >= 0) return &sets[set_of[r]];
    if (kind[r] != kRegResidue) return nullptr;
    if (k[r] == 0) {
      atoms->over = true;
      return nullptr;
    }
    temp = ResidueSet::Interval(k[r], 1, k[r] - 1);
    return &temp;
  }
  void Commit(const ResidueSet* s) {
    if (s != nullptr) atoms->Add(*s);
  }
  void CommitTruth(unsigned r) {
    if (!kNote) return;
    ResidueSet temp;
    Commit(TruthSet(r, temp));
  }
  // Register i becomes the test `s` (when there is room).
  void Become(unsigned i, const ResidueSet& s) {
    if (used_sets == kSets) {
      Commit(&s);  // nothing joins it then: noted as it is
      return;
    }
    ResidueSet& to = sets[used_sets];
    to.k = s.k;
    to.count = s.count;
    for (int j = 0; j < s.count; ++j) to.lo[j] = s.lo[j], to.hi[j] = s.hi[j];
    set_of[i] = static_cast<int8_t>(used_sets++);
  }
  // Register i is a test of register r: where it holds when r is n % K
  // (`s`, filled by `make` from K), else r's own set is what counts.
  template <typename Make>
  void NoteTest(unsigned i, unsigned r, Make&& make) {
    if (!kNote) return;
    if (kind[r] != kRegResidue) {
      if (set_of[r] >= 0) Commit(&sets[set_of[r]]);
      return;
    }
    if (k[r] == 0) {
      atoms->over = true;
      return;
    }
    ResidueSet s;
    s.k = k[r];
    s.count = 0;
    if (make(k[r], s)) Become(i, s);
    else atoms->over = true;
  }
  // The comparison `op` of register r with the constant c, as register i.
  void NoteComparison(unsigned i, uint8_t op, unsigned r, uint64_t c) {
    NoteTest(i, r, [&](uint64_t m, ResidueSet& s) { return ComparisonSet(op, m, c, s); });
  }
  static bool ComparisonSet(uint8_t op, uint64_t m, uint64_t c, ResidueSet& s) {
    ResidueSet t;
    switch (op) {
      case kOpLtK: if (c > 0) s = ResidueSet::Interval(m, 0, c - 1); break;
      case kOpLeK: s = ResidueSet::Interval(m, 0, c); break;
      case kOpGtK: if (c < UINT64_MAX) s = ResidueSet::Interval(m, c + 1, UINT64_MAX); break;
      case kOpGeK: s = ResidueSet::Interval(m, c, UINT64_MAX); break;
      case kOpNeK: t = ResidueSet::Interval(m, c, c); return t.Complement(s);
      default: s = ResidueSet::Interval(m, c, c); break;
    }
    return true;
  }
  // !a, a && b, a || b as register i: one set when they test one modulus.
  void NoteLogic(unsigned i, uint8_t op, unsigned a, unsigned b) {
    if (!kNote) return;
    ResidueSet ta, tb, out;
    const ResidueSet* x = TruthSet(a, ta);
    if (op == kOpNot) {
      if (x != nullptr && x->Complement(out)) Become(i, out);
      else Commit(x);
      return;
    }
    const ResidueSet* y = TruthSet(b, tb);
    if (x != nullptr && y != nullptr && x->k == y->k &&
        (op == kOpAnd ? x->Intersection(*y, out) : x->Union(*y, out))) {
      Become(i, out);
      return;
    }
    Commit(x);
    Commit(y);
  }

  // The register's value may change where it reaches `at`.
  // (The reader that notes atoms leaves the shape alone: its caller has it.)
  RegisterKind Threshold(unsigned r, uint64_t at) {
    if (kShape && kind[r] == kRegN) plurals_period::AddCut(shape, at);
    if (kShape && kind[r] == kRegResidue) plurals_period::AddPoint(shape, k[r], at);
    return kind[r] == kRegOther ? kRegOther : kRegValue;
  }
  RegisterKind Compared(unsigned r, uint64_t with) {
    if (kShape && kind[r] == kRegResidue) {  // one look-up of the modulus for both sides
      plurals_period::AddPoints(shape, k[r], with, with < UINT64_MAX ? with + 1 : with);
      return kRegValue;
    }
    Threshold(r, with);
    return with < UINT64_MAX ? Threshold(r, with + 1) : Threshold(r, with);
  }
  RegisterKind Truth(unsigned r) { return Compared(r, 0); }
  // Used in arithmetic or as a value: every residue counts.
  RegisterKind Used(unsigned r) {
    if (kNote && set_of[r] >= 0) Commit(&sets[set_of[r]]);
    if (kind[r] == kRegResidue) {
      if (kShape) plurals_period::AddPeriod(shape, k[r]);
      if (kNote) {
        Atoms::OfModulus* m = atoms->Of(k[r]);
        if (m != nullptr) m->used = true;
      }
    }
    return kind[r] == kRegN || kind[r] == kRegOther ? kRegOther : kind[r] == kRegConstant ? kRegConstant : kRegValue;
  }
};

RegisterKind Worst(RegisterKind a, RegisterKind b) { return a == kRegOther || b == kRegOther ? kRegOther : kRegValue; }

template <bool kNote, bool kShape = !kNote>
plurals_period::Shape ReadShape(const PluralsGettext& g, Atoms* atoms) noexcept {
  const plurals_record::State& st = plurals_record::StateOf(g);
  ShapeReader<kNote, kShape> s;
  s.atoms = atoms;
  plurals_period::AddCut(s.shape, 1);
  const uint32_t size = st.code_size <= PLURALS_GETTEXT_MAX_CODE ? st.code_size : 0;
  constexpr unsigned kMask = PLURALS_GETTEXT_MAX_CODE - 1;
  for (uint32_t i = 0; i < size; ++i) {
    const plurals_record::Instruction& o = st.code[i];
    const unsigned a = o.a & kMask, b = o.b & kMask, c = o.c & kMask;
    RegisterKind result = kRegValue;
    switch (o.op) {
      case kOpN: result = kRegN; break;
      case kOpK: result = kRegConstant; break;
      case kOpNMod: result = kRegResidue, s.k[i] = o.k32; break;
      case kOpNot: s.NoteLogic(i, o.op, a, a); result = s.Truth(a); break;
      case kOpAnd: case kOpOr: s.NoteLogic(i, o.op, a, b); result = Worst(s.Truth(a), s.Truth(b)); break;
      case kOpCond: s.CommitTruth(a); result = Worst(s.Truth(a), Worst(s.Used(b), s.Used(c))); break;
      case kOpCondK: s.CommitTruth(a); result = Worst(s.Truth(a), s.Used(b)); break;
      case kOpCondKK: s.CommitTruth(a); result = s.Truth(a); break;
      case kOpRange:
        s.NoteTest(i, a, [&](uint64_t m, ResidueSet& set) {
          const uint64_t end = uint64_t{o.k32} + o.k;  // a - k32 <= k
          if (end >= o.k32) {
            set = ResidueSet::Interval(m, o.k32, end);
            return true;
          }
          // Wraps past 2^64 - 1: up to the wrapped end, or from k32 on.
          const ResidueSet low = ResidueSet::Interval(m, 0, end), high = ResidueSet::Interval(m, o.k32, UINT64_MAX);
          return low.Union(high, set);
        });
        s.Threshold(a, o.k32);
        result = s.Threshold(a, uint64_t{o.k32} + o.k + 1);
        break;
      case kOpLtN: case kOpGtN: case kOpLeN: case kOpGeN: case kOpEqN: case kOpNeN:
        if (!kShape) break;
        plurals_period::AddCut(s.shape, o.k);
        if (o.k < UINT64_MAX) plurals_period::AddCut(s.shape, o.k + 1);
        break;
      case kOpLtK: case kOpGtK: case kOpLeK: case kOpGeK: case kOpEqK: case kOpNeK:
        s.NoteComparison(i, o.op, a, o.k);
        result = s.Compared(a, o.k);
        break;
      case kOpModK:
        if (s.kind[a] == kRegN) {
          result = kRegResidue;
          s.k[i] = o.k;
          break;
        }
        result = s.Used(a);
        break;
      case kOpMulK: case kOpDivK: case kOpAddK: case kOpSubK:
        result = s.Used(a);
        break;
      default:  // a OP b
        result = Worst(s.Used(a), s.Used(b));
        break;
    }
    s.kind[i] = result;
  }
  if (size == 0 || s.Used((size - 1) & kMask) == kRegOther) s.shape.overflow = true;
  return s.shape;
}

}  // namespace

plurals_period::Shape ShapeOf(const PluralsGettext& g) noexcept { return ReadShape<false>(g, nullptr); }

namespace {

// Which counts the range `f` (as entry 0 of a record) takes.
inline bool RangeTakesCount(const PluralsForm& f, uint32_t n) {
  Plurals one{};
  one.count = 1;
  one.zero_form = -1;
  one.form[0] = f;
  return plurals_select::Form(one, n) == 0;
}

struct RangeSearch {
  const PluralsGettext* g;
  plurals_period::Shape shape;  // the expression's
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
  const uint32_t f = FormOf(*s.g, n);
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
      if (n < plurals_period::kAll && !visit(static_cast<uint32_t>(n))) return;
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
  plurals_period::Shape shape = s.shape;
  Plurals one{};
  one.count = 1;
  one.form[0] = f;
  plurals_period::Merge(shape, plurals_period::OfRecord(one));
  const bool decided = plurals_period::ForEachWitness(shape, kWitnessBudget, check);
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
  plurals_period::Shape shape = s.shape;
  plurals_period::AddPeriod(shape, m);
  auto note = [&](uint64_t n) {
    if (NeedAt(s, static_cast<uint32_t>(n)) != need) return true;
    const uint32_t b = static_cast<uint32_t>(m ? n % m : n);
    if (!e.any || b < e.lo) e.lo = b;
    if (!e.any || b > e.hi) e.hi = b;
    e.any = true;
    return true;
  };
  plurals_period::ForEachWitness(shape, kWitnessBudget, note);
  // The largest count of each class, for the largest count with the need.
  if (m == 0) plurals_period::ForEachLastWitnessUpTo(shape, plurals_period::kLast32, kWitnessBudget, note);
  return e;
}

constexpr uint32_t kMaxModulo = 1000;

// A range n % m in an arc of residues (wrapping past m - 1 when needed),
// with or without the teen flag, from what the counts need of each residue.
bool ModuloRange(RangeSearch& s, uint32_t m, bool flag, PluralsForm& out) {
  bool take[kMaxModulo] = {}, leave[kMaxModulo] = {};
  plurals_period::Shape shape = s.shape;
  plurals_period::AddPeriod(shape, m);
  plurals_period::AddPeriod(shape, 100);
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
  const bool decided = plurals_period::ForEachWitness(shape, kWitnessBudget, record);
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
  if (period > kMaxModulo && period < plurals_period::kAll) {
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
  g.rule_reason = PLURALS_RULE_FOUND;
  g.reason_form = 0;
  g.reason_count = 0;
  const plurals_period::Shape shape = ShapeOf(g);
  if (!g.covered) {
    g.rule_reason = PLURALS_RULE_NOT_PROVEN;
    return;
  }
  if (shape.overflow || plurals_period::WitnessCount(shape) > kWitnessBudget) {
    g.rule_reason = PLURALS_RULE_TOO_MANY_COUNTS;
    return;
  }
  if (g.nplurals > 4) {
    g.rule_reason = PLURALS_RULE_TOO_MANY_FORMS;
    return;
  }
  bool beyond = false;
  plurals_period::ForEachWitness(shape, kWitnessBudget, [&](uint32_t n) {
    if (Run(g, n, nullptr) < g.nplurals) return true;
    beyond = true;
    g.reason_count = n;
    return false;
  });
  if (beyond) {
    g.rule_reason = PLURALS_RULE_BEYOND_NPLURALS;
    return;
  }
  uint32_t failed_form = 0, failed_count = 0;
  for (int zero = 0; zero < 2; ++zero) {
    Plurals rule{};
    rule.count = g.nplurals - 1;
    rule.zero_form = zero ? static_cast<int32_t>(FormOf(g, 0)) : -1;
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
  g.rule_reason = PLURALS_RULE_NOT_ONE_RANGE;
  g.reason_form = failed_form;
  g.reason_count = failed_count;
}

namespace {

// The classes of counts the expression cannot tell apart, read from its
// tests (Atoms) rather than from its points: a count's stretch and, for
// each modulus, which of its tests the residue passes. The expression is
// run once a class: a table proof asks for the same class many times.
struct Classes {
  static constexpr int kMaxArcs = 2 * Atoms::kMaxIntervals + 1;
  static constexpr uint64_t kMemo = 4096;
  const PluralsGettext* g;
  const plurals_period::Shape* shape;
  int moduli;
  uint64_t k[plurals_period::Shape::kMaxModuli];
  bool used[plurals_period::Shape::kMaxModuli];
  int arcs[plurals_period::Shape::kMaxModuli];
  uint64_t start[plurals_period::Shape::kMaxModuli][kMaxArcs];  // of each arc, increasing
  uint8_t id[plurals_period::Shape::kMaxModuli][kMaxArcs];      // the arc's tests, numbered
  uint64_t radix[plurals_period::Shape::kMaxModuli];
  uint64_t size;  // keys, or 0 when more than the memo holds
  uint8_t memo[kMemo];  // form of a key, 0xFF when not yet known
  // Of each residue below 200, its id times the modulus's place in the key.
  uint16_t small[plurals_period::Shape::kMaxModuli][plurals_table::kSize];
  ProofCost* cost;

  void Read(const PluralsGettext& expression, const plurals_period::Shape& s, const Atoms& atoms) {
    g = &expression;
    shape = &s;
    moduli = atoms.moduli;
    size = 0;
    // A decision list runs in fewer instructions than a class is found in.
    if (plurals_record::StateOf(expression).terms != 0) return;
    size = static_cast<uint64_t>(s.cuts);
    for (int i = 0; i < moduli; ++i) {
      const Atoms::OfModulus& m = atoms.mod[i];
      k[i] = m.k;
      used[i] = m.used;
      arcs[i] = 0;
      if (m.used) {
        radix[i] = m.k;
      } else {
        // Where a test's truth may change, in order; then each arc's tests.
        uint64_t* b = start[i];
        int n = 0;
        b[n++] = 0;
        for (int j = 0; j < m.intervals; ++j) {
          b[n++] = m.lo[j];
          if (m.hi[j] < m.k - 1) b[n++] = m.hi[j] + 1;
        }
        std::sort(b, b + n);
        n = static_cast<int>(std::unique(b, b + n) - b);
        // Each interval marks the arcs it covers with its set.
        uint64_t of_arc[kMaxArcs];
        for (int a = 0; a < n; ++a) of_arc[a] = 0;
        for (int j = 0; j < m.intervals; ++j) {
          int a = 0, top = n - 1;  // the arc starting at lo
          while (a < top) {
            const int mid = (a + top) / 2;
            if (b[mid] < m.lo[j]) a = mid + 1;
            else top = mid;
          }
          for (; a < n && b[a] <= m.hi[j]; ++a) of_arc[a] |= uint64_t{1} << m.owner[j];
        }
        uint64_t distinct[kMaxArcs];
        int ids = 0;
        for (int a = 0; a < n; ++a) {
          const uint64_t tests = of_arc[a];
          int same = 0;
          while (same < ids && distinct[same] != tests) ++same;
          if (same == ids) distinct[ids++] = tests;
          id[i][a] = static_cast<uint8_t>(same);
        }
        arcs[i] = n;
        radix[i] = static_cast<uint64_t>(ids);
        last_r[i] = 0;
        last_id[i] = id[i][0];
        // The first residues' ids at once, for the counts of the table.
      }
      size = size != 0 && radix[i] <= kMemo && size * radix[i] <= kMemo ? size * radix[i] : 0;
    }
    if (size == 0) return;
    std::memset(memo, 0xFF, size);
    // The keys of the counts below 200 from a table a modulus.
    uint64_t place = 1;
    for (int i = moduli; i-- > 0;) {
      const uint64_t below = k[i] < plurals_table::kSize ? k[i] : plurals_table::kSize;
      if (used[i]) {
        for (uint64_t r = 0; r < below; ++r) small[i][r] = static_cast<uint16_t>(r * place);
      } else {
        for (int a = 0; a < arcs[i] && start[i][a] < below; ++a) {
          const uint64_t end = a + 1 < arcs[i] && start[i][a + 1] < below ? start[i][a + 1] : below;
          for (uint64_t r = start[i][a]; r < end; ++r) small[i][r] = static_cast<uint16_t>(id[i][a] * place);
        }
      }
      place *= radix[i];
    }
    stretch_place = place;
  }
  uint64_t stretch_place;

  // The last residue looked up for each modulus, and its id: the counts of
  // one residue of 100 share theirs for every modulus dividing 100.
  uint64_t last_r[plurals_period::Shape::kMaxModuli], last_id[plurals_period::Shape::kMaxModuli];

  uint64_t Key(uint64_t n) {
    int stretch = shape->cuts - 1;
    while (stretch > 0 && shape->cut[stretch] > n) --stretch;
    uint64_t key = static_cast<uint64_t>(stretch);
    for (int i = 0; i < moduli; ++i) {
      const uint64_t r = n % k[i];
      uint64_t which = r;
      if (!used[i] && r == last_r[i]) {
        which = last_id[i];
      } else if (!used[i]) {
        int lo = 0, hi = arcs[i] - 1;  // the last arc starting at r or before
        while (lo < hi) {
          const int mid = (lo + hi + 1) / 2;
          if (start[i][mid] <= r) lo = mid;
          else hi = mid - 1;
        }
        which = id[i][lo];
        last_r[i] = r;
        last_id[i] = which;
      }
      key = key * radix[i] + which;
    }
    return key;
  }

  // The same for a count below 200.
  // The keys of the counts below 200 (below the memo's size), a modulus
  // at a time.
  void SmallKeys(uint16_t* keys) const {
    for (int c = 0; c < shape->cuts; ++c) {
      const uint64_t end = c + 1 < shape->cuts && shape->cut[c + 1] < plurals_table::kSize ? shape->cut[c + 1]
                                                                                          : plurals_table::kSize;
      for (uint64_t n = shape->cut[c]; n < end; ++n) keys[n] = static_cast<uint16_t>(c * stretch_place);
      if (end == plurals_table::kSize) break;
    }
    for (int i = 0; i < moduli; ++i) {
      const uint16_t* of = small[i];
      const uint32_t period = k[i] < plurals_table::kSize ? static_cast<uint32_t>(k[i]) : plurals_table::kSize;
      for (uint32_t base = 0; base < plurals_table::kSize; base += period) {
        const uint32_t span = plurals_table::kSize - base < period ? plurals_table::kSize - base : period;
        for (uint32_t r = 0; r < span; ++r) keys[base + r] = static_cast<uint16_t>(keys[base + r] + of[r]);
      }
    }
  }

  int Known(uint64_t key, uint64_t n) {
    uint8_t& known = memo[key];
    if (known != 0xFF) return known;
    ++cost->evaluations;
    const uint32_t f = FormOf(*g, n);
    if (f < 0xFF) known = static_cast<uint8_t>(f);
    return static_cast<int>(f);
  }

  int Run(uint64_t n) {
    ++cost->evaluations;
    return static_cast<int>(FormOf(*g, n));
  }
  int Form(uint64_t n) { return size == 0 ? Run(n) : Known(Key(n), n); }
};

// Which of n's tests on the residue 100j + rho of a modulus 100t hold:
// j in *jlo..*jhi; false when none does.
bool Lifts(uint64_t lo, uint64_t hi, uint64_t rho, uint64_t* jlo, uint64_t* jhi) {
  if (hi < rho) return false;
  *jlo = lo <= rho ? 0 : (lo - rho) / 100 + ((lo - rho) % 100 != 0);
  *jhi = (hi - rho) / 100;
  return *jlo <= *jhi;
}

// The intervals of the tests of moduli above 100 a residue proof takes.
constexpr int kMaxTests = 128;

// A test of a modulus 100t above 100, and the residues rho of 100 whose
// counts it tells apart (bit rho of `reach`).
struct VariantTest {
  uint64_t t, lo, hi;
  uint64_t reach[2];
  // No q below this (and 2) is where its truth changes, whatever rho: the
  // lifts of lo and hi + 1 lie at q >= x / 100 for x - rho, rho < 100.
  uint64_t soonest;
};

bool Reaches(const VariantTest& v, uint64_t rho) { return (v.reach[rho >> 6] >> (rho & 63)) & 1; }

// The first residue of 100 from `from` on in the bit set, or 100.
uint64_t NextResidue(const uint64_t* set, uint64_t from) {
  for (; from < 128; from = (from | 63) + 1) {
    const uint64_t bits = set[from >> 6] >> (from & 63);
    if (bits == 0) continue;
#if defined(__GNUC__)
    from += static_cast<uint64_t>(__builtin_ctzll(bits));
#else
    for (uint64_t b = bits; (b & 1) == 0; b >>= 1) ++from;
#endif
    return from < 100 ? from : 100;
  }
  return 100;
}

// The exception's counts among those of one residue of 100: n = 100q + rho
// with q >= from and q = from modulo t.
struct QException {
  uint64_t from, t;
};

// Visits q >= 2 on the candidates of q -> form(100q + rho) up to `last`
// (with the exception's counts told apart when `e` is not null), while
// visit(q) returns true: every class of those counts is represented, the
// first of each. Counts the candidates against `budget`; false when over.
template <typename Visit>
bool WalkResidue(const VariantTest* tests, int count_of_tests, uint64_t rho, uint64_t last, const QException* e,
                 uint64_t& budget, ProofCost& cost, Visit&& visit) {
  // Where each test's truth may change: residues of q modulo t. Below the
  // first q >= 2 at one of them, every q is as q = 1: nothing to walk.
  struct Point {
    uint64_t t, at;
  };
  Point points[2 * kMaxTests + 2];
  int count = 0;
  uint64_t first = UINT64_MAX;
  auto note = [&](uint64_t t, uint64_t at) {
    if (at >= t) return;
    points[count++] = Point{t, at};
    const uint64_t q = at >= 2 ? at : at + t;  // t >= 2
    if (q < first) first = q;
  };
  for (int i = 0; i < count_of_tests; ++i) {
    const VariantTest& v = tests[i];
    if (!Reaches(v, rho)) continue;  // the same on every count of the residue
    uint64_t jlo = 0, jhi = 0;  // n % 100t = 100 (q % t) + rho
    if (!Lifts(v.lo, v.hi, rho, &jlo, &jhi) || (jlo == 0 && jhi == v.t - 1)) continue;
    note(v.t, jlo);
    note(v.t, jhi + 1);
  }
  if (e != nullptr) {
    note(e->t, e->from % e->t);
    note(e->t, e->from % e->t + 1);
    if (e->from < first) first = e->from;
  }
  if (first > last) return true;
  plurals_period::Shape qs = plurals_period::Flat();
  plurals_period::AddCut(qs, 1);
  if (e != nullptr) plurals_period::AddCut(qs, e->from);
  for (int i = 0; i < count; ++i) plurals_period::AddPoint(qs, points[i].t, points[i].at);
  if (qs.overflow) return false;
  if (last < 2) return true;
  uint64_t visited = 0;
  const bool decided = plurals_period::ForEachWitnessUpTo(qs, last, budget, [&](uint64_t q) {
    ++visited;
    return q < 2 || visit(q);
  });
  budget -= visited < budget ? visited : budget;
  cost.candidates += visited;
  return decided;
}

constexpr uint64_t kResidueBudget = 512;

// plurals_table::Build for an expression whose thresholds of n all lie at
// 100 or below and whose other moduli are multiples of 100, decided on each
// residue of 100 apart: from 100 on, n = 100q + rho, and the table is exact
// where q -> form(100q + rho) is constant for every rho. Only the residues
// whose tests on the larger moduli are not the same for every q can break
// it (rho = 0 for CLDR's n % 1000000 == 0), and for each of them q
// depends on a few residues of q alone: a handful of candidates, where the
// walk over the whole shape visits a thousand. The same answers as
// plurals_table::Build (with `exception`, which this always has); -1 when
// this cannot decide, and Build is to be asked.
// (Kept out of BuildTable: the common case there stays as lean as it was.)
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int FastTable(const PluralsGettext& g, const plurals_period::Shape& shape, uint8_t* table, uint64_t* breaks_at,
              PluralsTableException* exception, ProofCost& cost) {
  *breaks_at = 0;
  *exception = PluralsTableException{};
  exception->last = UINT64_MAX;
  if (shape.overflow || shape.cut[shape.cuts - 1] > 100) return -1;
  Atoms atoms;
  ReadShape<true>(g, &atoms);
  if (atoms.over) return -1;
  for (int i = 0; i < atoms.moduli; ++i) {
    const Atoms::OfModulus& m = atoms.mod[i];
    if (100 % m.k != 0 && (m.k % 100 != 0 || m.used)) return -1;
  }
  Classes classes;
  classes.cost = &cost;
  classes.Read(g, shape, atoms);
  // One evaluation a piece of the first 200 counts, as Build fills it.
  bool fits = true;
  auto fill = [&](uint64_t lo, uint64_t hi) {
    const int f = classes.Form(lo);
    fits = f >= 0 && f <= 255;
    for (uint64_t n = lo; n <= hi && fits; ++n) table[n] = static_cast<uint8_t>(f);
    return fits;
  };
  if (classes.size != 0) {  // each count's class is cheaper than the pieces
    uint16_t keys[plurals_table::kSize];
    classes.SmallKeys(keys);
    // (A form is below nplurals, so at most 254: it fits.)
    for (uint32_t n = 0; n < plurals_table::kSize; ++n) {
      const uint8_t known = classes.memo[keys[n]];
      table[n] = known != 0xFF ? known : static_cast<uint8_t>(classes.Known(keys[n], n));
    }
  } else if (!plurals_period::ForEachPiece(shape, plurals_table::kSize - 1, plurals_table::kSize, fill) && fits) {
    for (uint32_t n = 0; n < plurals_table::kSize && fits; ++n) fits = fill(n, n);
  }
  if (!fits) return 0;
  // The residues of 100 whose counts some test of a larger modulus tells
  // apart.
  VariantTest tests[kMaxTests];
  int count_of_tests = 0;
  uint64_t sensitive[2] = {0, 0};
  for (int i = 0; i < atoms.moduli; ++i) {
    const Atoms::OfModulus& m = atoms.mod[i];
    if (100 % m.k == 0) continue;
    const uint64_t t = m.k / 100;
    // Each interval of each set apart: its lifts decide where the set can
    // change (the set's own may change at fewer).
    for (int j = 0; j < m.intervals; ++j) {
      if (count_of_tests == kMaxTests) return -1;
      VariantTest& v = tests[count_of_tests++];
      const uint64_t from_lo = m.lo[j] / 100, from_hi = (m.hi[j] + 1) / 100;
      v = VariantTest{t, m.lo[j], m.hi[j], {0, 0}, from_lo < from_hi ? from_lo : from_hi};
      if (v.soonest < 2) v.soonest = 2;
      if (m.hi[j] - m.lo[j] < 99) {  // at most one count of a residue: each is told apart
        for (uint64_t x = m.lo[j]; x <= m.hi[j]; ++x) v.reach[(x % 100) >> 6] |= uint64_t{1} << (x % 100 & 63);
      } else {
        for (uint64_t rho = 0; rho < 100; ++rho) {
          uint64_t jlo = 0, jhi = 0;
          if (Lifts(m.lo[j], m.hi[j], rho, &jlo, &jhi) && !(jlo == 0 && jhi == t - 1))
            v.reach[rho >> 6] |= uint64_t{1} << (rho & 63);
        }
      }
      sensitive[0] |= v.reach[0];
      sensitive[1] |= v.reach[1];
    }
  }
  // Real rules need a few dozen candidates here; past this budget the walk
  // over the whole shape decides (or not), so that a crafted expression
  // pays for both ways at most once.
  uint64_t budget = kResidueBudget;
  // The first count the table gets wrong: the least over the residues,
  // each walked only below the least found so far.
  uint64_t first_wrong = UINT64_MAX;
  for (uint64_t rho = NextResidue(sensitive, 0); rho < 100; rho = NextResidue(sensitive, rho + 1)) {
    uint64_t last = (UINT64_MAX - rho) / 100;
    if (first_wrong != UINT64_MAX) {
      const uint64_t below = (first_wrong - rho - 1) / 100;  // 100q + rho < first_wrong
      if (first_wrong < 200 + rho) continue;
      if (below < last) last = below;
      uint64_t soonest = UINT64_MAX;  // no candidate q >= 2 comes before
      for (int i = 0; i < count_of_tests; ++i)
        if (Reaches(tests[i], rho) && tests[i].soonest < soonest) soonest = tests[i].soonest;
      if (soonest > last) continue;
    }
    const int ref = table[100 + rho];
    const bool decided = WalkResidue(tests, count_of_tests, rho, last, nullptr, budget, cost, [&](uint64_t q) {
      if (classes.Form(100 * q + rho) == ref) return true;
      first_wrong = 100 * q + rho;
      return false;
    });
    if (!decided) return -1;
  }
  if (first_wrong == UINT64_MAX) return 1;
  *breaks_at = first_wrong;
  const bool narrow = first_wrong > plurals_period::kLast32;
  auto fallback = [&] {
    if (narrow) exception->last = plurals_period::kLast32;
    return narrow ? 1 : 0;
  };
  uint64_t modulus = 0;
  for (int i = 0; i < shape.moduli && modulus == 0; ++i)
    if (100 % shape.mod[i].k != 0) modulus = shape.mod[i].k;  // the moduli come largest first
  const int f = classes.Form(first_wrong);
  if (modulus == 0 || modulus % 100 != 0 || modulus > 0xFFFFFFFFu || f < 0 || f > 255) return fallback();
  // The exception's counts take f, and every other count from 100 on the
  // form of its residue of 100.
  const QException e{first_wrong / 100, modulus / 100};
  const uint64_t excepted_rho = first_wrong % 100;
  for (uint64_t rho = NextResidue(sensitive, 0); rho < 100; rho = NextResidue(sensitive, rho + 1)) {
    const int ref = table[100 + rho];
    const bool here = rho == excepted_rho;
    bool exact = true;
    const bool decided =
        WalkResidue(tests, count_of_tests, rho, (UINT64_MAX - rho) / 100, here ? &e : nullptr, budget, cost, [&](uint64_t q) {
          const bool excepted = here && q >= e.from && q % e.t == e.from % e.t;
          exact = classes.Form(100 * q + rho) == (excepted ? f : ref);
          return exact;
        });
    if (!decided) return -1;
    if (!exact) return fallback();
  }
  *exception = plurals_table::MakeException(first_wrong, modulus, first_wrong, static_cast<uint32_t>(f));
  *breaks_at = 0;
  return 1;
}

}  // namespace

uint32_t CountForms(const PluralsGettext& g, ProofCost* cost) {
  if (!g.covered) return 0;
  ProofCost unused;
  ProofCost& spent = cost != nullptr ? *cost : unused;
  const uint64_t allowed = kWalkWork / RunWork(g);
  uint64_t largest = 0, runs = 0;
  bool over = false;
  auto look = [&](uint64_t n) {
    if (runs == allowed) return !(over = true);
    ++runs;
    ++spent.evaluations;
    const uint64_t v = Run(g, n, nullptr);
    if (v > largest) largest = v;
    return largest < PLURALS_GETTEXT_MAX_FORMS;
  };
  const bool decided = plurals_period::ForEachWideWitness(ShapeOf(g), kWitnessBudget, look);
  spent.over = over;
  if (!decided || over || largest >= PLURALS_GETTEXT_MAX_FORMS) return 0;
  return static_cast<uint32_t>(largest + 1);
}

// The fastest exact path: the form table, when the proof covers the
// expression and finds its forms repeating every 100 counts from 100 on.
void BuildTable(PluralsGettext& g, ProofCost* cost, bool by_residues) {
  g.table_breaks_at = 0;
  if (!g.covered) return;
  ProofCost unused;
  ProofCost& spent = cost != nullptr ? *cost : unused;
  plurals_record::State& st = plurals_record::StateOf(g);
  // The walk over the whole shape may run the expression this many times
  // (the longer its program, the fewer), so that no header within the
  // reader's bounds keeps reading busy: real ones need a few hundred runs
  // at most. Past it the walk is stopped (its forms no longer fit a byte
  // and no two are equal, so that Build stops at once) and its answer dropped: the
  // expression serves, exact, only slower to select.
  const uint64_t allowed = kWalkWork / RunWork(g);
  uint64_t runs = 0;
  bool over = false;
  int toggle = 0;
  // Every 64-bit count, as PluralsGettextForm would serve it without the
  // table (a rule record beyond 32 bits as plurals_select::FormWide reads it).
  auto form = [&g, &spent, &runs, &over, &toggle, allowed](uint64_t n) {
    if (runs == allowed) {
      over = true;
      return 256 + (toggle ^= 1);
    }
    ++runs;
    ++spent.evaluations;
    return g.served_by == PLURALS_BY_RULE ? plurals_select::FormWide(g.rule, n) : static_cast<int>(FormOf(g, n));
  };
  plurals_period::Shape shape = ShapeOf(g);
  // The table serves where it is built and the record can keep its
  // exception beside it (with the exception's form after the table, and
  // the mini table where the forms stop changing early).
  auto keep = [&g, &st](bool built, const PluralsTableException& exception) {
    st.table_exception = plurals_table::Exception{};
    if (!built || !plurals_table::Keep(&st.table_exception, exception, st.table)) return;
    g.served_by = PLURALS_BY_TABLE;
    st.table[plurals_table::kSize] = st.table_exception.form;
    if (st.table_exception.tail != plurals_table::kNoTail)
      plurals_table::FillMini(st.mini, st.table, st.table_exception.tail, st.table_exception.form);
  };
  PluralsTableException exception{};
  // The shape alone decides the common case at once (inside Build); the
  // rest is decided residue by residue of 100 where it can be.
  if (by_residues && g.served_by != PLURALS_BY_RULE && !plurals_table::PeriodicFrom100(shape)) {
    const int decided = FastTable(g, shape, st.table, &g.table_breaks_at, &exception, spent);
    if (decided >= 0) {
      spent.by_residues = true;
      keep(decided != 0, exception);
      return;
    }
  }
  if (g.served_by == PLURALS_BY_RULE) plurals_period::Merge(shape, plurals_period::OfRecord(g.rule));
  const bool built = plurals_table::Build(shape, kWitnessBudget, form, st.table, &g.table_breaks_at, &exception);
  if (over) {
    spent.over = true;
    g.table_breaks_at = 0;  // not decided
    keep(false, exception);
    return;
  }
  keep(built, exception);
}

}  // namespace plurals_expression
