#include "internal/proof.h"

#include <algorithm>
#include <cstring>

#include "internal/expression.h"
#include "internal/period.h"
#include "internal/record.h"
#include "internal/run.h"
#include "internal/select.h"
#include "internal/shape.h"
#include "internal/table.h"

namespace plurals_internal {

namespace {

// The classes of counts the expression cannot tell apart, read from its
// tests (Atoms) rather than from its points: a count's stretch and, for
// each modulus, which of its tests the residue passes. The expression is
// run once a class: a table proof asks for the same class many times.
struct Classes {
  static constexpr int kMaxArcs = 2 * Atoms::kMaxIntervals + 1;
  static constexpr uint64_t kMemo = 4096;
  const PluralsGettext* g;
  const plurals_internal::Shape* shape;
  int moduli;
  uint64_t k[plurals_internal::Shape::kMaxModuli];
  bool used[plurals_internal::Shape::kMaxModuli];
  int arcs[plurals_internal::Shape::kMaxModuli];
  uint64_t start[plurals_internal::Shape::kMaxModuli][kMaxArcs];  // of each arc, increasing
  uint8_t id[plurals_internal::Shape::kMaxModuli][kMaxArcs];      // the arc's tests, numbered
  uint64_t radix[plurals_internal::Shape::kMaxModuli];
  uint64_t size;  // keys, or 0 when more than the memo holds
  uint8_t memo[kMemo];  // form of a key, 0xFF when not yet known
  // Of each residue below 200, its id times the modulus's place in the key.
  uint16_t small[plurals_internal::Shape::kMaxModuli][plurals_internal::kSize];
  ProofCost* cost;

  void Read(const PluralsGettext& expression, const plurals_internal::Shape& s, const Atoms& atoms) {
    g = &expression;
    shape = &s;
    moduli = atoms.moduli;
    size = 0;
    // A decision list runs in fewer instructions than a class is found in.
    if (plurals_internal::StateOf(expression).terms != 0) return;
    size = static_cast<uint64_t>(s.cuts);
    for (int i = 0; i < moduli; ++i) {
      const Atoms::OfModulus& m = atoms.mod[i];
      k[i] = m.k;
      used[i] = m.used;
      arcs[i] = 0;
      if (m.used) {
        radix[i] = m.k;
      } else {
        // Where a test's truth may change, in order; then each arc's tests.
        uint64_t* b = start[i];
        int n = 0;
        b[n++] = 0;
        for (int j = 0; j < m.intervals; ++j) {
          b[n++] = m.lo[j];
          if (m.hi[j] < m.k - 1) b[n++] = m.hi[j] + 1;
        }
        std::sort(b, b + n);
        n = static_cast<int>(std::unique(b, b + n) - b);
        // Each interval marks the arcs it covers with its set.
        uint64_t of_arc[kMaxArcs];
        for (int a = 0; a < n; ++a) of_arc[a] = 0;
        for (int j = 0; j < m.intervals; ++j) {
          int a = 0, top = n - 1;  // the arc starting at lo
          while (a < top) {
            const int mid = (a + top) / 2;
            if (b[mid] < m.lo[j]) a = mid + 1;
            else top = mid;
          }
          for (; a < n && b[a] <= m.hi[j]; ++a) of_arc[a] |= uint64_t{1} << m.owner[j];
        }
        uint64_t distinct[kMaxArcs];
        int ids = 0;
        for (int a = 0; a < n; ++a) {
          const uint64_t tests = of_arc[a];
          int same = 0;
          while (same < ids && distinct[same] != tests) ++same;
          if (same == ids) distinct[ids++] = tests;
          id[i][a] = static_cast<uint8_t>(same);
        }
        arcs[i] = n;
        radix[i] = static_cast<uint64_t>(ids);
        last_r[i] = 0;
        last_id[i] = id[i][0];
        // The first residues' ids at once, for the counts of the table.
      }
      size = size != 0 && radix[i] <= kMemo && size * radix[i] <= kMemo ? size * radix[i] : 0;
    }
    if (size == 0) return;
    std::memset(memo, 0xFF, size);
    // The keys of the counts below 200 from a table a modulus.
    uint64_t place = 1;
    for (int i = moduli; i-- > 0;) {
      const uint64_t below = k[i] < plurals_internal::kSize ? k[i] : plurals_internal::kSize;
      if (used[i]) {
        for (uint64_t r = 0; r < below; ++r) small[i][r] = static_cast<uint16_t>(r * place);
      } else {
        for (int a = 0; a < arcs[i] && start[i][a] < below; ++a) {
          const uint64_t end = a + 1 < arcs[i] && start[i][a + 1] < below ? start[i][a + 1] : below;
          for (uint64_t r = start[i][a]; r < end; ++r) small[i][r] = static_cast<uint16_t>(id[i][a] * place);
        }
      }
      place *= radix[i];
    }
    stretch_place = place;
  }
  uint64_t stretch_place;

