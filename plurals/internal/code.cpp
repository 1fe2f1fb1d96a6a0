#include "internal/code.h"

#include "internal/expression.h"
#include "internal/parse.h"
#include "internal/period.h"
#include "internal/record.h"

namespace plurals_internal {
namespace {

// Compiling the tree into a straight program for a register machine:
// instruction i computes register i from earlier registers, n and its
// constants, and the last one written is the value. There are no jumps:
// every call runs the same instructions in the same order, so the machine's
// dispatch predicts perfectly, and ?: and && || become selects. (gettext
// evaluates lazily; the values are the same, since nothing here traps, and
// Run replays the laziness where a division by zero happened, to abandon
// the evaluation only where gettext would have divided.) n itself, each
// n % K and each constant are computed once, and x >= a && x <= b is one
// range test.

using plurals_internal::Instruction;

struct Emitter {
  Instruction* code;
  int size;
  bool failed;
  const Node* nodes;
  int n_register;
  uint64_t mod_k[8];
  int mod_register[8];
  int mods;
};

int Emit(Emitter& e, uint8_t op, int a = 0, int b = 0, int c = 0, uint64_t k = 0, uint32_t k32 = 0) {
  if (e.failed || e.size == PLURALS_GETTEXT_MAX_CODE) {
    e.failed = true;
    return 0;
  }
  Instruction& o = e.code[e.size];
  o = Instruction{};
  o.op = op;
  o.a = static_cast<uint8_t>(a);
  o.b = static_cast<uint8_t>(b);
  o.c = static_cast<uint8_t>(c);
  o.k = k;
  o.k32 = k32;
  return e.size++;
}

// 2^64 / k rounded up: with it, n % k is the high half of
// (magic * n mod 2^64) * k for every 32-bit n and k (Lemire's fastmod;
// run.cpp divides the wider counts).
uint64_t FastModMagic(uint32_t k) { return UINT64_MAX / k + 1; }

uint8_t BinaryOp(Op op) { return static_cast<uint8_t>(kOpMul + (op - kMul)); }
uint8_t ConstOp(Op op) { return static_cast<uint8_t>(kOpMulK + (op - kMul)); }
uint8_t CompareNOp(Op op) { return static_cast<uint8_t>(kOpLtN + (op - kLt)); }

// n, or n % K with a constant K: the values computed once.
bool IsBase(const Emitter& e, const Node& node) {
  return node.op == kVar || (node.op == kMod && e.nodes[node.a].op == kVar && e.nodes[node.b].op == kNum &&
                             e.nodes[node.b].value - 1 < 0xFFFFFFFFu);  // 1..2^32-1
}

bool SameBase(const Emitter& e, const Node& x, const Node& y) {
  if (x.op != y.op) return false;
  return x.op == kVar || e.nodes[x.b].value == e.nodes[y.b].value;
}

// x >= lo (or x > lo - 1) for a base x: the bound, as the lowest value taken.
bool LowerBound(const Emitter& e, const Node& node, uint64_t& lo) {
  if (!IsBase(e, e.nodes[node.a]) || e.nodes[node.b].op != kNum) return false;
  const uint64_t k = e.nodes[node.b].value;
  if (node.op == kGe) return lo = k, true;
  if (node.op == kGt && k < UINT64_MAX) return lo = k + 1, true;
  return false;
}

bool UpperBound(const Emitter& e, const Node& node, uint64_t& hi) {
  if (!IsBase(e, e.nodes[node.a]) || e.nodes[node.b].op != kNum) return false;
  const uint64_t k = e.nodes[node.b].value;
  if (node.op == kLe) return hi = k, true;
  if (node.op == kLt && k > 0) return hi = k - 1, true;
  return false;
}

int EmitNode(Emitter& e, int index);

int EmitBase(Emitter& e, const Node& node) {
  if (node.op == kVar) {
    if (e.n_register < 0) e.n_register = Emit(e, kOpN);
    return e.n_register;
  }
  const uint64_t k = e.nodes[node.b].value;
  for (int i = 0; i < e.mods; ++i)
    if (e.mod_k[i] == k) return e.mod_register[i];
  const int r = Emit(e, kOpNMod, 0, 0, 0, FastModMagic(static_cast<uint32_t>(k)), static_cast<uint32_t>(k));
  if (e.mods < 8) {
    e.mod_k[e.mods] = k;
    e.mod_register[e.mods++] = r;
  }
  return r;
}

int EmitNode(Emitter& e, int index) {
  if (e.failed) return 0;
  const Node& node = e.nodes[index];
  if (IsBase(e, node)) return EmitBase(e, node);
  switch (node.op) {
    case kNum:
      return Emit(e, kOpK, 0, 0, 0, node.value);
    case kNot:
      return Emit(e, kOpNot, EmitNode(e, node.a));
    case kCond: {
      const int c = EmitNode(e, node.a);
      const Node& then = e.nodes[node.b];
      const Node& otherwise = e.nodes[node.c];
      if (then.op == kNum && otherwise.op == kNum && otherwise.value <= 0xFFFFFFFFu)
        return Emit(e, kOpCondKK, c, 0, 0, then.value, static_cast<uint32_t>(otherwise.value));
      if (then.op == kNum) return Emit(e, kOpCondK, c, EmitNode(e, node.c), 0, then.value);
      const int a = EmitNode(e, node.b);
      const int b = EmitNode(e, node.c);
      return Emit(e, kOpCond, c, a, b);
    }
    case kAnd: {
      uint64_t lo = 0, hi = 0;
      const Node& l = e.nodes[node.a];
      const Node& r = e.nodes[node.b];
      if (LowerBound(e, l, lo) && UpperBound(e, r, hi) && SameBase(e, e.nodes[l.a], e.nodes[r.a]) && lo <= hi &&
          lo <= 0xFFFFFFFFu) {
        const int x = EmitBase(e, e.nodes[l.a]);
        return Emit(e, kOpRange, x, 0, 0, hi - lo, static_cast<uint32_t>(lo));
      }
      const int a = EmitNode(e, node.a);
      return Emit(e, kOpAnd, a, EmitNode(e, node.b));
    }
    case kOr: {
      const int a = EmitNode(e, node.a);
      return Emit(e, kOpOr, a, EmitNode(e, node.b));
    }
    default:
      break;
  }
  const Node& r = e.nodes[node.b];
  if (r.op == kNum) {
    if (e.nodes[node.a].op == kVar && node.op >= kLt && node.op <= kNe)
      return Emit(e, CompareNOp(node.op), 0, 0, 0, r.value);
    return Emit(e, ConstOp(node.op), EmitNode(e, node.a), 0, 0, r.value);
  }
  const int a = EmitNode(e, node.a);
  return Emit(e, BinaryOp(node.op), a, EmitNode(e, node.b));
}

// The same expression as a decision list, where it is one (every real
// header is): tests of the form lo <= x <= lo + span on x = n or n % K,
// and an ordered list of terms, each a conjunction of tests held or not
// held, with the value of the first term that matches. Selection then runs
// two short loops of the same few instructions on every call, whatever n
// is, and never mispredicts.

// While building: up to 32 tests and terms, compacted into the record's
// plurals_internal::List at the end when they fit there.
constexpr uint32_t kMaxTests = 32;
constexpr uint32_t kMaxTerms = 32;

struct Terms {
  int count;
  uint32_t care[kMaxTerms];
  uint32_t want[kMaxTerms];
};

struct BuildTest {
  uint64_t lo;
  uint64_t span;
  uint32_t kill_if_held;  // the terms that need the test not to hold
  uint32_t kill_if_not;   // the terms that need it to hold
  uint32_t base;
};

struct ListScratch {
  uint32_t tests, terms, bases;
  uint32_t large_tests;  // of n % K with K above 100
  uint32_t base_k[3];
  uint64_t base_magic[3];
  BuildTest test[kMaxTests];
  uint64_t term_value[kMaxTerms];
};

struct ListBuilder {
  ListScratch* out;
  const Node* nodes;
  bool failed;
};

Terms True() {
  Terms t{};
  t.count = 1;
  return t;
}

Terms False() { return Terms{}; }

void AddTerm(ListBuilder& b, Terms& t, uint32_t care, uint32_t want) {
  for (int i = 0; i < t.count; ++i)
    if (t.care[i] == care && t.want[i] == want) return;
  if (t.count == static_cast<int>(kMaxTerms)) {
    b.failed = true;
    return;
  }
  t.care[t.count] = care;
  t.want[t.count++] = want;
}

Terms Or(ListBuilder& b, const Terms& x, const Terms& y) {
  Terms t = x;
  for (int i = 0; i < y.count; ++i) AddTerm(b, t, y.care[i], y.want[i]);
  return t;
}

Terms And(ListBuilder& b, const Terms& x, const Terms& y) {
  Terms t{};
  for (int i = 0; i < x.count; ++i)
    for (int j = 0; j < y.count; ++j) {
      if ((x.want[i] ^ y.want[j]) & x.care[i] & y.care[j]) continue;  // contradicts itself
      AddTerm(b, t, x.care[i] | y.care[j], x.want[i] | y.want[j]);
    }
  return t;
}

// The base a node reads, 0 for n and 1.. for each n % K; -1 for none.
int BaseIndex(ListBuilder& b, const Node& node) {
  if (node.op == kVar) return 0;
  const Node& k = b.nodes[node.b];
  if (node.op != kMod || b.nodes[node.a].op != kVar || k.op != kNum || k.value - 1 >= 0xFFFFFFFFu) return -1;
  ListScratch& g = *b.out;
  for (uint32_t i = 0; i < g.bases; ++i)
    if (g.base_k[i] == k.value) return static_cast<int>(i) + 1;
  if (g.bases == 3) return -1;
  g.base_k[g.bases] = static_cast<uint32_t>(k.value);
  g.base_magic[g.bases] = FastModMagic(static_cast<uint32_t>(k.value));
  return static_cast<int>(++g.bases);
}

// The literal "lo <= base <= lo + span" (or its negation) as terms.
Terms Test(ListBuilder& b, int base, uint64_t lo, uint64_t span, bool holds) {
  ListScratch& g = *b.out;
  uint32_t i = 0;
  while (i < g.tests && !(g.test[i].base == static_cast<uint32_t>(base) && g.test[i].lo == lo && g.test[i].span == span))
    ++i;
  if (i == g.tests) {
    if (g.tests == kMaxTests) {
      b.failed = true;
      return False();
    }
    g.test[i] = BuildTest{lo, span, 0, 0, static_cast<uint32_t>(base)};
    ++g.tests;
    // A test of n % K with K above 100 is always left for selection: past
    // the record's room for those, no list can be kept (a long CLDR rule,
    // such as az ordinal, stops here rather than at the end).
    if (base >= 1 && g.base_k[base - 1] > 100 && ++g.large_tests > static_cast<uint32_t>(plurals_internal::kListTests))
      b.failed = true;
  }
  Terms t{};
  t.count = 1;
  t.care[0] = uint32_t{1} << i;
  t.want[0] = holds ? t.care[0] : 0;
  return t;
}

// The node's truth value (negated when asked) as terms.
Terms Truth(ListBuilder& b, int index, bool negated) {
  if (b.failed) return False();
  const Node& node = b.nodes[index];
  switch (node.op) {
    case kNum:
      return (node.value != 0) != negated ? True() : False();
    case kNot:
      return Truth(b, node.a, !negated);
    case kAnd:
    case kOr: {
      const Terms x = Truth(b, node.a, negated), y = Truth(b, node.b, negated);
      return (node.op == kAnd) != negated ? And(b, x, y) : Or(b, x, y);
    }
    case kCond: {
      const Terms c = Truth(b, node.a, false), not_c = Truth(b, node.a, true);
      const Terms x = Truth(b, node.b, negated), y = Truth(b, node.c, negated);
      const Terms then = And(b, c, x);
      return Or(b, then, And(b, not_c, y));
    }
    default:
      break;
  }
  const int base = BaseIndex(b, node);
  if (base >= 0) return Test(b, base, 0, 0, negated);  // x is true when not 0
  if (node.op < kLt || node.op > kNe || b.nodes[node.b].op != kNum) {
    b.failed = true;
    return False();
  }
  const int x = BaseIndex(b, b.nodes[node.a]);
  if (x < 0) {
    b.failed = true;
    return False();
  }
  const uint64_t k = b.nodes[node.b].value;
  switch (node.op) {
    case kEq: return Test(b, x, k, 0, !negated);
    case kNe: return Test(b, x, k, 0, negated);
    case kLe: return Test(b, x, 0, k, !negated);
    case kGt: return Test(b, x, 0, k, negated);
    case kLt:
      if (k == 0) return negated ? True() : False();
      return Test(b, x, 0, k - 1, !negated);
    default:  // kGe
      if (k == 0) return negated ? False() : True();
      return Test(b, x, 0, k - 1, negated);
  }
}

bool IsTruthValue(const Node& node) {
  return node.op == kNot || node.op == kAnd || node.op == kOr || (node.op >= kLt && node.op <= kNe);
}

// The entries of the list for a node's value, appended to `out`.
void List(ListBuilder& b, int index, const Terms& guard) {
  if (b.failed) return;
  ListScratch& g = *b.out;
  const Node& node = b.nodes[index];
  auto add = [&](const Terms& t, uint64_t value) {
    for (int i = 0; i < t.count && !b.failed; ++i) {
      if (g.terms == kMaxTerms) {
        b.failed = true;
        return;
      }
      // Each test the term names rules it out one way.
      const uint32_t bit = uint32_t{1} << g.terms;
      for (uint32_t j = 0; j < kMaxTests; ++j) {
        if (!(t.care[i] >> j & 1)) continue;
        if (t.want[i] >> j & 1) g.test[j].kill_if_not |= bit;
        else g.test[j].kill_if_held |= bit;
      }
      g.term_value[g.terms++] = value;
    }
  };
  if (node.op == kNum) {
    add(guard, node.value);
  } else if (node.op == kCond) {
    // Counts left over by the then-branch's entries are those where the
    // condition is false: the else-branch's entries need no guard of it.
    List(b, node.b, And(b, guard, Truth(b, node.a, false)));
    List(b, node.c, guard);
  } else if (IsTruthValue(node)) {
    add(And(b, guard, Truth(b, index, false)), 1);
    add(guard, 0);
  } else {
    b.failed = true;
  }
}

// Builds the list and, when it fits the record's, stores it there in
// place of the machine's program; returns whether it did.
bool BuildList(plurals_internal::RecordState& st, const Node* nodes, int root) {
  ListScratch g{};
  ListBuilder b{&g, nodes, false};
  List(b, root, True());
  // The last entry must match every count, so that one always matches.
  bool last_always = g.terms > 0;
  for (uint32_t j = 0; j < g.tests && last_always; ++j)
    last_always = !((g.test[j].kill_if_held | g.test[j].kill_if_not) >> (g.terms - 1) & 1);
  if (b.failed || !last_always || g.terms > static_cast<uint32_t>(plurals_internal::kListTerms)) return false;
  for (uint32_t i = 0; i < g.terms; ++i)
    if (g.term_value[i] > 255) return false;
  plurals_internal::List list{};
  // Tests of a small base are answered for each of its residues now; only
  // the tests of n itself and of large moduli are left for selection.
  bool small = true;
  for (uint32_t i = 0; i < g.tests; ++i)
    if (g.test[i].base == 0 && (g.test[i].lo >= 100 || g.test[i].span >= 100 - g.test[i].lo)) small = false;
  list.small_tests = small;
  uint32_t residues = 0;
  for (uint32_t i = 0; i < g.bases; ++i) {
    list.base_k[i] = g.base_k[i];
    list.base_magic[i] = g.base_magic[i];
    list.residue_at[i] = plurals_internal::kNoResidues;
    if (g.base_k[i] <= 100 && residues + g.base_k[i] <= static_cast<uint32_t>(plurals_internal::kResidues)) {
      list.residue_at[i] = static_cast<uint8_t>(residues);
      residues += g.base_k[i];
    }
  }
  uint32_t kept = 0;
  for (uint32_t i = 0; i < g.tests; ++i) {
    const BuildTest t = g.test[i];
    const uint32_t base = t.base;
    const uint16_t held = static_cast<uint16_t>(t.kill_if_held), not_held = static_cast<uint16_t>(t.kill_if_not);
    if (base == 0 && small) {
      for (uint32_t m = 0; m <= 100; ++m) list.small_kill[m] |= m - t.lo <= t.span ? held : not_held;
    } else if (base >= 1 && list.residue_at[base - 1] != plurals_internal::kNoResidues) {
      for (uint32_t r = 0; r < g.base_k[base - 1]; ++r)
        list.residue_kill[list.residue_at[base - 1] + r] |= r - t.lo <= t.span ? held : not_held;
    } else {
      if (kept == static_cast<uint32_t>(plurals_internal::kListTests)) return false;
      list.test[kept++] = plurals_internal::ListTest{t.lo, t.span, held, not_held, static_cast<uint8_t>(base)};
    }
  }
  for (uint32_t i = 0; i < g.terms; ++i) list.term_value[i] = static_cast<uint8_t>(g.term_value[i]);
  st.list = list;
  st.tests = static_cast<uint8_t>(kept);
  st.terms = static_cast<uint8_t>(g.terms);
  st.bases = static_cast<uint8_t>(g.bases);
  return true;
}

}  // namespace

static_assert(plurals_internal::Shape::kMaxCuts == PLURALS_GETTEXT_MAX_CUTS, "the proof keeps the cuts it says");

int Compile(PluralsGettext& out, Parser& p, int root, std::size_t begin, std::size_t* error_at) {
  if (p.error) {
    *error_at = p.error_at;
    return p.error;
  }
  plurals_internal::RecordState& st = plurals_internal::StateOf(out);
  Emitter e{};
  e.code = st.code;
  e.nodes = p.nodes;
  e.n_register = -1;
  const int result = EmitNode(e, root);
  // The value is the last register: copy it there when it is shared.
  if (!e.failed && result != e.size - 1) Emit(e, kOpAddK, result);
  if (e.failed) {
    *error_at = begin;
    return PLURALS_GETTEXT_TOO_COMPLEX;
  }
  st.code_size = static_cast<uint8_t>(e.size);
  // A decision list has no divisions: one by a constant 0 stays with the
  // machine, which abandons the evaluation where it is reached.
  // The program stays beside the list: the proof reads its shape from it.
  if (!p.zero_division) BuildList(st, p.nodes, root);
  const Kind kind = static_cast<Kind>(p.nodes[root].kind);
  plurals_internal::FactsOf(out).covered = (kind == kConstant || kind == kPeriodic) && !p.shape.overflow;
  if (p.zero_division) {
    *error_at = p.zero_division_at;
    return PLURALS_GETTEXT_DIVISION_BY_ZERO;
  }
  return 0;
}
  // namespace plurals_internal

}  // namespace plurals_internal
