#include "internal/run.h"

#include "internal/expression.h"
#include "internal/record.h"

namespace plurals_internal {
namespace {

// High 64 bits of a * b for a 64-bit a and a 32-bit b.
inline uint64_t MulHi(uint64_t a, uint32_t b) {
  const uint64_t lo = (a & 0xFFFFFFFFu) * b;
  const uint64_t hi = (a >> 32) * b;
  return (hi + (lo >> 32)) >> 32;
}

// n % k by Lemire's fastmod with `magic` (FastModMagic(k)), exact for a
// 32-bit n; a wider n (rare: counts of 2^32 and more) pays for a division.
// The branch goes the same way on nearly every call, so it predicts well.
inline uint64_t ModK(uint64_t n, uint64_t magic, uint32_t k) {
  if (n > 0xFFFFFFFFu) return n % k;
  return MulHi(magic * n, k);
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
inline uint64_t Decide(const plurals_internal::RecordState& st, uint64_t n) {
  const plurals_internal::List& l = st.list;
  uint64_t base[4];
  base[0] = n;
  const uint32_t bases = st.bases <= 3 ? st.bases : 3;
  // n at 100 and above answers every test of n alike (they all lie below).
  uint32_t out = l.small_tests ? l.small_kill[n < 100 ? n : 100] : 0;
  for (uint32_t i = 0; i < bases; ++i) {
    const uint64_t r = ModK(n, l.base_magic[i], l.base_k[i]);
    base[i + 1] = r;
    if (l.residue_at[i] != plurals_internal::kNoResidues)
      out |= l.residue_kill[(l.residue_at[i] + r) & (plurals_internal::kResidues - 1)];  // r < K <= 100
  }
  const uint32_t tests = st.tests <= plurals_internal::kListTests ? st.tests : plurals_internal::kListTests;
  for (uint32_t i = 0; i < tests; ++i) {
    const plurals_internal::ListTest& t = l.test[i];
    // Without a branch: whether the test holds depends on n.
    const uint32_t held = 0 - static_cast<uint32_t>(base[t.base & 3] - t.lo <= t.span);
    out |= t.kill_if_not ^ ((static_cast<uint32_t>(t.kill_if_held) ^ t.kill_if_not) & held);
  }
  const uint32_t live = ~out & ((uint32_t{1} << (st.terms & 15)) - 1);
  return live ? l.term_value[FirstSet(live)] : 0;
}

// Sets `divided` when a division or modulo by zero happened on the way
// (evaluated eagerly: whether it counts is Run's to decide).
inline uint64_t Execute(const plurals_internal::RecordState& st, uint64_t n, uint64_t* r, bool& divided) {
  if (st.terms) return Decide(st, n);
  const plurals_internal::Instruction* code = st.code;
  const uint32_t size = st.code_size <= PLURALS_GETTEXT_MAX_CODE ? st.code_size : 0;
  constexpr unsigned kMask = PLURALS_GETTEXT_MAX_CODE - 1;  // registers stay in the array
  for (uint32_t i = 0; i < size; ++i) {
    const plurals_internal::Instruction& o = code[i];
    const uint64_t a = r[o.a & kMask], b = r[o.b & kMask];
    uint64_t v;
    switch (o.op) {
      case kOpN: v = n; break;
      case kOpK: v = o.k; break;
      case kOpNMod: v = ModK(n, o.k, o.k32); break;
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
      case kOpDiv: v = b ? a / b : 0; divided |= b == 0; break;
      case kOpMod: v = b ? a % b : 0; divided |= b == 0; break;
      case kOpAdd: v = a + b; break;
      case kOpSub: v = a - b; break;
      case kOpLt: v = a < b; break;
      case kOpGt: v = a > b; break;
      case kOpLe: v = a <= b; break;
      case kOpGe: v = a >= b; break;
      case kOpEq: v = a == b; break;
      case kOpNe: v = a != b; break;
      case kOpMulK: v = a * o.k; break;
      case kOpDivK: v = o.k ? a / o.k : 0; divided |= o.k == 0; break;
      case kOpModK: v = o.k ? a % o.k : 0; divided |= o.k == 0; break;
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

uint64_t Run(const PluralsGettext& g, uint64_t n, int* divided_by_zero) noexcept {
  uint64_t r[PLURALS_GETTEXT_MAX_CODE];
  bool divided = false;
  const plurals_internal::RecordState& st = plurals_internal::StateOf(g);
  const uint64_t value = Execute(st, n, r, divided);
  if (!divided) return value;  // every real header (a decision list divides nothing)
  // Which instructions gettext's lazy evaluation reaches, from the value
  // back: a division by zero counts only there, and then abandons the whole
  // evaluation, which gives 0 (GNU libintl's answer; glibc traps).
  bool reached[PLURALS_GETTEXT_MAX_CODE] = {};
  const uint32_t size = st.code_size <= PLURALS_GETTEXT_MAX_CODE ? st.code_size : 0;
  if (size) reached[size - 1] = true;
  bool abandoned = false;
  for (uint32_t i = size; i-- > 0;) {
    if (!reached[i]) continue;
    const plurals_internal::Instruction& o = st.code[i];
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
        abandoned = abandoned || r[b] == 0;
        reached[a] = reached[b] = true;
        break;
      case kOpDivK: case kOpModK:
        abandoned = abandoned || o.k == 0;
        reached[a] = true;
        break;
      default:
        reached[a] = true;
        if (o.op >= kOpMul && o.op <= kOpNe) reached[b] = true;
        break;
    }
  }
  if (!abandoned) return value;
  if (divided_by_zero) *divided_by_zero = 1;
  return 0;
}

}  // namespace plurals_internal
