// Reading a plural expression: glibc's lexer and grammar, into a tree of at
// most kMaxNodes nodes, folding constants as it goes and noting, for the
// proof, what each node's value is as a function of n. The first stage of
// reading a header (then code.h, run.h, proof.h). Internal, not installed.
#ifndef PLURALS_INTERNAL_PARSE_H
#define PLURALS_INTERNAL_PARSE_H

#include <cstddef>
#include <cstdint>

#include "expression.h"
#include "period.h"

namespace plurals_expression {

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

// Reads the expression at text + begin into p.nodes and returns the root's
// index. On failure p.error is a PLURALS_GETTEXT_... code, at byte
// p.error_at. p.shape gathers the cuts and period the proof works with.
int Parse(Parser& p, const char* text, std::size_t begin);

}  // namespace plurals_expression

#endif  // PLURALS_INTERNAL_PARSE_H
