#include "plurals_gettext.h"

#include <cstring>

#include "plurals_expression.h"
#include "plurals_period.h"
#include "plurals_select.h"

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
// Compiling the tree into straight code for an accumulator machine with a
// small stack. Conditions compile to compare-and-jump, the branches of a
// ?: in tail position return directly, and n % K is computed with one
// multiplication pair instead of a division.

struct Emitter {
  PluralsGettextOp* code;
  int size;
  int stack;
  int max_stack;
  bool failed;
  // What the accumulator holds on the straight path to here, so that
  // "n%100>=3 && n%100<=10" computes n % 100 once. Reset at every label.
  enum Holds : uint8_t { kUnknown, kHoldsN, kHoldsMod } holds;
  uint64_t holds_k;
  const Node* nodes;
  std::size_t error_at;
};

int Emit(Emitter& e, uint8_t op, uint64_t k = 0, uint32_t k32 = 0) {
  if (e.size == PLURALS_GETTEXT_MAX_CODE) {
    e.failed = true;
    return 0;
  }
  PluralsGettextOp& o = e.code[e.size];
  o = PluralsGettextOp{};
  o.op = op;
  o.k = k;
  o.k32 = k32;
  return e.size++;
}

void Label(Emitter& e, int jump) {
  if (!e.failed) e.code[jump].target = static_cast<uint16_t>(e.size);
  e.holds = Emitter::kUnknown;
}

// 2^64 / k rounded up: with it, n % k is the high half of
// (magic * n mod 2^64) * k for every 32-bit n and k (Lemire's fastmod).
uint64_t FastModMagic(uint32_t k) { return UINT64_MAX / k + 1; }

void EmitLoadN(Emitter& e) {
  if (e.holds == Emitter::kHoldsN) return;
  Emit(e, kOpN);
  e.holds = Emitter::kHoldsN;
}

void EmitValue(Emitter& e, int index);

uint8_t ConstOp(Op op) { return static_cast<uint8_t>(kOpMulK + (op - kMul)); }
uint8_t StackOp(Op op) { return static_cast<uint8_t>(kOpMulS + (op - kMul)); }

// Jumps when the comparison holds: op in kLt..kNe.
uint8_t JumpOp(Op op) { return static_cast<uint8_t>(kOpJLtK + (op - kLt)); }

Op Negate(Op op) {
  switch (op) {
    case kLt: return kGe;
    case kGe: return kLt;
    case kGt: return kLe;
    case kLe: return kGt;
    case kEq: return kNe;
    default: return kEq;
  }
}

void PushStack(Emitter& e) {
  Emit(e, kOpPush);
  if (++e.stack > e.max_stack) e.max_stack = e.stack;
  e.holds = Emitter::kUnknown;
}

// Leaves the left operand in the accumulator, ready for an operation with
// the constant k.
void EmitOperandForConstant(Emitter& e, const Node& node) { EmitValue(e, node.a); }

// Emits jumps taken when the node's truth value equals `when`; returns
// them through `jumps` (at most kMaxJumps; fails the emitter beyond).
constexpr int kMaxJumps = PLURALS_GETTEXT_MAX_CODE;

struct Jumps {
  int at[kMaxJumps];
  int count;
};

void AddJump(Emitter& e, Jumps& j, int at) {
  if (e.failed) return;
  if (j.count == kMaxJumps) {
    e.failed = true;
    return;
  }
  j.at[j.count++] = at;
}

void LabelAll(Emitter& e, const Jumps& j) {
  for (int i = 0; i < j.count; ++i) Label(e, j.at[i]);
  e.holds = Emitter::kUnknown;
}

void EmitBranch(Emitter& e, int index, bool when, Jumps& out) {
  if (e.failed) return;
  const Node& node = e.nodes[index];
  if (node.op == kNot) {
    EmitBranch(e, node.a, !when, out);
    return;
  }
  if (node.op == kAnd || node.op == kOr) {
    // (a && b) true: both; false: either. || the other way round.
    const bool all = (node.op == kAnd) == when;
    if (all) {
      Jumps skip{};
      skip.count = 0;
      EmitBranch(e, node.a, !when, skip);
      EmitBranch(e, node.b, when, out);
      LabelAll(e, skip);
    } else {
      EmitBranch(e, node.a, when, out);
      EmitBranch(e, node.b, when, out);
    }
    return;
  }
  if (IsComparison(node.op) && e.nodes[node.b].op == kNum) {
    EmitValue(e, node.a);
    const Op op = when ? node.op : Negate(node.op);
    AddJump(e, out, Emit(e, JumpOp(op), e.nodes[node.b].value));
    return;
  }
  EmitValue(e, index);
  AddJump(e, out, Emit(e, when ? kOpJnz : kOpJz));
}

