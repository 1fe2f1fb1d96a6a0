// Reading a plural expression: glibc's lexer and grammar, into a tree of at
// most kMaxNodes nodes, folding constants as it goes and noting, for the
// proof, what each node's value is as a function of n. The first stage of
// reading a header (then code.h, run.h, proof.h). Internal, not installed.
#ifndef PLURALS_INTERNAL_PARSE_H
#define PLURALS_INTERNAL_PARSE_H

#include "namespace.h"

#include <cstddef>
#include <cstdint>

#include "expression.h"
#include "period.h"

namespace plurals_internal {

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
  std::size_t end;    // the text is read up to here at most (or its NUL)
  bool bounded;       // the text has no terminator before `end`: each byte is tested
  bool wrap_numbers;  // a literal beyond 2^64 - 1 wraps, as glibc's lexer reads it
                      // in a catalog; else it is refused (NUMBER_TOO_LARGE)
  Token tok;
  Op tok_op;
  uint64_t tok_value;
  std::size_t tok_at;
  Node nodes[kMaxNodes];
  int count;
  int depth;
  int error;
  std::size_t error_at;
  // The first division or modulo by a constant 0 (the reading is refused,
  // but the tree is whole: it serves GNU's answer, form 0 wherever the
  // division is reached).
  bool zero_division;
  std::size_t zero_division_at;
  plurals_internal::Shape shape;
};

// No bound: the text's own terminator (";", a newline or the NUL) ends it.
constexpr std::size_t kUnbounded = static_cast<std::size_t>(-1);

// Reads the expression at text + begin, up to `end` at most (kUnbounded:
// up to its terminator, no byte tested against a bound), into p.nodes
// and returns the root's index. On failure p.error is a PLURALS_GETTEXT_...
// code, at byte p.error_at; a division by a constant 0 is not a failure
// here, but noted in p.zero_division. p.shape gathers the cuts and period
// the proof works with.
int Parse(Parser& p, const char* text, std::size_t begin, std::size_t end, bool wrap_numbers);

// Building a tree without a text (a rule record's expression): Start, then
// the nodes the parser makes for the same operators, each folding
// constants and noting the shape as the parser does. Each returns the
// node's index (0 once p.error is set).
void Start(Parser& p);
int Variable(Parser& p);
int Constant(Parser& p, uint64_t v, std::size_t at = 0);
int Binary(Parser& p, Op op, int a, int b, std::size_t at = 0);
int Choice(Parser& p, int condition, int a, int b, std::size_t at = 0);

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_PARSE_H
