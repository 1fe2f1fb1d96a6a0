// Which counts decide a selection function over every 64-bit count (or
// every count below a bound), found from the function's structure rather
// than by enumerating a period. Internal, not installed.
//
// The functions here (a rule record, a gettext expression in which n
// appears only compared with constants and as n % K) look at n in two ways:
// n itself compared with constants, whose thresholds (the cuts) split the
// counts into stretches, and n % K for a few moduli K, compared with
// constants, whose thresholds (the points, in 0..K-1) split each period of
// K into arcs; or n % K used in arithmetic, where every residue is a point
// of its own. On a piece of counts where every cut and every arc is the
// same, the function has one value.
//
// The candidates are found piece by piece, largest modulus first: a
// stretch is split where n mod K reaches a point of the largest modulus K;
// each piece, on which that arc is fixed, depends on n only through the
// smaller moduli, so only its first lcm(smaller moduli) counts matter, and
// those are split by the next modulus in turn. The first count of each
// final piece is a candidate: every piece of counts on which the function
// is constant is represented, so two functions of this kind agree
// everywhere iff they agree on the candidates of their merged shapes, and
// the first count where they differ is a candidate. CLDR's n % 1000000
// rules need a dozen candidates, not a million.
//
// A modulus far larger than the count range holds few periods and gives
// few pieces (its points are cuts at jK + c); many large coprime moduli
// give many, and past the budget nothing is claimed ("not proven"). The
// last stretch runs to 2^64 - 1, so the candidates decide every 64-bit
// count; a walk may stop at 2^32 - 1 instead, for the rule text, which
// compares in 32 bits.
#ifndef PLURALS_INTERNAL_PERIOD_H
#define PLURALS_INTERNAL_PERIOD_H

#include "namespace.h"

#include <cstdint>

#include "plurals.h"

