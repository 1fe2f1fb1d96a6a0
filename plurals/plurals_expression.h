// Compiled gettext expressions, seen from inside: the machine's
// instructions, evaluation, and the shape the proof works with. Internal,
// not installed; the explain and lint tools use it beside the public API.
#ifndef PLURALS_PLURALS_EXPRESSION_H
#define PLURALS_PLURALS_EXPRESSION_H

#include <cstdint>

#include "plurals_gettext.h"
#include "plurals_period.h"

namespace plurals_expression {

// Tree operations, in the order the instruction blocks below follow.
enum Op : uint8_t {
  kNum, kVar, kNot, kMul, kDiv, kMod, kAdd, kSub, kLt, kGt, kLe, kGe, kEq, kNe, kAnd, kOr, kCond
};

enum Opcode : uint8_t {
  kOpN,     // acc = n
  kOpK,     // acc = k
  kOpNMod,  // acc = n % k32, with k = the fastmod magic of k32
  kOpPush,  // push acc
  kOpNot,   // acc = !acc
  // acc = acc OP k, in Op order from kMul
  kOpMulK, kOpDivK, kOpModK, kOpAddK, kOpSubK, kOpLtK, kOpGtK, kOpLeK, kOpGeK, kOpEqK, kOpNeK,
  // acc = pop OP acc, in Op order from kMul
  kOpMulS, kOpDivS, kOpModS, kOpAddS, kOpSubS, kOpLtS, kOpGtS, kOpLeS, kOpGeS, kOpEqS, kOpNeS,
  // jump to target when acc OP k, in Op order from kLt
  kOpJLtK, kOpJGtK, kOpJLeK, kOpJGeK, kOpJEqK, kOpJNeK,
  kOpJz,    // jump when acc == 0
  kOpJnz,   // jump when acc != 0
  kOpJmp,
  kOpRet,   // return acc
  kOpRetK   // return k
};

// The expression's value for n; sets *divided_by_zero (when not null) if a
// division or modulo by zero gave 0 on the way.
uint64_t Run(const PluralsGettext& g, uint32_t n, int* divided_by_zero) noexcept;

// The cuts and period the record's expression is decided on.
plurals_period::Shape ShapeOf(const PluralsGettext& g) noexcept;

// Counts checked where the proof does not reach: 0..100000, around every
// cut, around 2^31 and the top of the range. Calls visit(n) in no
// particular order, with repeats, while it returns true.
template <typename Visit>
void ForEachSample(const plurals_period::Shape& s, Visit&& visit) {
  for (uint32_t n = 0; n <= 100000; ++n)
    if (!visit(n)) return;
  auto around = [&](uint64_t x) {
    for (int d = -300; d <= 300; ++d) {
      const uint64_t n = x + static_cast<uint64_t>(static_cast<int64_t>(d));
      if (n < plurals_period::kAll && !visit(static_cast<uint32_t>(n))) return false;
    }
    return true;
  };
  for (int i = 0; i < s.cuts; ++i)
    if (!around(s.cut[i])) return;
  if (!around(uint64_t{1} << 31)) return;
  around(plurals_period::kAll - 301);
}

// Counts the proof checks for a shape at reading time, at most.
constexpr uint64_t kWitnessBudget = uint64_t{1} << 20;

}  // namespace plurals_expression

#endif  // PLURALS_PLURALS_EXPRESSION_H