  // The last residue looked up for each modulus, and its id: the counts of
  // one residue of 100 share theirs for every modulus dividing 100.
  uint64_t last_r[plurals_internal::Shape::kMaxModuli], last_id[plurals_internal::Shape::kMaxModuli];

  uint64_t Key(uint64_t n) {
    int stretch = shape->cuts - 1;
    while (stretch > 0 && shape->cut[stretch] > n) --stretch;
    uint64_t key = static_cast<uint64_t>(stretch);
    for (int i = 0; i < moduli; ++i) {
      const uint64_t r = n % k[i];
      uint64_t which = r;
      if (!used[i] && r == last_r[i]) {
        which = last_id[i];
      } else if (!used[i]) {
        int lo = 0, hi = arcs[i] - 1;  // the last arc starting at r or before
        while (lo < hi) {
          const int mid = (lo + hi + 1) / 2;
          if (start[i][mid] <= r) lo = mid;
          else hi = mid - 1;
        }
        which = id[i][lo];
        last_r[i] = r;
        last_id[i] = which;
      }
      key = key * radix[i] + which;
    }
    return key;
  }

  // The same for a count below 200.
  // The keys of the counts below 200 (below the memo's size), a modulus
  // at a time.
  void SmallKeys(uint16_t* keys) const {
    for (int c = 0; c < shape->cuts; ++c) {
      const uint64_t end = c + 1 < shape->cuts && shape->cut[c + 1] < plurals_internal::kSize ? shape->cut[c + 1]
                                                                                          : plurals_internal::kSize;
      for (uint64_t n = shape->cut[c]; n < end; ++n) keys[n] = static_cast<uint16_t>(c * stretch_place);
      if (end == plurals_internal::kSize) break;
    }
    for (int i = 0; i < moduli; ++i) {
      const uint16_t* of = small[i];
      const uint32_t period = k[i] < plurals_internal::kSize ? static_cast<uint32_t>(k[i]) : plurals_internal::kSize;
      for (uint32_t base = 0; base < plurals_internal::kSize; base += period) {
        const uint32_t span = plurals_internal::kSize - base < period ? plurals_internal::kSize - base : period;
        for (uint32_t r = 0; r < span; ++r) keys[base + r] = static_cast<uint16_t>(keys[base + r] + of[r]);
      }
    }
  }

  int Known(uint64_t key, uint64_t n) {
    uint8_t& known = memo[key];
    if (known != 0xFF) return known;
    ++cost->evaluations;
    const uint32_t f = ExpressionForm(*g, n);
    if (f < 0xFF) known = static_cast<uint8_t>(f);
    return static_cast<int>(f);
  }