namespace plurals_internal {

// The largest count the proof covers; the largest 32-bit count, and one
// past it.
constexpr uint64_t kLast = UINT64_MAX;
constexpr uint64_t kLast32 = 0xFFFFFFFFu;
constexpr uint64_t kAll = kLast32 + 1;

// The candidates one enumeration may visit, at most: the proof's one
// budget. Real headers need a few dozen; the searches for a rule text add
// every residue of a modulus up to 1000. Past it, nothing is decided. The
// library, its tools, tests and fuzz targets all use this one (a few
// thousand candidates keep every input fast under instrumentation too).
constexpr uint64_t kBudget = uint64_t{1} << 12;

// One modulus: its points in 0..k-1, sorted and distinct, point[0] == 0,
// or every residue (`all`, also when more points were asked for than fit).
struct Modulus {
  static constexpr int kMaxPoints = 40;
  uint64_t k;
  bool all;
  int points;
  uint64_t point[kMaxPoints];
};

// Cuts sorted and distinct, cut[0] == 0; moduli by decreasing k, distinct.
// `period` is the lcm of the moduli (UINT64_MAX when beyond 64 bits).
// `overflow` says more cuts or moduli were asked for than fit: nothing can
// be decided then.
struct Shape {
  static constexpr int kMaxCuts = 64;
  static constexpr int kMaxModuli = 8;
  uint64_t cut[kMaxCuts];
  int cuts;
  Modulus mod[kMaxModuli];
  int moduli;
  uint64_t period;
  bool overflow;
};

inline Shape Flat() noexcept {
  Shape s;
  s.cut[0] = 0;
  s.cuts = 1;
  s.moduli = 0;
  s.period = 1;
  s.overflow = false;
  return s;
}

// Adds a threshold: the function may change where n reaches `at`.
inline void AddCut(Shape& s, uint64_t at) noexcept {
  int i = 0;
  while (i < s.cuts && s.cut[i] < at) ++i;
  if (i < s.cuts && s.cut[i] == at) return;
  if (s.cuts == Shape::kMaxCuts) {
    s.overflow = true;
    return;
  }
  for (int k = s.cuts; k > i; --k) s.cut[k] = s.cut[k - 1];
  s.cut[i] = at;
  ++s.cuts;
}

inline uint64_t Gcd(uint64_t a, uint64_t b) noexcept {
  while (b != 0) {
    const uint64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// lcm(a, b), or UINT64_MAX when it does not fit (or either is).
inline uint64_t Lcm(uint64_t a, uint64_t b) noexcept {
  if (a == UINT64_MAX || b == UINT64_MAX) return UINT64_MAX;
  const uint64_t q = a / Gcd(a, b);
  return q > UINT64_MAX / b ? UINT64_MAX : q * b;
}

// The entry for modulus k (> 0), made when new; null when none fits.
inline Modulus* ModulusOf(Shape& s, uint64_t k) noexcept {
  int i = 0;
  while (i < s.moduli && s.mod[i].k > k) ++i;
  if (i < s.moduli && s.mod[i].k == k) return &s.mod[i];
  if (s.moduli == Shape::kMaxModuli) {
    s.overflow = true;
    return nullptr;
  }
  for (int j = s.moduli; j > i; --j) s.mod[j] = s.mod[j - 1];
  Modulus& m = s.mod[i];
  m.k = k;
  m.all = false;
  m.points = 1;
  m.point[0] = 0;
  ++s.moduli;
  s.period = Lcm(s.period, k);
  return &m;
}

namespace detail {

inline void AddPointTo(Modulus* m, uint64_t at) noexcept {
  if (m == nullptr || m->all || at >= m->k) return;
  int i = 0;  // the first point not below `at`: by halving among many
  if (m->points > 16) {
    int top = m->points;
    while (i < top) {
      const int mid = (i + top) / 2;
      if (m->point[mid] < at) i = mid + 1;
      else top = mid;
    }
  } else {
    while (i < m->points && m->point[i] < at) ++i;
  }
  if (i < m->points && m->point[i] == at) return;
  if (m->points == Modulus::kMaxPoints) {
    m->all = true;  // exact still, with more candidates
    return;
  }
  for (int j = m->points; j > i; --j) m->point[j] = m->point[j - 1];
  m->point[i] = at;
  ++m->points;
}

}  // namespace detail

// The function may change where n % k reaches `at` (nothing when at >= k).
inline void AddPoint(Shape& s, uint64_t k, uint64_t at) noexcept {
  if (k == 0) return;
  detail::AddPointTo(ModulusOf(s, k), at);
}

// The same for two points of one modulus (a comparison's two sides).
inline void AddPoints(Shape& s, uint64_t k, uint64_t at, uint64_t and_at) noexcept {
  if (k == 0) return;
  Modulus* m = ModulusOf(s, k);
  detail::AddPointTo(m, at);
  detail::AddPointTo(m, and_at);
}

// The function depends on n % k in any way (k > 0): every residue.
inline void AddPeriod(Shape& s, uint64_t k) noexcept {
  if (k == 0) return;
  Modulus* m = ModulusOf(s, k);
  if (m != nullptr) m->all = true;
}

inline void Merge(Shape& into, const Shape& other) noexcept {
  for (int i = 0; i < other.cuts; ++i) AddCut(into, other.cut[i]);
  for (int i = 0; i < other.moduli; ++i) {
    const Modulus& m = other.mod[i];
    if (m.all) AddPeriod(into, m.k);
    for (int j = 0; j < m.points && !m.all; ++j) AddPoint(into, m.k, m.point[j]);
  }
  into.overflow = into.overflow || other.overflow;
}

// The shape of PluralsGetForm on `p` (plurals_internal::RuleFormWide beyond 32
// bits): cuts at 0 and 1 (the zero rule), at the start and one past the
// finish of every range without modulo (wrapped or not; a range that
// reaches 2^32 - 1 goes on beyond it, so there is no cut at 2^32); for a
// range n % m the same as points of m; the teen flag's points 10 and 20
// of n % 100.
inline Shape OfRecord(const Plurals& p) noexcept {
  Shape s = Flat();
  AddCut(s, 1);
  for (uint32_t i = 0; i < p.count && i < 3; ++i) {
    const PluralsForm& f = p.form[i];
    const uint32_t start = static_cast<uint32_t>(f.start);
    const uint32_t past = static_cast<uint32_t>(f.finish) + 1u;  // 0 when it wraps: no threshold
    if (f.modulo == 0) {
      AddCut(s, start);
      if (past != 0) AddCut(s, past);
    } else {
      const uint32_t m = static_cast<uint32_t>(f.modulo);
      AddPoint(s, m, start);
      AddPoint(s, m, past);
    }
    if (f.skip_teens != 0) {
      AddPoint(s, 100, 10);
      AddPoint(s, 100, 20);
    }
  }
  return s;
}

namespace detail {

// A walk over the pieces of a shape; see the top of this file. From the
// bottom, each piece keeps its first lcm counts and a final piece is
// represented by its first count: the first count of every class of
// counts the shape cannot tell apart. From the top, the last ones and the
// last count: the largest count of every class.
template <typename Visit>
struct Walk {
  const Shape& s;
  uint64_t budget;
  Visit& visit;  // visit(lo, hi): a final piece, from lo to hi
  bool top;
  bool whole;  // every piece whole, none cut to its first lcm counts
  uint64_t last;
  uint64_t used = 0;
  bool over = false;     // more candidates than the budget
  bool stopped = false;  // the visitor asked to stop
  uint64_t lcm[Shape::kMaxModuli + 1];  // of the moduli from level i on

  Walk(const Shape& shape, uint64_t b, Visit& v, bool from_top, bool pieces, uint64_t up_to)
      : s(shape), budget(b), visit(v), top(from_top), whole(pieces), last(up_to) {
    lcm[s.moduli] = 1;
    for (int i = s.moduli; i-- > 0;) lcm[i] = Lcm(lcm[i + 1], s.mod[i].k);
  }

  bool Done() const { return over || stopped; }

  // [lo, hi]: every cut and every arc of the moduli before `level` is the
  // same on it, so only n mod lcm[level] matters.
  void Piece(uint64_t lo, uint64_t hi, int level) {
    const uint64_t l = lcm[level];
    if (!whole && l != UINT64_MAX && hi - lo >= l) {
      if (top) lo = hi - (l - 1);
      else hi = lo + (l - 1);
    }
    if (level == s.moduli) {
      if (++used > budget) over = true;
      else if (!visit(lo, hi)) stopped = true;
      return;
    }
    const Modulus& m = s.mod[level];
    uint64_t x = lo;
    while (!Done()) {
      uint64_t end = x;
      if (!m.all) {
        const uint64_t r = x % m.k;
        int i = 0;  // the first point above r: by halving among many
        if (m.points > 16) {
          int top = m.points;
          while (i < top) {
            const int mid = (i + top) / 2;
            if (m.point[mid] <= r) i = mid + 1;
            else top = mid;
          }
        } else {
          while (i < m.points && m.point[i] <= r) ++i;
        }
        const uint64_t step = (i < m.points ? m.point[i] : m.k) - r;  // to the next point
        end = step - 1 < hi - x ? x + (step - 1) : hi;
      }
      Piece(x, end, level + 1);
      if (end == hi) break;
      x = end + 1;
    }
  }

  // Returns false when over the budget.
  bool Run() {
    for (int i = 0; i < s.cuts && !Done() && s.cut[i] <= last; ++i) {
      const uint64_t hi = i + 1 < s.cuts && s.cut[i + 1] - 1 < last ? s.cut[i + 1] - 1 : last;
      Piece(s.cut[i], hi, 0);
    }
    return !over;
  }
};

template <typename Visit>
inline bool Pieces(const Shape& s, uint64_t budget, Visit& visit, bool top, bool whole, uint64_t last) {
  if (s.overflow) return false;
  Walk<Visit> walk(s, budget, visit, top, whole, last);
  return walk.Run();
}

template <typename Visit>
inline bool Candidates(const Shape& s, uint64_t budget, Visit& visit, bool top, uint64_t last) {
  auto one = [&](uint64_t lo, uint64_t hi) { return visit(top ? hi : lo); };
  return Pieces(s, budget, one, top, false, last);
}

}  // namespace detail

// Calls visit(n) for every candidate n of the shape up to `last`, in
// increasing order, while it returns true: the first count of each class
// of counts 0..last that the shape cannot tell apart (the function has one
// value on each). Returns false when the shape overflowed or has more than
// `budget` candidates; some candidates may have been visited then.
template <typename Visit>
inline bool ForEachWitnessUpTo(const Shape& s, uint64_t last, uint64_t budget, Visit&& visit) {
  return detail::Candidates(s, budget, visit, false, last);
}

// The same with the last count of each class, for the largest count with
// a property.
template <typename Visit>
inline bool ForEachLastWitnessUpTo(const Shape& s, uint64_t last, uint64_t budget, Visit&& visit) {
  return detail::Candidates(s, budget, visit, true, last);
}

// The candidates of every 32-bit count (the rule text compares in 32 bits).
template <typename Visit>
inline bool ForEachWitness(const Shape& s, uint64_t budget, Visit&& visit) {
  return ForEachWitnessUpTo(s, kLast32, budget, visit);
}

// The candidates of every 64-bit count.
template <typename Visit>
inline bool ForEachWideWitness(const Shape& s, uint64_t budget, Visit&& visit) {
  return ForEachWitnessUpTo(s, kLast, budget, visit);
}

// Calls visit(lo, hi) for the pieces of 0..last, in increasing order, while
// it returns true: the function is constant on each. (Whole pieces: for a
// short range, such as the first 200 counts.) Returns false when the shape
// overflowed or has more than `budget` pieces there.
template <typename Visit>
inline bool ForEachPiece(const Shape& s, uint64_t last, uint64_t budget, Visit&& visit) {
  return detail::Pieces(s, budget, visit, false, true, last);
}

// How many candidates decide a function of this shape: at most kBudget + 1
// ("more than the budget"); never more work than that.
inline uint64_t WitnessCount(const Shape& s) noexcept {
  if (s.overflow) return kBudget + 1;
  uint64_t count = 0;
  auto tally = [&](uint64_t) { return ++count, true; };
  return detail::Candidates(s, kBudget, tally, false, kLast) ? count : kBudget + 1;
}

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_PERIOD_H