void EmitValue(Emitter& e, int index) {
  if (e.failed) return;
  const Node& node = e.nodes[index];
  switch (node.op) {
    case kNum:
      Emit(e, kOpK, node.value);
      e.holds = Emitter::kUnknown;
      return;
    case kVar:
      EmitLoadN(e);
      return;
    case kNot:
      EmitValue(e, node.a);
      Emit(e, kOpNot);
      e.holds = Emitter::kUnknown;
      return;
    case kAnd:
    case kOr:
    case kCond: {
      // As a value: 0/1 for && and ||, either branch for ?:.
      Jumps other{};
      if (node.op == kCond) {
        EmitBranch(e, node.a, false, other);
        EmitValue(e, node.b);
        const int done = Emit(e, kOpJmp);
        LabelAll(e, other);
        EmitValue(e, node.c);
        Label(e, done);
      } else {
        EmitBranch(e, index, false, other);
        Emit(e, kOpK, 1);
        const int done = Emit(e, kOpJmp);
        LabelAll(e, other);
        Emit(e, kOpK, 0);
        Label(e, done);
      }
      e.holds = Emitter::kUnknown;
      return;
    }
    default:
      break;
  }
  const Node& r = e.nodes[node.b];
  if (r.op == kNum) {
    if (node.op == kMod && e.nodes[node.a].op == kVar && r.value <= 0xFFFFFFFFu) {
      if (e.holds == Emitter::kHoldsMod && e.holds_k == r.value) return;
      const uint32_t k = static_cast<uint32_t>(r.value);
      Emit(e, kOpNMod, FastModMagic(k), k);
      e.holds = Emitter::kHoldsMod;
      e.holds_k = r.value;
      return;
    }
    EmitOperandForConstant(e, node);
    Emit(e, ConstOp(node.op), r.value);
    e.holds = Emitter::kUnknown;
    return;
  }
  EmitValue(e, node.a);
  PushStack(e);
  EmitValue(e, node.b);
  Emit(e, StackOp(node.op));
  --e.stack;
  e.holds = Emitter::kUnknown;
}

// The expression in tail position: every path ends in a return.
void EmitTail(Emitter& e, int index) {
  if (e.failed) return;
  const Node& node = e.nodes[index];
  if (node.op == kNum) {
    Emit(e, kOpRetK, node.value);
    return;
  }
  if (node.op == kCond) {
    Jumps other{};
    EmitBranch(e, node.a, false, other);
    EmitTail(e, node.b);
    LabelAll(e, other);
    EmitTail(e, node.c);
    return;
  }
  EmitValue(e, index);
  Emit(e, kOpRet);
}

// ---------------------------------------------------------------------------
// The machine.

constexpr unsigned kStack = 64;  // a power of two: indices are masked

// High 64 bits of a * b for a 64-bit a and a 32-bit b.
inline uint64_t MulHi(uint64_t a, uint32_t b) {
  const uint64_t lo = (a & 0xFFFFFFFFu) * b;
  const uint64_t hi = (a >> 32) * b;
  return (hi + (lo >> 32)) >> 32;
}

}  // namespace

uint64_t Run(const PluralsGettext& g, uint32_t n, int* divided_by_zero) noexcept {
  uint64_t stack[kStack];
  unsigned sp = 0;
  uint64_t acc = 0;
  unsigned pc = 0;
  const PluralsGettextOp* code = g.code;
  // Jumps only go forward and every step stays below the program's
  // capacity, so even a damaged record ends, within the record.
  while (pc < PLURALS_GETTEXT_MAX_CODE) {
    const PluralsGettextOp& o = code[pc];
    switch (o.op) {
      case kOpN: acc = n; break;
      case kOpK: acc = o.k; break;
      case kOpNMod: acc = o.k32 ? MulHi(o.k * n, o.k32) : 0; break;
      case kOpPush: stack[sp++ & (kStack - 1)] = acc; break;
      case kOpNot: acc = !acc; break;
      case kOpMulK: acc = acc * o.k; break;
      case kOpDivK: acc = o.k ? acc / o.k : 0; break;
      case kOpModK: acc = o.k ? acc % o.k : 0; break;
      case kOpAddK: acc = acc + o.k; break;
      case kOpSubK: acc = acc - o.k; break;
      case kOpLtK: acc = acc < o.k; break;
      case kOpGtK: acc = acc > o.k; break;
      case kOpLeK: acc = acc <= o.k; break;
      case kOpGeK: acc = acc >= o.k; break;
      case kOpEqK: acc = acc == o.k; break;
      case kOpNeK: acc = acc != o.k; break;
      case kOpMulS: case kOpDivS: case kOpModS: case kOpAddS: case kOpSubS: case kOpLtS:
      case kOpGtS: case kOpLeS: case kOpGeS: case kOpEqS: case kOpNeS: {
        const uint64_t left = stack[--sp & (kStack - 1)];
        const Op op = static_cast<Op>(kMul + (o.op - kOpMulS));
        if ((op == kDiv || op == kMod) && acc == 0 && divided_by_zero) *divided_by_zero = 1;
        acc = Apply(op, left, acc);
        break;
      }
      case kOpJLtK: case kOpJGtK: case kOpJLeK: case kOpJGeK: case kOpJEqK: case kOpJNeK:
        if (Apply(static_cast<Op>(kLt + (o.op - kOpJLtK)), acc, o.k)) {
          if (o.target <= pc) return 0;
          pc = o.target;
          continue;
        }
        break;
      case kOpJz:
      case kOpJnz:
        if ((acc != 0) == (o.op == kOpJnz)) {
          if (o.target <= pc) return 0;
          pc = o.target;
          continue;
        }
        break;
      case kOpJmp:
        if (o.target <= pc) return 0;
        pc = o.target;
        continue;
      case kOpRet: return acc;
      case kOpRetK: return o.k;
      default: return 0;
    }
    ++pc;
  }
  return 0;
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
    PluralsComparison same;
    if (PluralsGettextCompare(&g, nullptr, &rule, &same) == PLURALS_SAME) {
      g.rule = rule;
      g.served_by = PLURALS_BY_RULE;
      return;
    }
  }
  g.rule_reason = PLURALS_RULE_NOT_ONE_RANGE;
  g.reason_form = failed_form;
  g.reason_count = failed_count;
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
  EmitTail(e, root);
  if (e.failed) {
    *error_at = begin;
    return PLURALS_GETTEXT_TOO_COMPLEX;
  }
  if (e.max_stack >= static_cast<int>(kStack)) {
    *error_at = begin;
    return PLURALS_GETTEXT_TOO_DEEP;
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
  return static_cast<int>(out->nplurals);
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