  int Run(uint64_t n) {
    ++cost->evaluations;
    return static_cast<int>(ExpressionForm(*g, n));
  }
  int Form(uint64_t n) { return size == 0 ? Run(n) : Known(Key(n), n); }
};

// Which of n's tests on the residue 100j + rho of a modulus 100t hold:
// j in *jlo..*jhi; false when none does.
bool Lifts(uint64_t lo, uint64_t hi, uint64_t rho, uint64_t* jlo, uint64_t* jhi) {
  if (hi < rho) return false;
  *jlo = lo <= rho ? 0 : (lo - rho) / 100 + ((lo - rho) % 100 != 0);
  *jhi = (hi - rho) / 100;
  return *jlo <= *jhi;
}

// The intervals of the tests of moduli above 100 a residue proof takes.
constexpr int kMaxTests = 128;

// A test of a modulus 100t above 100, and the residues rho of 100 whose
// counts it tells apart (bit rho of `reach`).
struct VariantTest {
  uint64_t t, lo, hi;
  uint64_t reach[2];
  // No q below this (and 2) is where its truth changes, whatever rho: the
  // lifts of lo and hi + 1 lie at q >= x / 100 for x - rho, rho < 100.
  uint64_t soonest;
};

bool Reaches(const VariantTest& v, uint64_t rho) { return (v.reach[rho >> 6] >> (rho & 63)) & 1; }

// The first residue of 100 from `from` on in the bit set, or 100.
uint64_t NextResidue(const uint64_t* set, uint64_t from) { return plurals_internal::NextBit(set, static_cast<uint32_t>(from), 100); }

// The exception's counts among those of one residue of 100: n = 100q + rho
// with q >= from and q = from modulo t.
struct QException {
  uint64_t from, t;
};

// Visits q >= 2 on the candidates of q -> form(100q + rho) up to `last`
// (with the exception's counts told apart when `e` is not null), while
// visit(q) returns true: every class of those counts is represented, the
// first of each. Counts the candidates against `budget`; false when over.
template <typename Visit>
bool WalkResidue(const VariantTest* tests, int count_of_tests, uint64_t rho, uint64_t last, const QException* e,
                 uint64_t& budget, ProofCost& cost, Visit&& visit) {
  // Where each test's truth may change: residues of q modulo t. Below the
  // first q >= 2 at one of them, every q is as q = 1: nothing to walk.
  struct Point {
    uint64_t t, at;
  };
  Point points[2 * kMaxTests + 2];
  int count = 0;
  uint64_t first = UINT64_MAX;
  auto note = [&](uint64_t t, uint64_t at) {
    if (at >= t) return;
    points[count++] = Point{t, at};
    const uint64_t q = at >= 2 ? at : at + t;  // t >= 2
    if (q < first) first = q;
  };
  for (int i = 0; i < count_of_tests; ++i) {
    const VariantTest& v = tests[i];
    if (!Reaches(v, rho)) continue;  // the same on every count of the residue
    uint64_t jlo = 0, jhi = 0;  // n % 100t = 100 (q % t) + rho
    if (!Lifts(v.lo, v.hi, rho, &jlo, &jhi) || (jlo == 0 && jhi == v.t - 1)) continue;
    note(v.t, jlo);
    note(v.t, jhi + 1);
  }
  if (e != nullptr) {
    note(e->t, e->from % e->t);
    note(e->t, e->from % e->t + 1);
    if (e->from < first) first = e->from;
  }
  if (first > last) return true;
  plurals_internal::Shape qs = plurals_internal::Flat();
  plurals_internal::AddCut(qs, 1);
  if (e != nullptr) plurals_internal::AddCut(qs, e->from);
  for (int i = 0; i < count; ++i) plurals_internal::AddPoint(qs, points[i].t, points[i].at);
  if (qs.overflow) return false;
  if (last < 2) return true;
  uint64_t visited = 0;
  const bool decided = plurals_internal::ForEachWitnessUpTo(qs, last, budget, [&](uint64_t q) {
    ++visited;
    return q < 2 || visit(q);
  });
  budget -= visited < budget ? visited : budget;
  cost.candidates += visited;
  return decided;
}

constexpr uint64_t kResidueBudget = 512;

// plurals_internal::Build for an expression whose thresholds of n all lie at
// 100 or below and whose other moduli are multiples of 100, decided on each
// residue of 100 apart: from 100 on, n = 100q + rho, and the table is exact
// where q -> form(100q + rho) is constant for every rho. Only the residues
// whose tests on the larger moduli are not the same for every q can break
// it (rho = 0 for CLDR's n % 1000000 == 0), and for each of them q
// depends on a few residues of q alone: a handful of candidates, where the
// walk over the whole shape visits a thousand. The same answers as
// plurals_internal::Build (with `exception`, which this always has); -1 when
// this cannot decide, and Build is to be asked.
// (Kept out of BuildTable: the common case there stays as lean as it was.)
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int FastTable(const PluralsGettext& g, const plurals_internal::Shape& shape, plurals_internal::Table* t, uint64_t* breaks_at,
              ProofCost& cost) {
  *breaks_at = 0;
  plurals_internal::ClearException(*t);
  uint8_t* table = t->table;
  if (shape.overflow || shape.cut[shape.cuts - 1] > 100) return -1;
  Atoms atoms;
  ReadAtoms(g, &atoms);
  if (atoms.over) return -1;
  for (int i = 0; i < atoms.moduli; ++i) {
    const Atoms::OfModulus& m = atoms.mod[i];
    if (100 % m.k != 0 && (m.k % 100 != 0 || m.used)) return -1;
  }
  Classes classes;
  classes.cost = &cost;
  classes.Read(g, shape, atoms);
  // One evaluation a piece of the first 200 counts, as Build fills it.
  bool fits = true;
  auto fill = [&](uint64_t lo, uint64_t hi) {
    const int f = classes.Form(lo);
    fits = f >= 0 && f <= 255;
    for (uint64_t n = lo; n <= hi && fits; ++n) table[n] = static_cast<uint8_t>(f);
    return fits;
  };
  if (classes.size != 0) {  // each count's class is cheaper than the pieces
    uint16_t keys[plurals_internal::kSize];
    classes.SmallKeys(keys);
    // (A form is below nplurals, so at most 254: it fits.)
    for (uint32_t n = 0; n < plurals_internal::kSize; ++n) {
      const uint8_t known = classes.memo[keys[n]];
      table[n] = known != 0xFF ? known : static_cast<uint8_t>(classes.Known(keys[n], n));
    }
  } else if (!plurals_internal::ForEachPiece(shape, plurals_internal::kSize - 1, plurals_internal::kSize, fill) && fits) {
    for (uint32_t n = 0; n < plurals_internal::kSize && fits; ++n) fits = fill(n, n);
  }
  if (!fits) return 0;
  // The residues of 100 whose counts some test of a larger modulus tells
  // apart.
  VariantTest tests[kMaxTests];
  int count_of_tests = 0;
  uint64_t sensitive[2] = {0, 0};
  for (int i = 0; i < atoms.moduli; ++i) {
    const Atoms::OfModulus& m = atoms.mod[i];
    if (100 % m.k == 0) continue;
    const uint64_t t = m.k / 100;
    // Each interval of each set apart: its lifts decide where the set can
    // change (the set's own may change at fewer).
    for (int j = 0; j < m.intervals; ++j) {
      if (count_of_tests == kMaxTests) return -1;
      VariantTest& v = tests[count_of_tests++];
      const uint64_t from_lo = m.lo[j] / 100, from_hi = (m.hi[j] + 1) / 100;
      v = VariantTest{t, m.lo[j], m.hi[j], {0, 0}, from_lo < from_hi ? from_lo : from_hi};
      if (v.soonest < 2) v.soonest = 2;
      if (m.hi[j] - m.lo[j] < 99) {  // at most one count of a residue: each is told apart
        for (uint64_t x = m.lo[j]; x <= m.hi[j]; ++x) v.reach[(x % 100) >> 6] |= uint64_t{1} << (x % 100 & 63);
      } else {
        for (uint64_t rho = 0; rho < 100; ++rho) {
          uint64_t jlo = 0, jhi = 0;
          if (Lifts(m.lo[j], m.hi[j], rho, &jlo, &jhi) && !(jlo == 0 && jhi == t - 1))
            v.reach[rho >> 6] |= uint64_t{1} << (rho & 63);
        }
      }
      sensitive[0] |= v.reach[0];
      sensitive[1] |= v.reach[1];
    }
  }
  // Real rules need a few dozen candidates here; past this budget the walk
  // over the whole shape decides (or not), so that a crafted expression
  // pays for both ways at most once.
  uint64_t budget = kResidueBudget;
  // The first count the table gets wrong: the least over the residues,
  // each walked only below the least found so far.
  uint64_t first_wrong = UINT64_MAX;
  for (uint64_t rho = NextResidue(sensitive, 0); rho < 100; rho = NextResidue(sensitive, rho + 1)) {
    uint64_t last = (UINT64_MAX - rho) / 100;
    if (first_wrong != UINT64_MAX) {
      const uint64_t below = (first_wrong - rho - 1) / 100;  // 100q + rho < first_wrong
      if (first_wrong < 200 + rho) continue;
      if (below < last) last = below;
      uint64_t soonest = UINT64_MAX;  // no candidate q >= 2 comes before
      for (int i = 0; i < count_of_tests; ++i)
        if (Reaches(tests[i], rho) && tests[i].soonest < soonest) soonest = tests[i].soonest;
      if (soonest > last) continue;
    }
    const int ref = table[100 + rho];
    const bool decided = WalkResidue(tests, count_of_tests, rho, last, nullptr, budget, cost, [&](uint64_t q) {
      if (classes.Form(100 * q + rho) == ref) return true;
      first_wrong = 100 * q + rho;
      return false;
    });
    if (!decided) return -1;
  }
  if (first_wrong == UINT64_MAX) return 1;
  *breaks_at = first_wrong;
  const bool narrow = first_wrong > plurals_internal::kLast32;
  auto fallback = [&] {
    if (narrow) t->last = plurals_internal::kLast32;
    return narrow ? 1 : 0;
  };
  uint64_t modulus = 0;
  for (int i = 0; i < shape.moduli && modulus == 0; ++i)
    if (100 % shape.mod[i].k != 0) modulus = shape.mod[i].k;  // the moduli come largest first
  const int f = classes.Form(first_wrong);
  if (modulus == 0 || modulus % 100 != 0 || modulus > 0xFFFFFFFFu || f < 0 || f > 255) return fallback();
  // The exception's counts take f, and every other count from 100 on the
  // form of its residue of 100.
  const QException e{first_wrong / 100, modulus / 100};
  const uint64_t excepted_rho = first_wrong % 100;
  for (uint64_t rho = NextResidue(sensitive, 0); rho < 100; rho = NextResidue(sensitive, rho + 1)) {
    const int ref = table[100 + rho];
    const bool here = rho == excepted_rho;
    bool exact = true;
    const bool decided =
        WalkResidue(tests, count_of_tests, rho, (UINT64_MAX - rho) / 100, here ? &e : nullptr, budget, cost, [&](uint64_t q) {
          const bool excepted = here && q >= e.from && q % e.t == e.from % e.t;
          exact = classes.Form(100 * q + rho) == (excepted ? f : ref);
          return exact;
        });
    if (!decided) return -1;
    if (!exact) return fallback();
  }
  plurals_internal::MakeException(*t, first_wrong, modulus, static_cast<uint32_t>(f));
  *breaks_at = 0;
  return 1;
}

}  // namespace

uint32_t CountForms(const PluralsGettext& g, ProofCost* cost) {
  if (!plurals_internal::FactsOf(g).covered) return 0;
  ProofCost unused;
  ProofCost& spent = cost != nullptr ? *cost : unused;
  const uint64_t allowed = kWalkWork / RunWork(g);
  uint64_t largest = 0, runs = 0;
  bool over = false;
  auto look = [&](uint64_t n) {
    if (runs == allowed) return !(over = true);
    ++runs;
    ++spent.evaluations;
    const uint64_t v = Run(g, n, nullptr);
    if (v > largest) largest = v;
    return largest < PLURALS_GETTEXT_MAX_FORMS;
  };
  const bool decided = plurals_internal::ForEachWideWitness(ShapeOf(g), kWitnessBudget, look);
  spent.over = over;
  if (!decided || over || largest >= PLURALS_GETTEXT_MAX_FORMS) return 0;
  return static_cast<uint32_t>(largest + 1);
}

// The fastest exact path: the form table, when the proof covers the
// expression and finds its forms repeating every 100 counts from 100 on.
void BuildTable(PluralsGettext& g, ProofCost* cost, bool by_residues) {
  uint64_t& breaks_at = plurals_internal::FactsOf(g).table_breaks_at;
  breaks_at = 0;
  if (!plurals_internal::FactsOf(g).covered) return;
  ProofCost unused;
  ProofCost& spent = cost != nullptr ? *cost : unused;
  plurals_internal::RecordState& st = plurals_internal::StateOf(g);
  // The walk over the whole shape may run the expression this many times
  // (the longer its program, the fewer), so that no header within the
  // reader's bounds keeps reading busy: real ones need a few hundred runs
  // at most. Past it the walk is stopped (its forms no longer fit a byte
  // and no two are equal, so that Build stops at once) and its answer dropped: the
  // expression serves, exact, only slower to select.
  const uint64_t allowed = kWalkWork / RunWork(g);
  uint64_t runs = 0;
  bool over = false;
  int toggle = 0;
  // Every 64-bit count, as PluralsGettextForm would serve it without the
  // table (a rule record beyond 32 bits as plurals_internal::RuleFormWide reads it).
  auto form = [&g, &spent, &runs, &over, &toggle, allowed](uint64_t n) {
    if (runs == allowed) {
      over = true;
      return 256 + (toggle ^= 1);
    }
    ++runs;
    ++spent.evaluations;
    return g.served_by == PLURALS_BY_RULE ? plurals_internal::RuleFormWide(g.rule, n) : static_cast<int>(ExpressionForm(g, n));
  };
  plurals_internal::Shape shape = ShapeOf(g);
  // The table serves where it is built and sealed (its words, the
  // exception's form after it, the mini table where the forms stop
  // changing early).
  auto keep = [&g, &st](bool built) {
    if (!built || !plurals_internal::Seal(st.table)) {
      // Not served: the words send every count past the table (its forms
      // stay, for the tests that compare proofs).
      plurals_internal::Table none{};
      for (int i = 0; i < plurals_internal::kSize; ++i) none.table[i] = st.table.table[i];
      st.table = none;
      return;
    }
    g.served_by = PLURALS_BY_TABLE;
  };
  // The shape alone decides the common case at once (inside Build); the
  // rest is decided residue by residue of 100 where it can be.
  if (by_residues && g.served_by != PLURALS_BY_RULE && !plurals_internal::PeriodicFrom100(shape)) {
    const int decided = FastTable(g, shape, &st.table, &breaks_at, spent);
    if (decided >= 0) {
      spent.by_residues = true;
      keep(decided != 0);
      return;
    }
  }
  if (g.served_by == PLURALS_BY_RULE) plurals_internal::Merge(shape, plurals_internal::OfRecord(g.rule));
  const bool built = plurals_internal::Build(shape, kWitnessBudget, form, &st.table, &breaks_at);
  if (over) {
    spent.over = true;
    breaks_at = 0;  // not decided
    keep(false);
    return;
  }
  keep(built);
}

}  // namespace plurals_internal
