/*
 * Turns the text of an expression into a tree held in p.nodes, by recursive descent with one token
 * of lookahead kept in the Parser. ParseTernary calls ParseLevel for the binary operators, which
 * climbs down to ParseUnary and ParsePrimary, and parentheses lead back to ParseTernary. The node
 * makers fold constants, classify each node by how its value depends on n, and add cuts and
 * periods to p.shape on the way. The first error stays in p.error and the functions then unwind
 * returning 0; as 0 is also a real index, a caller must test p.error before using a result.
 */
#include "internal/parse.h"

#include "plurals_gettext.h"

namespace plurals_internal {
namespace {

bool Failed(const Parser& p) { return p.error != 0; }

void Fail(Parser& p, int error, std::size_t at) {
  // The first failure wins, so errors raised while the recursion unwinds cannot replace its code
  // or position.
  if (p.error) return;
  p.error = error;
  p.error_at = at;
}

// glibc's yylex: blanks are space and tab; ";", a newline and the NUL end
// the expression.
// The byte at `at`, as the NUL where the text's bound is. Unbounded, the
// text is read as far as its terminator (";", a newline or the NUL), which
// the caller has made sure stands at or before the bound: no test a byte.
template <bool kBounded>
char At(const Parser& p, std::size_t at) {
  return !kBounded || at < p.end ? p.text[at] : '\0';
}

// Leaves p.tok_at on the token's first byte and p.pos just past the token. At the end p.pos stays
// on the terminator, so a further call gives kTokEnd again.
template <bool kBounded>
void NextToken(Parser& p) {
  const auto At = [&p](std::size_t at) { return ::plurals_internal::At<kBounded>(p, at); };
  while (At(p.pos) == ' ' || At(p.pos) == '\t') ++p.pos;
  p.tok_at = p.pos;
  const char c = At(p.pos);
  if (c == '\0' || c == ';' || c == '\n') {
    p.tok = kTokEnd;
    return;
  }
  ++p.pos;
  const char d = At(p.pos);
  switch (c) {
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9': {
      uint64_t v = static_cast<uint64_t>(c - '0');
      while (At(p.pos) >= '0' && At(p.pos) <= '9') {
        const uint64_t digit = static_cast<uint64_t>(At(p.pos) - '0');
        // True exactly when v * 10 + digit would pass 2^64 - 1. With v = 1844674407370955161,
        // digit 5 gives the limit 1844674407370955161 and is accepted; digit 6 gives
        // 1844674407370955160 and is refused.
        if (v > (UINT64_MAX - digit) / 10 && !p.wrap_numbers) {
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
  // Reached by a lone "=", "&" or "|" and by unknown bytes. p.error is not set here: no grammar
  // rule accepts this token, so the parser reports it as a syntax error where it stands.
  p.tok = kTokError;
}

void Next(Parser& p) { p.bounded ? NextToken<true>(p) : NextToken<false>(p); }

// Unsigned 64-bit arithmetic that wraps: 3 - 5 gives 2^64 - 2. Comparisons and logic give 0 or 1.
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

// Relies on kLt to kNe standing together in Op.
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

// Operands are added before the node that uses them, so a child's index is lower than its
// parent's.
int Add(Parser& p, const Node& node) {
  if (p.count == kMaxNodes) {
    Fail(p, PLURALS_GETTEXT_TOO_COMPLEX, node.at);
    return 0;
  }
  p.nodes[p.count] = node;
  return p.count++;
}


int ConstantNode(Parser& p, uint64_t v, std::size_t at) {
  Node node{};
  node.op = kNum;
  node.kind = kConstant;
  node.value = v;
  node.at = static_cast<uint32_t>(at);
  return Add(p, node);
}


// n used as a truth value: the value changes between 0 and 1.
void TruthCuts(Parser& p) {
  plurals_internal::AddCut(p.shape, 0);
  plurals_internal::AddCut(p.shape, 1);
}


int BinaryNode(Parser& p, Op op, int a, int b, std::size_t at) {
  if (Failed(p)) return 0;
  const Node& l = p.nodes[a];
  const Node& r = p.nodes[b];
  const bool by_zero = (op == kDiv || op == kMod) && r.op == kNum && r.value == 0;
  if (by_zero && !p.zero_division) {
    p.zero_division = true;
    p.zero_division_at = at;
  }
  // Folded, a division by zero would lose that it abandons the evaluation.
  if (l.op == kNum && r.op == kNum && !by_zero) return ConstantNode(p, Apply(op, l.value, r.value), l.at);
  // The right side is not constant here, or the pair would have been folded, so this recurses once
  // only. 5 > n becomes n < 5, and the kinds below need look for n on the left alone.
  if (IsComparison(op) && l.op == kNum) return BinaryNode(p, Mirror(op), b, a, at);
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
    plurals_internal::AddPeriod(p.shape, r.value);
  } else if (IsComparison(op) && ka == kIdentity && kb == kConstant) {
    // n < K and n >= K change at K, n > K and n <= K at K + 1, == and !=
    // at both: only those are cuts (so that n >= 2^32 - 1 asks for none
    // beyond 32 bits).
    node.kind = kPeriodic;
    // n < 5 and n >= 5 add the cut 5, n > 4 adds 5 through the next line, and n == 1 adds 1 and 2.
    if (op != kGt && op != kLe) plurals_internal::AddCut(p.shape, r.value);
    // The test against UINT64_MAX keeps the + 1 from wrapping to a cut at 0.
    if (op != kLt && op != kGe && r.value < UINT64_MAX) plurals_internal::AddCut(p.shape, r.value + 1);
  } else if ((op == kAnd || op == kOr) && (ka == kIdentity || kb == kIdentity)) {
    node.kind = kPeriodic;
    TruthCuts(p);
  } else if (ka == kIdentity || kb == kIdentity) {
    // Arithmetic on n itself, such as n + 1 or n / 10, grows with n and has no period.
    node.kind = kOther;
  } else {
    // Both sides are constant or periodic, so the result is too, as in n % 10 == 1 && n % 100 !=
    // 11. Their cuts and periods were noted when they were made.
    node.kind = kPeriodic;
  }
  return Add(p, node);
}

int VariableNode(Parser& p) {
  Node node{};
  node.op = kVar;
  node.kind = kIdentity;
  return Add(p, node);
}

int ChoiceNode(Parser& p, int c, int a, int b, std::size_t at) {
  if (Failed(p)) return 0;
  const Node& cond = p.nodes[c];
  // No node is added, but those of the dropped branch remain, with their cuts and any
  // zero_division they set. "1 ? n : 5" has three nodes and root 1, so the root need not be the
  // last node.
  if (cond.op == kNum) return cond.value ? a : b;
  Node node{};
  node.op = kCond;
  node.a = static_cast<uint16_t>(c);
  node.b = static_cast<uint16_t>(a);
  node.c = static_cast<uint16_t>(b);
  node.at = static_cast<uint32_t>(at);
  const Kind kc = static_cast<Kind>(cond.kind);
  const Kind ka = static_cast<Kind>(p.nodes[a].kind), kb = static_cast<Kind>(p.nodes[b].kind);
  if (kc == kIdentity) TruthCuts(p);
  // A branch that is n itself makes the result grow with n, as in n > 1 ? n : 0.
  node.kind = kc == kOther || ka == kOther || kb == kOther || ka == kIdentity || kb == kIdentity ? kOther : kPeriodic;
  return Add(p, node);
}


int ParseTernary(Parser& p);

int ParsePrimary(Parser& p) {
  if (Failed(p)) return 0;
  const std::size_t at = p.tok_at;
  switch (p.tok) {
    case kTokNumber: {
      // Saved first, because Next overwrites tok_value when another number follows.
      const uint64_t v = p.tok_value;
      Next(p);
      return ConstantNode(p, v, at);
    }
    case kTokN: {
      Next(p);
      const int var = VariableNode(p);
      // VariableNode knows no position. After a failure var is 0, which would name another node.
      if (!Failed(p)) p.nodes[var].at = static_cast<uint32_t>(at);
      return var;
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
  // The count is shared with ParseTernary, so "!", parentheses and nested choices together bound
  // the recursion. Failing paths may leave it raised; Start resets it.
  if (++p.depth > PLURALS_GETTEXT_MAX_DEPTH) {
    Fail(p, PLURALS_GETTEXT_TOO_DEEP, at);
    return 0;
  }
  Next(p);
  const int x = ParseUnary(p);
  --p.depth;
  if (Failed(p)) return 0;
  const Node& inner = p.nodes[x];
  if (inner.op == kNum) return ConstantNode(p, !inner.value, at);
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
  // One past the last entry of kLevels: the operands of "*", "/" and "%".
  if (level == 6) return ParseUnary(p);
  int left = ParseLevel(p, level + 1);
  while (!Failed(p) && p.tok == kLevels[level]) {
    // The lexer sets no tok_op for "||" and "&&", so it would be stale for them.
    const Op op = p.tok == kTokOr ? kOr : p.tok == kTokAnd ? kAnd : p.tok_op;
    const std::size_t at = p.tok_at;
    Next(p);
    const int right = ParseLevel(p, level + 1);
    // The result becomes the next left operand, which groups to the left: 10 - 4 - 3 is (10 - 4) -
    // 3 = 3.
    left = BinaryNode(p, op, left, right, at);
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
    // Parsing a whole ternary here groups to the right: a ? b : c ? d : e is a ? b : (c ? d : e).
    // The outer depth is still held, so each link of such a chain uses one more level.
    const int b = ParseTernary(p);
    if (Failed(p)) return 0;
    c = ChoiceNode(p, c, a, b, at);
  }
  --p.depth;
  return Failed(p) ? 0 : c;
}

}  // namespace

// Old nodes are not cleared; a count of 0 is enough to discard them.
void Start(Parser& p) {
  p.count = 0;
  p.depth = 0;
  p.error = 0;
  p.error_at = 0;
  p.zero_division = false;
  p.zero_division_at = 0;
  p.shape = plurals_internal::Flat();
  TruthCuts(p);
}

int Parse(Parser& p, const char* text, std::size_t begin, std::size_t end, bool wrap_numbers) {
  Start(p);
  p.text = text;
  p.pos = begin;
  p.end = end;
  p.wrap_numbers = wrap_numbers;
  p.bounded = end != kUnbounded;
  Next(p);
  // A first number that is too large has already set its own error, which Fail keeps.
  if (p.tok == kTokError) Fail(p, PLURALS_GETTEXT_SYNTAX_ERROR, p.tok_at);
  const int root = ParseTernary(p);
  // Catches leftovers after a complete expression: "n 5" fails at byte 2 when begin is 0.
  if (!Failed(p) && p.tok != kTokEnd) Fail(p, PLURALS_GETTEXT_SYNTAX_ERROR, p.tok_at);
  return root;
}

// The builders, for a tree made without a text: the parser's own.
int Constant(Parser& p, uint64_t v, std::size_t at) { return ConstantNode(p, v, at); }
// a and b must be indexes returned since the last Start; they are not range-checked.
int Binary(Parser& p, Op op, int a, int b, std::size_t at) { return BinaryNode(p, op, a, b, at); }
int Variable(Parser& p) { return VariableNode(p); }
int Choice(Parser& p, int condition, int a, int b, std::size_t at) { return ChoiceNode(p, condition, a, b, at); }

}  // namespace plurals_internal
