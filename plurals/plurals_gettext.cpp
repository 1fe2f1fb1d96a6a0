#include "plurals_gettext.h"
#include "plurals_compiled.h"

#include <cstring>

#include "internal/expression.h"
#include "internal/period.h"
#include "internal/select.h"
#include "internal/table.h"

namespace plurals_expression {
namespace {

// ---------------------------------------------------------------------------
// Reading: glibc's lexer and grammar, into a tree of at most kMaxNodes
// nodes, folding constants as it goes.

constexpr int kMaxNodes = 256;

enum Token : uint8_t {
  kTokEnd, kTokError, kTokNumber, kTokN, kTokNot, kTokMul, kTokAdd, kTokCmp, kTokEqu,
  kTokAnd, kTokOr, kTokQuestion, kTokColon, kTokOpen, kTokClose
};

struct Node {
  Op op;
  uint8_t kind;  // Kind, below
  uint16_t a, b, c;
  uint64_t value;  // kNum
  uint32_t at;     // byte offset of the operator or operand
};

// What the proof knows of a node's value as a function of n.
enum Kind : uint8_t {
  kConstant,  // the same for every n
  kIdentity,  // n itself
  kPeriodic,  // periodic between the shape's cuts, with its period
  kOther      // outside the proof
};

struct Parser {
  const char* text;
  std::size_t pos;
  Token tok;
  Op tok_op;
  uint64_t tok_value;
  std::size_t tok_at;
  Node nodes[kMaxNodes];
  int count;
  int depth;
  int error;
  std::size_t error_at;
  plurals_period::Shape shape;
};

bool Failed(const Parser& p) { return p.error != 0; }

void Fail(Parser& p, int error, std::size_t at) {
  if (p.error) return;
  p.error = error;
  p.error_at = at;
}

// glibc's yylex: blanks are space and tab; ";", a newline and the NUL end
// the expression.
void Next(Parser& p) {
  const char* t = p.text;
  while (t[p.pos] == ' ' || t[p.pos] == '\t') ++p.pos;
  p.tok_at = p.pos;
  const char c = t[p.pos];
  if (c == '\0' || c == ';' || c == '\n') {
    p.tok = kTokEnd;
    return;
  }
  ++p.pos;
  const char d = t[p.pos];
  switch (c) {
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9': {
      uint64_t v = static_cast<uint64_t>(c - '0');
      while (t[p.pos] >= '0' && t[p.pos] <= '9') {
        const uint64_t digit = static_cast<uint64_t>(t[p.pos] - '0');
        if (v > (UINT64_MAX - digit) / 10) {
          Fail(p, PLURALS_GETTEXT_NUMBER_TOO_LARGE, p.tok_at);
          p.tok = kTokError;
          return;
        }
        v = v * 10 + digit;
        ++p.pos;
      }
      p.tok = kTokNumber;
      p.tok_value = v;
      return;
    }
    case 'n': p.tok = kTokN; return;
    case '?': p.tok = kTokQuestion; return;
    case ':': p.tok = kTokColon; return;
    case '(': p.tok = kTokOpen; return;
    case ')': p.tok = kTokClose; return;
    case '*': p.tok = kTokMul; p.tok_op = kMul; return;
    case '/': p.tok = kTokMul; p.tok_op = kDiv; return;
    case '%': p.tok = kTokMul; p.tok_op = kMod; return;
    case '+': p.tok = kTokAdd; p.tok_op = kAdd; return;
    case '-': p.tok = kTokAdd; p.tok_op = kSub; return;
    case '=':
      if (d == '=') {
        ++p.pos;
        p.tok = kTokEqu;
        p.tok_op = kEq;
        return;
      }
      break;
    case '!':
      if (d == '=') {
        ++p.pos;
        p.tok = kTokEqu;
        p.tok_op = kNe;
      } else {
        p.tok = kTokNot;
      }
      return;
    case '&':
    case '|':
      if (d == c) {
        ++p.pos;
        p.tok = c == '&' ? kTokAnd : kTokOr;
        return;
      }
      break;
    case '<':
    case '>': {
      const bool equal = d == '=';
      if (equal) ++p.pos;
      p.tok = kTokCmp;
      p.tok_op = c == '<' ? (equal ? kLe : kLt) : (equal ? kGe : kGt);
      return;
    }
    default:
      break;
  }
  p.tok = kTokError;
}

uint64_t Apply(Op op, uint64_t a, uint64_t b) {
  switch (op) {
    case kMul: return a * b;
    case kDiv: return b ? a / b : 0;
    case kMod: return b ? a % b : 0;
    case kAdd: return a + b;
    case kSub: return a - b;
    case kLt: return a < b;
    case kGt: return a > b;
    case kLe: return a <= b;
    case kGe: return a >= b;
    case kEq: return a == b;
    case kNe: return a != b;
    case kAnd: return a && b;
    case kOr: return a || b;
    default: return 0;
  }
}

bool IsComparison(Op op) { return op >= kLt && op <= kNe; }

// The comparison with its operands swapped: k < n is n > k.
Op Mirror(Op op) {
  switch (op) {
    case kLt: return kGt;
    case kGt: return kLt;
    case kLe: return kGe;
    case kGe: return kLe;
    default: return op;
  }
}

int Add(Parser& p, const Node& node) {
  if (p.count == kMaxNodes) {
    Fail(p, PLURALS_GETTEXT_TOO_COMPLEX, node.at);
    return 0;
  }
  p.nodes[p.count] = node;
  return p.count++;
}

int Constant(Parser& p, uint64_t v, std::size_t at) {
  Node node{};
  node.op = kNum;
  node.kind = kConstant;
  node.value = v;
  node.at = static_cast<uint32_t>(at);
  return Add(p, node);
}

// n used as a truth value: the value changes between 0 and 1.
void TruthCuts(Parser& p) {
  plurals_period::AddCut(p.shape, 0);
  plurals_period::AddCut(p.shape, 1);
}

int Binary(Parser& p, Op op, int a, int b, std::size_t at) {
  if (Failed(p)) return 0;
  const Node& l = p.nodes[a];
  const Node& r = p.nodes[b];
  if ((op == kDiv || op == kMod) && r.op == kNum && r.value == 0) {
    Fail(p, PLURALS_GETTEXT_DIVISION_BY_ZERO, at);
    return 0;
  }
  if (l.op == kNum && r.op == kNum) return Constant(p, Apply(op, l.value, r.value), l.at);
  if (IsComparison(op) && l.op == kNum) return Binary(p, Mirror(op), b, a, at);
  Node node{};
  node.op = op;
  node.a = static_cast<uint16_t>(a);
  node.b = static_cast<uint16_t>(b);
  node.at = static_cast<uint32_t>(at);
  const Kind ka = static_cast<Kind>(l.kind), kb = static_cast<Kind>(r.kind);
  if (ka == kOther || kb == kOther) {
    node.kind = kOther;
  } else if (op == kMod && ka == kIdentity && kb == kConstant) {
    // n % K: periodic with period K; for K beyond every count it is n.
    node.kind = r.value > 0xFFFFFFFFu ? kIdentity : kPeriodic;
    plurals_period::AddPeriod(p.shape, r.value);
  } else if (IsComparison(op) && ka == kIdentity && kb == kConstant) {
    node.kind = kPeriodic;
    plurals_period::AddCut(p.shape, r.value);
    if (r.value < UINT64_MAX) plurals_period::AddCut(p.shape, r.value + 1);
  } else if ((op == kAnd || op == kOr) && (ka == kIdentity || kb == kIdentity)) {
    node.kind = kPeriodic;
    TruthCuts(p);
  } else if (ka == kIdentity || kb == kIdentity) {
    node.kind = kOther;
  } else {
    node.kind = kPeriodic;
  }
  return Add(p, node);
}

int ParseTernary(Parser& p);

int ParsePrimary(Parser& p) {
  if (Failed(p)) return 0;
  const std::size_t at = p.tok_at;
  switch (p.tok) {
    case kTokNumber: {
      const uint64_t v = p.tok_value;
      Next(p);
      return Constant(p, v, at);
    }
    case kTokN: {
      Next(p);
      Node node{};
      node.op = kVar;
      node.kind = kIdentity;
      node.at = static_cast<uint32_t>(at);
      return Add(p, node);
    }
    case kTokOpen: {
      Next(p);
      const int inner = ParseTernary(p);
      if (Failed(p)) return 0;
      if (p.tok != kTokClose) {
        Fail(p, PLURALS_GETTEXT_SYNTAX_ERROR, p.tok_at);
        return 0;
      }
      Next(p);
      return inner;
    }
    default:
      Fail(p, PLURALS_GETTEXT_SYNTAX_ERROR, at);
      return 0;
  }
}

int ParseUnary(Parser& p) {
  if (Failed(p)) return 0;
  if (p.tok != kTokNot) return ParsePrimary(p);
  const std::size_t at = p.tok_at;
  if (++p.depth > PLURALS_GETTEXT_MAX_DEPTH) {
    Fail(p, PLURALS_GETTEXT_TOO_DEEP, at);
    return 0;
  }
  Next(p);
  const int x = ParseUnary(p);
  --p.depth;
  if (Failed(p)) return 0;
  const Node& inner = p.nodes[x];
  if (inner.op == kNum) return Constant(p, !inner.value, at);
  Node node{};
  node.op = kNot;
  node.a = static_cast<uint16_t>(x);
  node.at = static_cast<uint32_t>(at);
  node.kind = inner.kind == kOther ? kOther : kPeriodic;
  if (inner.kind == kIdentity) TruthCuts(p);
  return Add(p, node);
}

// The binary levels, loosest first: || && (== !=) (< > <= >=) (+ -) (* / %).
const Token kLevels[] = {kTokOr, kTokAnd, kTokEqu, kTokCmp, kTokAdd, kTokMul};

int ParseLevel(Parser& p, int level) {
  if (level == 6) return ParseUnary(p);
  int left = ParseLevel(p, level + 1);
  while (!Failed(p) && p.tok == kLevels[level]) {
    const Op op = p.tok == kTokOr ? kOr : p.tok == kTokAnd ? kAnd : p.tok_op;
    const std::size_t at = p.tok_at;
    Next(p);
    const int right = ParseLevel(p, level + 1);
    left = Binary(p, op, left, right, at);
  }
  return Failed(p) ? 0 : left;
}

int ParseTernary(Parser& p) {
  if (Failed(p)) return 0;
  if (++p.depth > PLURALS_GETTEXT_MAX_DEPTH) {
    Fail(p, PLURALS_GETTEXT_TOO_DEEP, p.tok_at);
    return 0;
  }
  int c = ParseLevel(p, 0);
  if (!Failed(p) && p.tok == kTokQuestion) {
    const std::size_t at = p.tok_at;
    Next(p);
    const int a = ParseTernary(p);
    if (!Failed(p) && p.tok != kTokColon) Fail(p, PLURALS_GETTEXT_SYNTAX_ERROR, p.tok_at);
    if (!Failed(p)) Next(p);
    const int b = ParseTernary(p);
    if (Failed(p)) return 0;
    const Node& cond = p.nodes[c];
    if (cond.op == kNum) {
      c = cond.value ? a : b;
    } else {
      Node node{};
      node.op = kCond;
      node.a = static_cast<uint16_t>(c);
      node.b = static_cast<uint16_t>(a);
      node.c = static_cast<uint16_t>(b);
      node.at = static_cast<uint32_t>(at);
      const Kind kc = static_cast<Kind>(cond.kind);
      const Kind ka = static_cast<Kind>(p.nodes[a].kind), kb = static_cast<Kind>(p.nodes[b].kind);
      if (kc == kIdentity) TruthCuts(p);
      node.kind = kc == kOther || ka == kOther || kb == kOther || ka == kIdentity || kb == kIdentity
                      ? kOther
                      : kPeriodic;
      c = Add(p, node);
    }
  }
  --p.depth;
  return Failed(p) ? 0 : c;
}

// ---------------------------------------------------------------------------
// Compiling the tree into a straight program for a register machine:
// instruction i computes register i from earlier registers, n and its
// constants, and the last one written is the value. There are no jumps:
// every call runs the same instructions in the same order, so the machine's
// dispatch predicts perfectly, and ?: and && || become selects. (glibc
// evaluates lazily; the values are the same, since nothing here traps, and
// Value replays the laziness to report a division by zero only where glibc
// would have divided.) n itself, each n % K and each constant are computed
// once, and x >= a && x <= b is one range test.

struct Emitter {
  PluralsGettextOp* code;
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
  PluralsGettextOp& o = e.code[e.size];
  o = PluralsGettextOp{};
  o.op = op;
  o.a = static_cast<uint8_t>(a);
  o.b = static_cast<uint8_t>(b);
  o.c = static_cast<uint8_t>(c);
  o.k = k;
  o.k32 = k32;
  return e.size++;
}

// 2^64 / k rounded up: with it, n % k is the high half of
// (magic * n mod 2^64) * k for every 32-bit n and k (Lemire's fastmod).
uint64_t FastModMagic(uint32_t k) { return UINT64_MAX / k + 1; }

uint8_t BinaryOp(Op op) { return static_cast<uint8_t>(kOpMul + (op - kMul)); }
uint8_t ConstOp(Op op) { return static_cast<uint8_t>(kOpMulK + (op - kMul)); }
uint8_t CompareNOp(Op op) { return static_cast<uint8_t>(kOpLtN + (op - kLt)); }

// n, or n % K with a constant K: the values computed once.
bool IsBase(const Emitter& e, const Node& node) {
  return node.op == kVar ||
         (node.op == kMod && e.nodes[node.a].op == kVar && e.nodes[node.b].op == kNum &&
          e.nodes[node.b].value <= 0xFFFFFFFFu);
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

// ---------------------------------------------------------------------------
// The same expression as a decision list, where it is one (every real
// header is): tests of the form lo <= x <= lo + span on x = n or n % K,
// and an ordered list of terms, each a conjunction of tests held or not
// held, with the value of the first term that matches. Selection then runs
// two short loops of the same few instructions on every call, whatever n
// is, and never mispredicts.

struct Terms {
  int count;
  uint32_t care[PLURALS_GETTEXT_MAX_TERMS];
  uint32_t want[PLURALS_GETTEXT_MAX_TERMS];
};

struct ListBuilder {
  PluralsGettext* out;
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
  if (t.count == PLURALS_GETTEXT_MAX_TERMS) {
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
  if (node.op != kMod || b.nodes[node.a].op != kVar || k.op != kNum || k.value > 0xFFFFFFFFu) return -1;
  PluralsGettext& g = *b.out;
  for (uint32_t i = 0; i < g.bases; ++i)
    if (g.base_k[i] == k.value) return static_cast<int>(i) + 1;
  if (g.bases == 3) return -1;
  g.base_k[g.bases] = static_cast<uint32_t>(k.value);
  g.base_magic[g.bases] = FastModMagic(static_cast<uint32_t>(k.value));
  return static_cast<int>(++g.bases);
}

// The literal "lo <= base <= lo + span" (or its negation) as terms.
Terms Test(ListBuilder& b, int base, uint64_t lo, uint64_t span, bool holds) {
  PluralsGettext& g = *b.out;
  uint32_t i = 0;
  while (i < g.tests && !(g.test[i].base == static_cast<uint32_t>(base) && g.test[i].lo == lo && g.test[i].span == span))
    ++i;
  if (i == g.tests) {
    if (g.tests == PLURALS_GETTEXT_MAX_TESTS) {
      b.failed = true;
      return False();
    }
    g.test[i] = PluralsGettextTest{lo, span, 0, 0, static_cast<uint32_t>(base), 0};
    ++g.tests;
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
  PluralsGettext& g = *b.out;
  const Node& node = b.nodes[index];
  auto add = [&](const Terms& t, uint64_t value) {
    for (int i = 0; i < t.count && !b.failed; ++i) {
      if (g.terms == PLURALS_GETTEXT_MAX_TERMS) {
        b.failed = true;
        return;
      }
      // Each test the term names rules it out one way.
      const uint32_t bit = uint32_t{1} << g.terms;
      for (uint32_t j = 0; j < PLURALS_GETTEXT_MAX_TESTS; ++j) {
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

void BuildList(PluralsGettext& g, const Node* nodes, int root) {
  ListBuilder b{&g, nodes, false};
  g.tests = g.terms = g.bases = 0;
  List(b, root, True());
  // The last entry must match every count, so that one always matches.
  bool last_always = g.terms > 0;
  for (uint32_t j = 0; j < g.tests && last_always; ++j)
    last_always = !((g.test[j].kill_if_held | g.test[j].kill_if_not) >> (g.terms - 1) & 1);
  if (b.failed || !last_always) {
    g.tests = g.terms = g.bases = 0;
    return;
  }
  // Tests of a small base are answered for each of its residues now; only
  // the tests of n itself and of large moduli are left for selection.
  bool small = true;
  for (uint32_t i = 0; i < g.tests; ++i)
    if (g.test[i].base == 0 && (g.test[i].lo >= 100 || g.test[i].span >= 100 - g.test[i].lo)) small = false;
  g.small_tests = small;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < g.tests; ++i) {
    const PluralsGettextTest t = g.test[i];
    const uint32_t base = t.base;
    if (base == 0 && small) {
      for (uint32_t m = 0; m <= 100; ++m) g.small_kill[m] |= m - t.lo <= t.span ? t.kill_if_held : t.kill_if_not;
    } else if (base >= 1 && g.base_k[base - 1] <= 100) {
      for (uint32_t r = 0; r < g.base_k[base - 1]; ++r)
        g.residue_kill[base - 1][r] |= r - t.lo <= t.span ? t.kill_if_held : t.kill_if_not;
    } else {
      g.test[kept++] = t;
    }
  }
  g.tests = kept;
}

// ---------------------------------------------------------------------------
// The machine.

// High 64 bits of a * b for a 64-bit a and a 32-bit b.
inline uint64_t MulHi(uint64_t a, uint32_t b) {
  const uint64_t lo = (a & 0xFFFFFFFFu) * b;
  const uint64_t hi = (a >> 32) * b;
  return (hi + (lo >> 32)) >> 32;
}

// a ? x : y without a branch: the condition is data, and a mispredicted
// branch costs more than the whole instruction.
inline uint64_t Select(uint64_t a, uint64_t x, uint64_t y) {
  const uint64_t mask = 0 - static_cast<uint64_t>(a != 0);
  return y ^ ((x ^ y) & mask);
}

inline int FirstSet(uint32_t x) {
#if defined(__GNUC__)
  return __builtin_ctz(x);
#else
  int i = 0;
  while (!(x & 1)) x >>= 1, ++i;
  return i;
#endif
}

// Every test rules out the terms that need it the other way; the first
// term left standing gives the value.
inline uint64_t Decide(const PluralsGettext& g, uint32_t n) {
  uint64_t base[4];
  base[0] = n;
  const uint32_t bases = g.bases <= 3 ? g.bases : 3;
  // n at 100 and above answers every test of n alike (they all lie below).
  uint32_t out = g.small_tests ? g.small_kill[n < 100 ? n : 100] : 0;
  for (uint32_t i = 0; i < bases; ++i) {
    const uint64_t r = MulHi(g.base_magic[i] * n, g.base_k[i]);
    base[i + 1] = r;
    if (g.base_k[i] <= 100) out |= g.residue_kill[i][r];  // r < K <= 100
  }
  const uint32_t tests = g.tests <= PLURALS_GETTEXT_MAX_TESTS ? g.tests : PLURALS_GETTEXT_MAX_TESTS;
  for (uint32_t i = 0; i < tests; ++i) {
    const PluralsGettextTest& t = g.test[i];
    // Without a branch: whether the test holds depends on n.
    const uint32_t held = 0 - static_cast<uint32_t>(base[t.base & 3] - t.lo <= t.span);
    out |= t.kill_if_not ^ ((t.kill_if_held ^ t.kill_if_not) & held);
  }
  const uint32_t live = ~out & (g.terms >= 32 ? 0xFFFFFFFFu : (uint32_t{1} << g.terms) - 1);
  return live ? g.term_value[FirstSet(live)] : 0;
}

inline uint64_t Execute(const PluralsGettext& g, uint32_t n, uint64_t* r) {
  if (g.terms) return Decide(g, n);
  const PluralsGettextOp* code = g.code;
  const uint32_t size = g.code_size <= PLURALS_GETTEXT_MAX_CODE ? g.code_size : 0;
  constexpr unsigned kMask = PLURALS_GETTEXT_MAX_CODE - 1;  // registers stay in the array
  for (uint32_t i = 0; i < size; ++i) {
    const PluralsGettextOp& o = code[i];
    const uint64_t a = r[o.a & kMask], b = r[o.b & kMask];
    uint64_t v;
    switch (o.op) {
      case kOpN: v = n; break;
      case kOpK: v = o.k; break;
      case kOpNMod: v = MulHi(o.k * n, o.k32); break;
      case kOpNot: v = !a; break;
      case kOpAnd: v = (a != 0) & (b != 0); break;
      case kOpOr: v = (a != 0) | (b != 0); break;
      case kOpCond: v = Select(a, b, r[o.c & kMask]); break;
      case kOpCondK: v = Select(a, o.k, b); break;
      case kOpCondKK: v = Select(a, o.k, o.k32); break;
      case kOpRange: v = a - o.k32 <= o.k; break;
      case kOpLtN: v = n < o.k; break;
      case kOpGtN: v = n > o.k; break;
      case kOpLeN: v = n <= o.k; break;
      case kOpGeN: v = n >= o.k; break;
      case kOpEqN: v = n == o.k; break;
      case kOpNeN: v = n != o.k; break;
      case kOpMul: v = a * b; break;
      case kOpDiv: v = b ? a / b : 0; break;
      case kOpMod: v = b ? a % b : 0; break;
      case kOpAdd: v = a + b; break;
      case kOpSub: v = a - b; break;
      case kOpLt: v = a < b; break;
      case kOpGt: v = a > b; break;
      case kOpLe: v = a <= b; break;
      case kOpGe: v = a >= b; break;
      case kOpEq: v = a == b; break;
      case kOpNe: v = a != b; break;
      case kOpMulK: v = a * o.k; break;
      case kOpDivK: v = o.k ? a / o.k : 0; break;
      case kOpModK: v = o.k ? a % o.k : 0; break;
      case kOpAddK: v = a + o.k; break;
      case kOpSubK: v = a - o.k; break;
      case kOpLtK: v = a < o.k; break;
      case kOpGtK: v = a > o.k; break;
      case kOpLeK: v = a <= o.k; break;
      case kOpGeK: v = a >= o.k; break;
      case kOpEqK: v = a == o.k; break;
      case kOpNeK: v = a != o.k; break;
      default: v = 0; break;
    }
    r[i] = v;
  }
  return size ? r[(size - 1) & kMask] : 0;
}

}  // namespace

uint64_t Run(const PluralsGettext& g, uint32_t n, int* divided_by_zero) noexcept {
  uint64_t r[PLURALS_GETTEXT_MAX_CODE];
  const uint64_t value = Execute(g, n, r);
  if (!divided_by_zero || g.terms) return value;  // a decision list divides nothing
  // Which instructions glibc's lazy evaluation reaches, from the value back:
  // a division by zero counts only there.
  bool reached[PLURALS_GETTEXT_MAX_CODE] = {};
  const uint32_t size = g.code_size <= PLURALS_GETTEXT_MAX_CODE ? g.code_size : 0;
  if (size) reached[size - 1] = true;
  for (uint32_t i = size; i-- > 0;) {
    if (!reached[i]) continue;
    const PluralsGettextOp& o = g.code[i];
    const unsigned a = o.a % PLURALS_GETTEXT_MAX_CODE, b = o.b % PLURALS_GETTEXT_MAX_CODE,
                   c = o.c % PLURALS_GETTEXT_MAX_CODE;
    switch (o.op) {
      case kOpN: case kOpK: case kOpNMod:
      case kOpLtN: case kOpGtN: case kOpLeN: case kOpGeN: case kOpEqN: case kOpNeN:
        break;
      case kOpAnd: reached[a] = true; reached[b] = reached[b] || r[a] != 0; break;
      case kOpOr: reached[a] = true; reached[b] = reached[b] || r[a] == 0; break;
      case kOpCond: reached[a] = true; (r[a] ? reached[b] : reached[c]) = true; break;
      case kOpCondK: reached[a] = true; if (!r[a]) reached[b] = true; break;
      case kOpDiv: case kOpMod:
        if (r[b] == 0) *divided_by_zero = 1;
        reached[a] = reached[b] = true;
        break;
      default:
        reached[a] = true;
        if (o.op >= kOpMul && o.op <= kOpNe) reached[b] = true;
        break;
    }
  }
  return value;
}

plurals_period::Shape ShapeOf(const PluralsGettext& g) noexcept {
  plurals_period::Shape s = plurals_period::Flat();
  const uint32_t cuts = g.cut_count < PLURALS_GETTEXT_MAX_CUTS ? g.cut_count : PLURALS_GETTEXT_MAX_CUTS;
  for (uint32_t i = 0; i < cuts; ++i) plurals_period::AddCut(s, g.cuts[i]);
  plurals_period::AddPeriod(s, g.period);
  s.overflow = g.cut_count > PLURALS_GETTEXT_MAX_CUTS;
  return s;
}

namespace {

// ---------------------------------------------------------------------------
// The proof at work: facts over every count, and the search for a rule
// record equal to an expression.

// The form glibc's lookup gives: the value, or 0 at nplurals and beyond.
inline uint32_t FormOf(const PluralsGettext& g, uint32_t n) {
  const uint64_t v = Run(g, n, nullptr);
  return v < g.nplurals ? static_cast<uint32_t>(v) : 0;
}

// The last count of the stretch that repeats n (n + k * period), for
// finding the largest count with a property from the first period.
// `stretch` follows n upwards, since witnesses come in increasing order.
uint32_t LastRepeat(const plurals_period::Shape& s, uint32_t n, int& stretch) {
  while (stretch + 1 < s.cuts && s.cut[stretch + 1] <= n) ++stretch;
  const uint64_t end = stretch + 1 < s.cuts ? s.cut[stretch + 1] : plurals_period::kAll;
  if (s.period >= end - n) return n;
  return static_cast<uint32_t>(n + (end - 1 - n) / s.period * s.period);
}

// Which counts the range `f` (as entry 0 of a record) takes.
inline bool Takes(const PluralsForm& f, uint32_t n) {
  Plurals one{};
  one.count = 1;
  one.zero_form = -1;
  one.form[0] = f;
  return plurals_select::Form(one, n) == 0;
}

struct Search {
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

Need NeedAt(const Search& s, uint32_t n) {
  if (s.zero && n == 0) return kAny;
  const uint32_t f = FormOf(*s.g, n);
  return f == s.form ? kTake : f > s.form ? kLeave : kAny;
}

// Calls visit(n) on a few hundred counts where a wrong candidate shows
// soonest: the first counts, and around the candidate's own bounds and the
// first count that the form takes.
template <typename Visit>
void ForEachLikelyCount(const Search& s, const PluralsForm& f, Visit&& visit) {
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
bool RangeWorks(Search& s, const PluralsForm& f, bool note) {
  bool ok = true;
  auto check = [&](uint32_t n) {
    const Need need = NeedAt(s, n);
    if (need == kAny) return true;
    if ((need == kTake) != Takes(f, n)) {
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
Extent ExtentOf(const Search& s, Need need, uint32_t m = 0) {
  Extent e{false, 0, 0};
  plurals_period::Shape shape = s.shape;
  plurals_period::AddPeriod(shape, m);
  int stretch = 0;
  plurals_period::ForEachWitness(shape, kWitnessBudget, [&](uint32_t n) {
    if (NeedAt(s, n) != need) return true;
    const uint32_t lo = m ? n % m : n;
    const uint32_t hi = m ? n % m : LastRepeat(shape, n, stretch);
    if (!e.any || lo < e.lo) e.lo = lo;
    if (!e.any || hi > e.hi) e.hi = hi;
    e.any = true;
    return true;
  });
  return e;
}

constexpr uint32_t kMaxModulo = 1000;

// A range n % m in an arc of residues (wrapping past m - 1 when needed),
// with or without the teen flag, from what the counts need of each residue.
bool ModuloRange(Search& s, uint32_t m, bool flag, PluralsForm& out) {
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
bool FindRange(Search& s, PluralsForm& out) {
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

// Decides whether a rule record equals the expression, and finds it.
void FindRule(PluralsGettext& g) {
  g.served_by = PLURALS_BY_EXPRESSION;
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
      Search s{&g, shape, zero != 0, i, 0, 0};
      all = FindRange(s, rule.form[i]);
      if (!all && zero == 0) failed_form = i, failed_count = s.bad_count;
    }
    if (!all) continue;
    // Each range was checked exactly against the counts it must take and
    // leave, so the record is equal to the expression for every count.
    g.rule = rule;
    g.served_by = PLURALS_BY_RULE;
    return;
  }
  g.rule_reason = PLURALS_RULE_NOT_ONE_RANGE;
  g.reason_form = failed_form;
  g.reason_count = failed_count;
}

// The fastest exact path: the form table, when the proof covers the
// expression and finds its forms repeating every 100 counts from 100 on.
void BuildTable(PluralsGettext& g) {
  g.table_breaks_at = 0;
  if (!g.covered) return;
  auto form = [&g](uint32_t n) {
    return g.served_by == PLURALS_BY_RULE ? plurals_select::Form(g.rule, n) : static_cast<int>(FormOf(g, n));
  };
  plurals_period::Shape shape = ShapeOf(g);
  if (g.served_by == PLURALS_BY_RULE) plurals_period::Merge(shape, plurals_period::OfRecord(g.rule));
  if (plurals_table::Build(shape, kWitnessBudget, form, g.table, &g.table_breaks_at)) g.served_by = PLURALS_BY_TABLE;
}

// ---------------------------------------------------------------------------
// Reading a header or a bare expression.

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// strstr within a text known to end at its NUL.
const char* Find(const char* text, const char* word) { return std::strstr(text, word); }

int Compile(PluralsGettext& out, const char* text, std::size_t begin, std::size_t* error_at) {
  Parser p;
  p.text = text;
  p.pos = begin;
  p.count = 0;
  p.depth = 0;
  p.error = 0;
  p.error_at = 0;
  p.shape = plurals_period::Flat();
  TruthCuts(p);
  Next(p);
  if (p.tok == kTokError) Fail(p, PLURALS_GETTEXT_SYNTAX_ERROR, p.tok_at);
  const int root = ParseTernary(p);
  if (!Failed(p) && p.tok != kTokEnd) Fail(p, PLURALS_GETTEXT_SYNTAX_ERROR, p.tok_at);
  if (Failed(p)) {
    *error_at = p.error_at;
    return p.error;
  }
  Emitter e{};
  e.code = out.code;
  e.nodes = p.nodes;
  e.n_register = -1;
  const int result = EmitNode(e, root);
  // The value is the last register: copy it there when it is shared.
  if (!e.failed && result != e.size - 1) Emit(e, kOpAddK, result);
  BuildList(out, p.nodes, root);
  if (e.failed) {
    *error_at = begin;
    return PLURALS_GETTEXT_TOO_COMPLEX;
  }
  out.code_size = static_cast<uint32_t>(e.size);
  const Kind kind = static_cast<Kind>(p.nodes[root].kind);
  out.covered = (kind == kConstant || kind == kPeriodic) && !p.shape.overflow;
  out.cut_count = p.shape.overflow ? PLURALS_GETTEXT_MAX_CUTS + 1 : static_cast<uint32_t>(p.shape.cuts);
  for (int i = 0; i < p.shape.cuts; ++i) out.cuts[i] = p.shape.cut[i];
  out.period = p.shape.period;
  return 0;
}

int ReadGettext(PluralsGettext& out, const char* text, std::size_t* error_at) {
  out = PluralsGettext{};
  std::size_t length = 0;
  while (length <= PLURALS_GETTEXT_MAX_TEXT && text[length] != '\0') ++length;
  if (length > PLURALS_GETTEXT_MAX_TEXT) {
    *error_at = PLURALS_GETTEXT_MAX_TEXT;
    return PLURALS_GETTEXT_TOO_LONG;
  }
  const char* plural = Find(text, "plural=");
  const char* nplurals = Find(text, "nplurals=");
  std::size_t begin = 0;
  uint64_t forms = 0;
  if (nplurals) {
    std::size_t at = static_cast<std::size_t>(nplurals - text) + 9;
    while (IsBlank(text[at])) ++at;
    if (!(text[at] >= '0' && text[at] <= '9')) {
      *error_at = at;
      return PLURALS_GETTEXT_BAD_NPLURALS;
    }
    const std::size_t digits = at;
    while (text[at] >= '0' && text[at] <= '9') {
      if (forms <= PLURALS_GETTEXT_MAX_FORMS) forms = forms * 10 + static_cast<uint64_t>(text[at] - '0');
      ++at;
    }
    if (forms == 0 || forms > PLURALS_GETTEXT_MAX_FORMS) {
      *error_at = digits;
      return PLURALS_GETTEXT_BAD_NPLURALS;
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
  const int error = Compile(out, text, begin, error_at);
  if (error) return error;
  if (nplurals) {
    out.nplurals = static_cast<uint32_t>(forms);
  } else {
    // A bare expression: as many forms as its values, when decided.
    const plurals_period::Shape shape = ShapeOf(out);
    uint64_t largest = 0;
    const bool decided = out.covered && plurals_period::ForEachWitness(shape, kWitnessBudget, [&](uint32_t n) {
      const uint64_t v = Run(out, n, nullptr);
      if (v > largest) largest = v;
      return largest < PLURALS_GETTEXT_MAX_FORMS;
    });
    if (!decided || largest >= PLURALS_GETTEXT_MAX_FORMS) {
      *error_at = 0;
      return PLURALS_GETTEXT_FORMS_UNKNOWN;
    }
    out.nplurals = static_cast<uint32_t>(largest + 1);
  }
  FindRule(out);
  BuildTable(out);
  return static_cast<int>(out.nplurals);
}

// ---------------------------------------------------------------------------
// Writing rules out.

struct Writer {
  char* buf;
  std::size_t size;
  std::size_t at;
  bool overflow;

  void Put(const char* s) {
    for (; *s; ++s) {
      if (at + 1 >= size) {
        overflow = true;
        return;
      }
      buf[at++] = *s;
    }
  }
  void Int(int64_t v) {
    char digits[24];
    int n = 0;
    const bool negative = v < 0;
    uint64_t u = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    if (negative) digits[n++] = '-';
    char out[24];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
    Put(out);
  }
  int Finish() {
    if (size == 0) return -1;
    buf[at < size ? at : size - 1] = '\0';
    return overflow ? -1 : static_cast<int>(at);
  }
};

// A range as a gettext condition over b = n or n%m, within what b can be.
void WriteCondition(Writer& w, const PluralsForm& f) {
  const uint32_t m = static_cast<uint32_t>(f.modulo);
  const uint32_t top = m == 0 ? 0xFFFFFFFFu : m - 1;
  const uint32_t s = static_cast<uint32_t>(f.start), e = static_cast<uint32_t>(f.finish);
  auto base = [&] {
    w.Put("n");
    if (m != 0) {
      w.Put("%");
      w.Int(m);
    }
  };
  auto compare = [&](const char* op, uint32_t k) {
    base();
    w.Put(op);
    w.Int(k);
  };
  bool wrote = true;
  if (s <= e) {
    const uint32_t hi = e < top ? e : top;
    if (s > top) {
      w.Put("0");  // starts beyond what b can be: never
    } else if (s == hi) {
      compare("==", s);
    } else if (s == 0 && hi == top) {
      wrote = false;
    } else if (s == 0) {
      compare("<=", hi);
    } else if (hi == top) {
      compare(">=", s);
    } else {
      compare(">=", s);
      w.Put(" && ");
      compare("<=", hi);
    }
  } else {  // wraps: b >= s or b <= e
    const uint32_t hi = e < top ? e : top;
    if (s > top) {
      if (hi == top) wrote = false; else compare("<=", hi);
    } else if (hi + 1 >= s) {
      wrote = false;  // every b
    } else {
      w.Put("(");
      compare(">=", s);
      w.Put(" || ");
      compare("<=", hi);
      w.Put(")");
    }
  }
  if (f.skip_teens != 0) {
    if (wrote) w.Put(" && ");
    w.Put("(n%100<10 || n%100>=20)");
  } else if (!wrote) {
    w.Put("1");
  }
}

}  // namespace
}  // namespace plurals_expression

using namespace plurals_expression;

int PluralsReadGettext(PluralsGettext* out, const char* text, std::size_t* error_at) noexcept {
  std::size_t at = 0;
  const int result = ReadGettext(*out, text, &at);
  if (result < 0) {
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
    default: return "unknown reason";
  }
}

int PluralsGettextForm(const PluralsGettext* g, uint32_t n) noexcept {
  if (g->served_by == PLURALS_BY_TABLE) return g->table[plurals_table::Index(n)];
  if (g->served_by == PLURALS_BY_RULE) return plurals_select::Form(g->rule, n);
  const uint64_t v = Run(*g, n, nullptr);
  return v < g->nplurals ? static_cast<int>(v) : 0;
}

uint64_t PluralsGettextValue(const PluralsGettext* g, uint32_t n, int* divided_by_zero) noexcept {
  int divided = 0;
  const uint64_t v = Run(*g, n, &divided);
  if (divided_by_zero) *divided_by_zero = divided;
  return v;
}

void PluralsGettextAnalyze(const PluralsGettext* g, PluralsGettextFacts* facts) noexcept {
  *facts = PluralsGettextFacts{};
  const plurals_period::Shape shape = ShapeOf(*g);
  bool any_beyond = false, any_zero = false;
  auto look = [&](uint32_t n) {
    int divided = 0;
    const uint64_t v = Run(*g, n, &divided);
    if (v < g->nplurals) facts->reached[v / 32] |= uint32_t{1} << (v % 32);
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
  facts->proven = g->covered && plurals_period::ForEachWitness(shape, kWitnessBudget, look);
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
  auto look = [&](uint32_t n) {
    const int fa = PluralsGettextForm(a, n);
    const int fb = b ? PluralsGettextForm(b, n) : plurals_select::Form(*b_rule, n);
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
  const bool proven = covered && plurals_period::ForEachWitness(shape, kWitnessBudget, look);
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
  char expression[512];
  if (rule->count > 3 || PluralsWriteGettext(rule, expression, sizeof expression) < 0) return 0;
  *out = PluralsGettext{};
  std::size_t at = 0;
  if (Compile(*out, expression, 0, &at) != 0) return 0;
  out->nplurals = rule->count + 1;
  out->rule = *rule;
  out->served_by = PLURALS_BY_RULE;
  out->rule_reason = PLURALS_RULE_FOUND;
  BuildTable(*out);
  return static_cast<int>(out->nplurals);
}

int PluralsCompile(PluralsCompiled* out, const Plurals* rule) noexcept {
  *out = PluralsCompiled{};
  out->rule = *rule;
  auto form = [rule](uint32_t n) { return plurals_select::Form(*rule, n); };
  out->exact = plurals_table::Build(plurals_period::OfRecord(*rule), kWitnessBudget, form, out->form, &out->breaks_at);
  return static_cast<int>(out->exact);
}

int PluralsCompileGettext(PluralsCompiled* out, const PluralsGettext* g) noexcept {
  *out = PluralsCompiled{};
  if (g->served_by == PLURALS_BY_TABLE) {
    std::memcpy(out->form, g->table, sizeof out->form);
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
  if (c->exact) return c->form[plurals_table::Index(n)];
  return plurals_select::Form(c->rule, n);
}

int PluralsWriteCfg(const Plurals* rule, char* buf, std::size_t size) noexcept {
  if (rule->count > 3 || size == 0) return -1;
  Writer w{buf, size, 0, false};
  if (static_cast<uint32_t>(rule->zero_form) <= rule->count) {
    w.Put("z=");
    w.Int(rule->zero_form);
    if (rule->count > 0) w.Put("; ");
  }
  for (uint32_t i = 0; i < rule->count; ++i) {
    const PluralsForm& f = rule->form[i];
    if (i) w.Put("; ");
    w.Int(f.start);
    if (f.finish != f.start || f.modulo != 0 || f.skip_teens != 0) {
      w.Put(" ");
      w.Int(f.finish);
    }
    if (f.modulo != 0 || f.skip_teens != 0) {
      w.Put(" ");
      w.Int(f.modulo);
    }
    if (f.skip_teens != 0) w.Put(" t");
  }
  return w.Finish();
}

int PluralsWriteGettext(const Plurals* rule, char* buf, std::size_t size) noexcept {
  if (rule->count > 3 || size == 0) return -1;
  Writer w{buf, size, 0, false};
  const bool zero = static_cast<uint32_t>(rule->zero_form) <= rule->count;
  if (zero) {
    w.Put("n==0 ? ");
    w.Int(rule->zero_form);
    w.Put(" : ");
  }
  if (rule->count == 0) {
    w.Put("0");
  } else if (rule->count == 1 && !zero && rule->form[0].skip_teens == 0 && rule->form[0].modulo == 0 &&
             rule->form[0].start == rule->form[0].finish) {
    // Two forms, one count apart: the familiar "n != 1".
    w.Put("n != ");
    w.Int(static_cast<uint32_t>(rule->form[0].start));
  } else if (rule->count == 1 && !zero && rule->form[0].skip_teens == 0 && rule->form[0].modulo == 0 &&
             rule->form[0].start == 0 && static_cast<uint32_t>(rule->form[0].finish) < 0xFFFFFFFFu) {
    w.Put("n > ");
    w.Int(static_cast<uint32_t>(rule->form[0].finish));
  } else {
    for (uint32_t i = 0; i < rule->count; ++i) {
      WriteCondition(w, rule->form[i]);
      w.Put(" ? ");
      w.Int(i);
      w.Put(" : ");
    }
    w.Int(rule->count);
  }
  return w.Finish();
}
