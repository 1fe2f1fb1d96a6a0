// The shape of a compiled expression, read from its program (period.h's
// Shape): the constants n is compared with, and for each n % K the
// constants it is compared with; and, for the table proof, the sets of
// residues its tests tell apart. The first step of the proof (proof.h).
// Internal, not installed.
#ifndef PLURALS_INTERNAL_SHAPE_H
#define PLURALS_INTERNAL_SHAPE_H

#include "namespace.h"

#include <cstdint>

#include "plurals_gettext.h"
#include "period.h"

namespace plurals_internal {

// A set of residues of n % k: sorted, disjoint, non-adjacent intervals.
struct ResidueSet {
  static constexpr int kMax = 16;
  uint64_t k;
  int count;
  uint64_t lo[kMax], hi[kMax];

  static ResidueSet Interval(uint64_t k, uint64_t lo, uint64_t hi) {
    ResidueSet s;  // (the intervals past `count` are never read)
    s.k = k;
    s.count = 0;
    if (hi > k - 1) hi = k - 1;
    if (lo <= hi) s.lo[0] = lo, s.hi[0] = hi, s.count = 1;
    return s;
  }
  // Appends lo..hi (above every interval so far), joining a neighbour.
  bool Push(uint64_t a, uint64_t b) {
    if (count > 0 && hi[count - 1] + 1 >= a) {
      if (b > hi[count - 1]) hi[count - 1] = b;
      return true;
    }
    if (count == kMax) return false;
    lo[count] = a, hi[count++] = b;
    return true;
  }
  bool Complement(ResidueSet& out) const {
    out.k = k;
    out.count = 0;
    uint64_t from = 0;  // the residues from here on are not yet placed
    for (int i = 0; i < count; ++i) {
      if (lo[i] > from && !out.Push(from, lo[i] - 1)) return false;
      if (hi[i] == k - 1) return true;
      from = hi[i] + 1;
    }
    return out.Push(from, k - 1);
  }
  // Union (or intersection, through the complements) with `other`.
  bool Union(const ResidueSet& other, ResidueSet& out) const {
    out.k = k;
    out.count = 0;
    int i = 0, j = 0;
    while (i < count || j < other.count) {
      const bool mine = j == other.count || (i < count && lo[i] <= other.lo[j]);
      const bool pushed = mine ? out.Push(lo[i], hi[i]) : out.Push(other.lo[j], other.hi[j]);
      if (!pushed) return false;
      (mine ? i : j)++;
    }
    return true;
  }
  bool Intersection(const ResidueSet& other, ResidueSet& out) const {
    ResidueSet a, b, u;
    return Complement(a) && other.Complement(b) && a.Union(b, u) && u.Complement(out);
  }
};

// What the expression tests of each n % K, as sets of residues: the
// residues no test tells apart give it one value alike, which the points
// of a shape cannot say (n % 1000 == 100 || n % 1000 == 200 makes arcs
// 1..99 and 101..199 that no test separates, and 100 and 200 alike). Tests
// of one modulus joined by !, && and || make one set.
struct Atoms {
  static constexpr int kMax = 64;  // sets of a modulus
  static constexpr int kMaxIntervals = 64;
  struct OfModulus {
    uint64_t k;
    bool used;  // in arithmetic or as a value: every residue its own
    int count;  // sets
    int intervals;
    uint64_t lo[kMaxIntervals], hi[kMaxIntervals];
    uint8_t owner[kMaxIntervals];  // the set of each interval
  };
  OfModulus mod[plurals_internal::Shape::kMaxModuli];
  int moduli = 0;
  bool over = false;  // a set or modulus did not fit (or n % 0)

  OfModulus* Of(uint64_t k) {
    for (int i = 0; i < moduli; ++i)
      if (mod[i].k == k) return &mod[i];
    if (moduli == plurals_internal::Shape::kMaxModuli || k == 0) {
      over = true;
      return nullptr;
    }
    OfModulus& m = mod[moduli++];
    m.k = k;
    m.used = false;
    m.count = 0;
    m.intervals = 0;
    return &m;
  }
  // The expression depends on whether n % s.k lies in s.
  void Add(const ResidueSet& s) {
    OfModulus* m = Of(s.k);
    if (m == nullptr || s.count == 0) return;  // an empty set tells nothing apart
    if (m->count == kMax || m->intervals + s.count > kMaxIntervals) {
      over = true;
      return;
    }
    for (int i = 0; i < s.count; ++i) {
      m->lo[m->intervals] = s.lo[i];
      m->hi[m->intervals] = s.hi[i];
      m->owner[m->intervals++] = static_cast<uint8_t>(m->count);
    }
    ++m->count;
  }
};

// The shape the record's expression is decided on (period.h), read from
// its program: the constants n is compared with, and for each n % K the
// constants it is compared with, or every residue where n % K enters
// arithmetic. `overflow` is set when the proof does not cover the program
// (n itself in arithmetic, as in n * 2 or n / 10), so that nothing is
// decided on it.
plurals_internal::Shape ShapeOf(const PluralsGettext& g) noexcept;

// The sets of residues of each modulus that the expression's tests tell
// apart, into `*atoms` (its `over` set where they do not fit).
void ReadAtoms(const PluralsGettext& g, Atoms* atoms) noexcept;

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_SHAPE_H
