// Compiled gettext expressions, seen from inside: the tree's operations,
// the machine's instructions, and the proof's budget and sample counts.
// Internal, not installed; the explain and lint tools use it beside the
// public API. The stages that use them: parse.h, code.h, run.h, proof.h.
#ifndef PLURALS_INTERNAL_EXPRESSION_H
#define PLURALS_INTERNAL_EXPRESSION_H

#include "namespace.h"

#include <cstdint>

#include "plurals_gettext.h"
#include "period.h"

namespace plurals_internal {

// Tree operations, in the order the instruction blocks below follow.
enum Op : uint8_t {
  kNum, kVar, kNot, kMul, kDiv, kMod, kAdd, kSub, kLt, kGt, kLe, kGe, kEq, kNe, kAnd, kOr, kCond
};

// Instruction i computes register i; a, b and c name earlier registers.
enum Opcode : uint8_t {
  kOpN,       // n
  kOpK,       // k
  kOpNMod,    // n % k32, with k the fastmod magic of k32
  kOpNot,     // !a
  kOpAnd,     // a && b
  kOpOr,      // a || b
  kOpCond,    // a ? b : c
  kOpCondK,   // a ? k : b
  kOpCondKK,  // a ? k : k32
  kOpRange,   // k32 <= a && a <= k32 + k
  // n OP k, in Op order from kLt
  kOpLtN, kOpGtN, kOpLeN, kOpGeN, kOpEqN, kOpNeN,
  // a OP b, in Op order from kMul
  kOpMul, kOpDiv, kOpMod, kOpAdd, kOpSub, kOpLt, kOpGt, kOpLe, kOpGe, kOpEq, kOpNe,
  // a OP k, in Op order from kMul
  kOpMulK, kOpDivK, kOpModK, kOpAddK, kOpSubK, kOpLtK, kOpGtK, kOpLeK, kOpGeK, kOpEqK, kOpNeK
};

// Counts checked where the proof does not reach: 0..100000, around every
// cut, around 2^31, 2^32, 2^33, 10^12 and 2^63, and at the top of the
// 32-bit and of the 64-bit range. Calls visit(n) in no particular order,
// with repeats, while it returns true.
template <typename Visit>
void ForEachSample(const plurals_internal::Shape& s, Visit&& visit) {
  for (uint64_t n = 0; n <= 100000; ++n)
    if (!visit(n)) return;
  auto around = [&](uint64_t x) {
    for (int d = -300; d <= 300; ++d)
      if (!visit(x + static_cast<uint64_t>(static_cast<int64_t>(d)))) return false;
    return true;
  };
  for (int i = 0; i < s.cuts; ++i)
    if (s.cut[i] >= 300 && !around(s.cut[i])) return;
  const uint64_t kPoints[] = {uint64_t{1} << 31, uint64_t{1} << 32, uint64_t{1} << 33, 1000000000000u,
                              uint64_t{1} << 63, plurals_internal::kAll - 301, UINT64_MAX - 300};
  for (uint64_t x : kPoints)
    if (!around(x)) return;
}

// The proof's budget of candidates (period.h): the one budget, which the
// library, its tools, tests and fuzz targets all use.
constexpr uint64_t kWitnessBudget = plurals_internal::kBudget;

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_EXPRESSION_H
