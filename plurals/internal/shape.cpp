#include "internal/shape.h"

#include <algorithm>
#include <cstring>

#include "internal/expression.h"
#include "internal/record.h"
#include "internal/run.h"

namespace plurals_internal {

namespace {

// What the proof knows of a register's value as a function of n.
enum RegisterKind : uint8_t {
  kRegConstant,
  kRegN,        // n itself
  kRegResidue,  // n % k
  kRegValue,    // constant on every piece of the shape
  kRegOther     // outside the proof
};

// kNote: the atoms are noted too (a reader without them costs nothing
// more); kShape: the shape is built (a reader of atoms alone, for a caller
// that has the shape, leaves it alone).
template <bool kNote, bool kShape = !kNote>
struct ShapeReader {
  plurals_internal::Shape shape = plurals_internal::Flat();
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
    if (kShape && kind[r] == kRegN) plurals_internal::AddCut(shape, at);
    if (kShape && kind[r] == kRegResidue) plurals_internal::AddPoint(shape, k[r], at);
    return kind[r] == kRegOther ? kRegOther : kRegValue;
  }
  RegisterKind Compared(unsigned r, uint64_t with) {
    if (kShape && kind[r] == kRegResidue) {  // one look-up of the modulus for both sides
      plurals_internal::AddPoints(shape, k[r], with, with < UINT64_MAX ? with + 1 : with);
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
      if (kShape) plurals_internal::AddPeriod(shape, k[r]);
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
plurals_internal::Shape ReadShape(const PluralsGettext& g, Atoms* atoms) noexcept {
  const plurals_internal::RecordState& st = plurals_internal::StateOf(g);
  ShapeReader<kNote, kShape> s;
  s.atoms = atoms;
  plurals_internal::AddCut(s.shape, 1);
  const uint32_t size = st.code_size <= PLURALS_GETTEXT_MAX_CODE ? st.code_size : 0;
  constexpr unsigned kMask = PLURALS_GETTEXT_MAX_CODE - 1;
  for (uint32_t i = 0; i < size; ++i) {
    const plurals_internal::Instruction& o = st.code[i];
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
        plurals_internal::AddCut(s.shape, o.k);
        if (o.k < UINT64_MAX) plurals_internal::AddCut(s.shape, o.k + 1);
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

plurals_internal::Shape ShapeOf(const PluralsGettext& g) noexcept { return ReadShape<false>(g, nullptr); }

void ReadAtoms(const PluralsGettext& g, Atoms* atoms) noexcept { ReadShape<true>(g, atoms); }

}  // namespace plurals_internal
