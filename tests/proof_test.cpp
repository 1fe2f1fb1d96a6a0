// The structural proof held to brute force: the candidates of a shape
// represent every class of counts it cannot tell apart; verdicts on random
// expressions agree with every count checked one by one and with the
// enumeration of one period from each cut where that decided; crafted
// headers are refused or decided within the budget of candidates, and
// within the budget of the expression's runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>

#include "gettext_info.h"
#include "crafted_headers.h"
#include "expression_generator.h"
#include "test_data.h"
#include "internal/parse.h"
#include "internal/period.h"
#include "internal/proof.h"
#include "internal/record.h"

namespace {

using plurals_internal::Shape;

// What the shape can tell of n: its stretch and the arc of n % k for each
// modulus (every residue its own arc where `all`).
// As one number: the stretch, then each arc in mixed radix (at most 7
// cuts, 3 moduli of up to 10^6 residues: below 2^64).
uint64_t ClassOf(const Shape& s, uint64_t n) {
  int stretch = 0;
  while (stretch + 1 < s.cuts && s.cut[stretch + 1] <= n) ++stretch;
  uint64_t key = static_cast<uint64_t>(stretch);
  for (int i = 0; i < s.moduli; ++i) {
    const plurals_internal::Modulus& m = s.mod[i];
    const uint64_t r = n % m.k;
    if (m.all) {
      key = key * m.k + r;
      continue;
    }
    int arc = 0;
    while (arc + 1 < m.points && m.point[arc + 1] <= r) ++arc;
    key = key * static_cast<uint64_t>(m.points) + static_cast<uint64_t>(arc);
  }
  return key;
}

Shape RandomShape(std::mt19937& rng) {
  auto pick = [&](uint64_t lo, uint64_t hi) { return std::uniform_int_distribution<uint64_t>(lo, hi)(rng); };
  Shape s = plurals_internal::Flat();
  for (uint64_t i = pick(0, 6); i > 0; --i) plurals_internal::AddCut(s, pick(0, 1) ? pick(0, 300) : pick(0, 70000));
  const uint64_t moduli[] = {2, 3, 7, 10, 12, 25, 100, 101, 1000, 4096, 30000, 1000000};
  for (uint64_t i = pick(0, 3); i > 0; --i) {
    const uint64_t k = moduli[pick(0, 11)];
    if (pick(0, 9) == 0) {
      plurals_internal::AddPeriod(s, k);
      continue;
    }
    for (uint64_t j = pick(1, 5); j > 0; --j) plurals_internal::AddPoint(s, k, pick(0, k));
  }
  return s;
}

TEST(StructuralProof, CandidatesRepresentEveryClass) {
  std::mt19937 rng(2026);
  constexpr uint64_t kLast = 60000;
  int decided = 0;
  for (int round = 0; round < 200; ++round) {
    const Shape s = RandomShape(rng);
    std::unordered_map<uint64_t, uint64_t> first, last;
    uint64_t previous = 0;
    bool ordered = true;
    const bool within = plurals_internal::ForEachWitnessUpTo(s, kLast, 20000, [&](uint64_t n) {
      ordered = ordered && (first.empty() || n > previous);
      previous = n;
      first.emplace(ClassOf(s, n), n);
      return true;
    });
    if (!within) continue;
    ++decided;
    EXPECT_TRUE(ordered) << "round " << round;
    plurals_internal::ForEachLastWitnessUpTo(s, kLast, 20000, [&](uint64_t n) {
      const uint64_t key = ClassOf(s, n);
      if (!last.count(key) || n > last[key]) last[key] = n;
      return true;
    });
    // Every count's class has a candidate, the first candidate of a class
    // is its first count, and the last walk finds its last count.
    std::unordered_map<uint64_t, uint64_t> seen_first, seen_last;
    for (uint64_t n = 0; n <= kLast; ++n) {
      const auto key = ClassOf(s, n);
      seen_first.emplace(key, n);
      seen_last[key] = n;
    }
    for (const auto& seen : seen_first) {
      const uint64_t key = seen.first, n = seen.second;
      ASSERT_TRUE(first.count(key)) << "round " << round << ": no candidate for the class of " << n;
      EXPECT_EQ(first[key], n) << "round " << round;
      EXPECT_EQ(last[key], seen_last[key]) << "round " << round;
    }
  }
  EXPECT_GT(decided, 160);
}

// The form as the expression gives it, whatever serves the record.
int ExpressionForm(const PluralsGettext& g, uint64_t n) {
  PluralsGettext e = g;
  plurals_internal::ServeByExpression(e);
  return PluralsGettextForm(&e, n);
}

std::vector<uint64_t> BruteCounts() {
  std::vector<uint64_t> counts;
  for (uint64_t n = 0; n <= 100000; ++n) counts.push_back(n);
  const uint64_t edges[] = {uint64_t{1} << 31, uint64_t{1} << 32, uint64_t{1} << 33, 1000000000000u,
                            uint64_t{1} << 63, UINT64_MAX - 300};
  for (uint64_t x : edges)
    for (uint64_t d = 0; d <= 600; ++d) counts.push_back(x - 300 + d);
  for (uint64_t k = 1; k <= 20; ++k) counts.push_back(k * 1000000), counts.push_back(k * 1000000 + 1);
  return counts;
}

// The cuts and period the parser notes for a header's expression (as the
// record once kept them, in 32 bits); none when they overflowed.
struct Noted {
  bool overflow;
  std::vector<uint32_t> cuts;
  uint64_t period;
};
Noted NotedShape(const std::string& header) {
  static plurals_internal::Parser p;  // large: kept off the stack
  const std::size_t begin = header.find("plural=") + 7;
  plurals_internal::Parse(p, header.c_str(), begin, header.size(), false);
  Noted n{p.shape.overflow, {}, p.shape.period};
  for (int i = 0; i < p.shape.cuts; ++i) n.cuts.push_back(static_cast<uint32_t>(p.shape.cut[i]));
  return n;
}

// The old proof: one period (the lcm of every modulus) from each cut, the
// cuts and period the parser noted, below 2^32; decided when that is at
// most `limit` counts.
template <typename Visit>
bool OldEnumeration(const std::string& a_text, const std::string& b_text, const PluralsGettext& ga,
                    const PluralsGettext& gb, uint64_t limit, Visit&& visit) {
  const Noted a = NotedShape(a_text), b = NotedShape(b_text);
  if (!GettextInfo(ga).covered || !GettextInfo(gb).covered || a.overflow || b.overflow) return false;
  std::set<uint64_t> cuts(a.cuts.begin(), a.cuts.end());
  cuts.insert(b.cuts.begin(), b.cuts.end());
  cuts.insert(0);
  const uint64_t period = plurals_internal::Lcm(a.period ? a.period : 1, b.period ? b.period : 1);
  std::vector<uint64_t> c(cuts.begin(), cuts.end());
  uint64_t total = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] > 0xFFFFFFFFu) break;
    const uint64_t end = i + 1 < c.size() && c[i + 1] <= 0xFFFFFFFFu ? c[i + 1] : uint64_t{1} << 32;
    total += end - c[i] < period ? end - c[i] : period;
  }
  if (total > limit) return false;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] > 0xFFFFFFFFu) break;
    const uint64_t end = i + 1 < c.size() && c[i + 1] <= 0xFFFFFFFFu ? c[i + 1] : uint64_t{1} << 32;
    const uint64_t stop = c[i] + (end - c[i] < period ? end - c[i] : period);
    for (uint64_t n = c[i]; n < stop; ++n)
      if (!visit(n)) return true;
  }
  return true;
}

TEST(StructuralProof, VerdictsAgreeWithBruteForceAndTheOldEnumeration) {
  const std::vector<uint64_t> counts = BruteCounts();
  int same = 0, different = 0, not_proven = 0, old_decided = 0, over_budget = 0;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    ExpressionGenerator gen(seed, true);
    for (int i = 0; i < 120; ++i) {
      const std::string e = gen.Next(4);
      const std::string forms = std::to_string(gen.Forms() + 1);
      // The same expression written otherwise, and another that may differ.
      const std::string a_text = "nplurals=" + forms + "; plural=" + e + ";";
      const std::string b_text = "nplurals=" + forms + "; plural=" + (i % 2 ? "0 + (" + e + ")" : gen.Next(3)) + ";";
      PluralsGettext a, b;
      if (PluralsReadGettext(&a, a_text.c_str(), nullptr) < 0 || PluralsReadGettext(&b, b_text.c_str(), nullptr) < 0)
        continue;
      PluralsComparison c;
      const int verdict = PluralsGettextCompare(&a, &b, nullptr, &c);
      uint64_t first_brute = UINT64_MAX;
      for (uint64_t n : counts)
        if (PluralsGettextForm(&a, n) != PluralsGettextForm(&b, n)) {
          first_brute = n;
          break;
        }
      if (verdict == PLURALS_SAME || verdict == PLURALS_RENUMBERED) {
        ++same;
        if (verdict == PLURALS_SAME) {
          EXPECT_EQ(first_brute, UINT64_MAX) << a_text << " vs " << b_text;
        }
      } else if (verdict == PLURALS_DIFFERENT) {
        ++different;
        EXPECT_NE(PluralsGettextForm(&a, c.count), PluralsGettextForm(&b, c.count)) << a_text << " vs " << b_text;
        // The first count that differs, when the brute force reaches it.
        if (c.count <= 100000 || first_brute <= 100000) {
          EXPECT_EQ(c.count, first_brute) << a_text << " vs " << b_text;
        }
      } else {
        ++not_proven;
      }
      // Where the old enumeration decided below 2^32, the same answer.
      if (i % 2 == 1 || verdict == PLURALS_NOT_PROVEN) {
        uint64_t old_first = UINT64_MAX;
        const bool decided = OldEnumeration(a_text, b_text, a, b, 50000, [&](uint64_t n) {
          if (ExpressionForm(a, n) == ExpressionForm(b, n)) return true;
          old_first = n;
          return false;
        });
        if (!decided) continue;
        ++old_decided;
        if (verdict == PLURALS_NOT_PROVEN) {
          // Only where the candidates are more than the budget: n % K in
          // arithmetic makes every residue a class, and several such
          // moduli multiply (the old proof enumerated up to 2^20 counts).
          plurals_internal::Shape both = plurals_internal::ShapeOf(a);
          plurals_internal::Merge(both, plurals_internal::ShapeOf(b));
          EXPECT_GT(plurals_internal::WitnessCount(both), plurals_internal::kBudget)
              << "the old proof decided " << a_text << " vs " << b_text;
          ++over_budget;
          continue;
        }
        if (old_first != UINT64_MAX) {
          EXPECT_EQ(verdict, PLURALS_DIFFERENT) << a_text << " vs " << b_text;
          EXPECT_EQ(c.count, old_first) << a_text << " vs " << b_text;
        } else if (verdict == PLURALS_DIFFERENT) {
          EXPECT_GT(c.count, 0xFFFFFFFFu) << "same below 2^32 for the old proof: " << a_text << " vs " << b_text;
        }
      }
    }
  }
  EXPECT_GT(same, 60);
  EXPECT_GT(different, 40);
  EXPECT_GT(old_decided, 40);
  EXPECT_LT(over_budget * 10, old_decided) << "the budget refuses what the old proof decided";
  RecordProperty("not_proven", not_proven);
}

TEST(StructuralProof, TablesHeldToBruteForce) {
  const std::vector<uint64_t> counts = BruteCounts();
  int tabled = 0, excepted = 0;
  for (uint32_t seed = 11; seed <= 14; ++seed) {
    ExpressionGenerator gen(seed, true);
    for (int i = 0; i < 200; ++i) {
      std::string e = gen.Next(4);
      if (i % 3 == 0) e = "n != 0 && n % 1000000 == " + std::to_string(i % 5) + " ? 5 : (" + e + ")";
      const std::string text = "nplurals=6; plural=" + e + ";";
      PluralsGettext g;
      if (PluralsReadGettext(&g, text.c_str(), nullptr) < 0 || g.served_by != PLURALS_BY_TABLE) continue;
      ++tabled;
      if (plurals_internal::StateOf(g).table.active) ++excepted;
      int wrong = 0;
      for (uint64_t n : counts)
        if (PluralsGettextForm(&g, n) != ExpressionForm(g, n) && ++wrong <= 3)
          ADD_FAILURE() << text << ": the table gives " << PluralsGettextForm(&g, n) << " at " << n
                        << ", the expression " << ExpressionForm(g, n);
    }
  }
  EXPECT_GT(tabled, 100);
  EXPECT_GT(excepted, 10);
}

// The table proof residue by residue of 100 against the walk over the whole
// shape: the same table, exception and first wrong count wherever the walk
// decides; where only the residues decide, the table is held to brute
// force. Every header of a record that reading leaves to the table.
struct TableVerdict {
  PluralsGettext g;
  plurals_internal::ProofCost cost;
};

TableVerdict Rebuild(const PluralsGettext& read, bool by_residues) {
  TableVerdict v{read, {}};
  plurals_internal::ServeByExpression(v.g);
  plurals_internal::BuildTable(v.g, &v.cost, by_residues);
  return v;
}

struct Tally {
  int compared = 0, by_residues = 0, by_residues_only = 0, excepted = 0;
};

void ExpectSameTable(const std::string& what, const PluralsGettext& read, const std::vector<uint64_t>& counts,
                     Tally& tally) {
  const TableVerdict fast = Rebuild(read, true), walk = Rebuild(read, false);
  ++tally.compared;
  if (fast.cost.by_residues) ++tally.by_residues;
  if (fast.cost.by_residues && plurals_internal::StateOf(fast.g).table.active) ++tally.excepted;
  const plurals_internal::RecordState& f = plurals_internal::StateOf(fast.g);
  const plurals_internal::RecordState& w = plurals_internal::StateOf(walk.g);
  const bool walk_decided = walk.g.served_by == PLURALS_BY_TABLE || GettextInfo(walk.g).table_breaks_at != 0;
  if (walk_decided) {
    EXPECT_EQ(fast.g.served_by, walk.g.served_by) << what;
    EXPECT_EQ(GettextInfo(fast.g).table_breaks_at, GettextInfo(walk.g).table_breaks_at) << what;
    if (walk.g.served_by != PLURALS_BY_TABLE) return;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.table.table), 200),
              std::string(reinterpret_cast<const char*>(w.table.table), 200)) << what;
    const plurals_internal::Table& a = f.table;
    const plurals_internal::Table& b = w.table;
    EXPECT_EQ(a.active, b.active) << what;
    EXPECT_EQ(a.last, b.last) << what;
    if (a.active && b.active) {
      EXPECT_EQ(a.from, b.from) << what;
      EXPECT_EQ(a.form, b.form) << what;
      EXPECT_EQ(a.inverse, b.inverse) << what;
      EXPECT_EQ(a.limit, b.limit) << what;
    }
    return;
  }
  if (fast.g.served_by != PLURALS_BY_TABLE) return;
  ++tally.by_residues_only;
  int wrong = 0;
  for (uint64_t n : counts)
    if (PluralsGettextForm(&fast.g, n) != ExpressionForm(fast.g, n) && ++wrong <= 3)
      ADD_FAILURE() << what << ": the table gives " << PluralsGettextForm(&fast.g, n) << " at " << n
                    << ", the expression " << ExpressionForm(fast.g, n);
}

// Every CLDR rule that its rule text does not serve (the table or the
// expression does), with its name: what the table proof decides.
template <typename Hold>
void ForEachCldrExpressionRule(Hold hold) {
  for (int type = 0; type < 2; ++type) {
    int count = 0;
    const PluralsCldr* cldr = PluralsListCldr(type, &count);
    for (int i = 0; i < count; ++i) {
      PluralsGettext g;
      ASSERT_GT(PluralsCldrRule(cldr[i].locale, type, &g), 0) << cldr[i].locale;
      if (GettextInfo(g).rule_reason != PLURALS_RULE_NOT_SEARCHED) continue;
      hold(std::string(cldr[i].locale) + (type ? " ordinal" : " cardinal"), g);
    }
  }
}

// Every distinct real header of the catalog data that reads, with its text.
template <typename Hold>
void ForEachRealHeader(Hold hold) {
  for (const auto& row : TsvRows(std::string(PLURALS_DATA) + "/catalog-plural-forms.tsv", 3)) {
    if (row[1].empty()) continue;
    const std::string header = "nplurals=" + row[1] + "; plural=" + row[2] + ";";
    PluralsGettext g;
    if (PluralsReadGettext(&g, header.c_str(), nullptr) > 0) hold(header, g);
  }
}

TEST(TableProof, ResiduesAgreeWithTheWholeShape) {
  const std::vector<uint64_t> counts = BruteCounts();
  Tally tally;
  auto same = [&](const std::string& what, const PluralsGettext& g) { ExpectSameTable(what, g, counts, tally); };
  ForEachCldrExpressionRule(same);
  ForEachRealHeader(same);
  // Random expressions behind tests of larger moduli, as CLDR writes them.
  const char* const guards[] = {"n != 0 && n % 1000000 == 0", "n % 1000 == 300 || n % 1000 == 700",
                                "n % 1000 == 0 && n % 100000 >= 1000 && n % 100000 <= 20000",
                                "n % 1000000 == 100000", "n % 200 < 50", "n % 1000 == 17"};
  for (uint32_t seed = 21; seed <= 24; ++seed) {
    ExpressionGenerator gen(seed, true);
    for (int i = 0; i < 150; ++i) {
      const std::string text =
          "nplurals=6; plural=" + std::string(guards[i % 6]) + " ? " + std::to_string(i % 6) + " : (" + gen.Next(3) + ");";
      PluralsGettext g;
      if (PluralsReadGettext(&g, text.c_str(), nullptr) <= 0) continue;
      ExpectSameTable(text, g, counts, tally);
    }
  }
  EXPECT_GT(tally.compared, 800);
  EXPECT_GT(tally.by_residues, 200);
  EXPECT_GT(tally.excepted, 40);
  RecordProperty("by_residues", tally.by_residues);
  RecordProperty("excepted", tally.excepted);
  RecordProperty("decided_by_residues_only", tally.by_residues_only);
}

// Every CLDR rule's table is proven in a few dozen evaluations of its
// expression (steps counted, not timed): the walk over the whole shape took
// thousands for az ordinal, kw and br cardinal.
TEST(TableProof, EveryCldrRuleWithinItsStepBudget) {
  constexpr uint64_t kEvaluations = 200 + 56, kCandidates = 256;
  uint64_t most = 0;
  ForEachCldrExpressionRule([&](const std::string& what, const PluralsGettext& g) {
    const TableVerdict v = Rebuild(g, true);
    EXPECT_LE(v.cost.evaluations, kEvaluations) << what;
    EXPECT_LE(v.cost.candidates, kCandidates) << what;
    if (v.cost.evaluations > most) most = v.cost.evaluations;
  });
  RecordProperty("most_evaluations", static_cast<int>(most));
}

// Headers made to be slow: many large moduli, many thresholds, every
// residue of large moduli. Each reads, and the proof visits no more
// candidates than its budget (counted, not timed).
TEST(StructuralProof, CraftedHeadersStayWithinTheBudget) {
  std::vector<std::string> headers;
  std::string large = "nplurals=2; plural=";
  const unsigned primes[] = {1048573, 1048571, 1048559, 1048549, 1048517, 1048507, 1048447, 1048433};
  for (int i = 0; i < 8; ++i) large += (i ? " || " : "") + std::string("n%") + std::to_string(primes[i]) + "==" + std::to_string(i);
  headers.push_back(large + ";");
  std::string all = "nplurals=9; plural=";
  for (int i = 0; i < 8; ++i)
    all += "n%" + std::to_string(1000000 + 100 * i) + "%100==" + std::to_string(i) + " ? " + std::to_string(i) + " : ";
  headers.push_back(all + "8;");
  std::string thresholds = "nplurals=2; plural=";
  for (int i = 0; i < 25; ++i) thresholds += "n==" + std::to_string(999983 * (i + 1)) + " || ";
  headers.push_back(thresholds + "n%999979==11;");
  headers.push_back("nplurals=2; plural=(n%997 + n%991 + n%983 + n%977) % 3 == 0;");
  for (const std::string& h : headers) {
    PluralsGettext g;
    ASSERT_GT(PluralsReadGettext(&g, h.c_str(), nullptr), 0) << h;
    uint64_t visited = 0;
    const bool decided = plurals_internal::ForEachWideWitness(plurals_internal::ShapeOf(g), plurals_internal::kBudget,
                                                             [&](uint64_t) { return ++visited, true; });
    EXPECT_LE(visited, plurals_internal::kBudget) << h;
    EXPECT_EQ(decided, plurals_internal::WitnessCount(plurals_internal::ShapeOf(g)) <= plurals_internal::kBudget) << h;
    // Whatever the proof decided, the forms are the expression's.
    for (uint64_t n : {uint64_t{0}, uint64_t{11}, uint64_t{1048573}, uint64_t{999979 + 11}, uint64_t{5000000000}})
      EXPECT_EQ(PluralsGettextForm(&g, n), ExpressionForm(g, n)) << h << " at " << n;
    PluralsGettextFindRule(&g);  // the search stays within the budget too
    EXPECT_NE(GettextInfo(g).rule_reason, PLURALS_RULE_NOT_SEARCHED) << h;
  }
}

// What a proof cost in running the expression, in the budget's units.
uint64_t Work(const PluralsGettext& g, const plurals_internal::ProofCost& cost) {
  return cost.evaluations * plurals_internal::RunWork(g);
}

// The walk's budget stops no real rule: every real header and CLDR rule
// decides its table as it did without one, well within it.
TEST(TableProof, RealRulesWithinTheWalksBudget) {
  uint64_t most = 0;
  auto hold = [&](const std::string& what, const PluralsGettext& g) {
    const TableVerdict v = Rebuild(g, true);
    EXPECT_FALSE(v.cost.over) << what;
    EXPECT_EQ(v.g.served_by, g.served_by) << what;
    if (!v.cost.by_residues && Work(g, v.cost) > most) most = Work(g, v.cost);
  };
  ForEachCldrExpressionRule(hold);
  ForEachRealHeader(hold);
  // A margin of 4 at least (most of it the first 200 counts' runs).
  EXPECT_LE(most * 4, plurals_internal::kWalkWork);
  RecordProperty("most_walk_work", static_cast<int>(most));
}

// Headers crafted to be slow (tests/crafted_headers.h): reading each runs
// the expression within the proof's budgets (counted, not timed: each
// read took milliseconds before), and whatever serves it gives the
// expression's forms.
TEST(TableProof, CraftedHeadersWithinTheBudgets) {
  // The first 200 counts and the residue proof's candidates, then the
  // walk's budget.
  constexpr uint64_t kResidueWork = (200 + 2 * 512) * (PLURALS_GETTEXT_MAX_CODE + 8);
  const std::vector<CraftedHeader> crafted = CraftedHeaders();
  uint64_t most = 0;
  int read = 0, tabled = 0, stopped = 0;
  for (const CraftedHeader& c : crafted) {
    ASSERT_FALSE(c.header.empty()) << c.name;
    PluralsGettext g;
    const int forms = PluralsReadGettext(&g, c.header.c_str(), nullptr);
    plurals_internal::ProofCost cost;
    if (c.header.compare(0, 9, "nplurals=") != 0) {  // a bare expression: its forms counted
      EXPECT_TRUE(forms > 0 || forms == PLURALS_GETTEXT_FORMS_UNKNOWN) << c.name;
      PluralsGettext e;  // the expression itself (a refused one leaves "n != 1")
      ASSERT_GT(PluralsReadGettext(&e, ("nplurals=255; plural=" + c.header + ";").c_str(), nullptr), 0) << c.name;
      EXPECT_EQ(plurals_internal::CountForms(e, &cost), static_cast<uint32_t>(forms > 0 ? forms : 0)) << c.name;
      EXPECT_LE(Work(e, cost), plurals_internal::kWalkWork) << c.name;
      continue;
    }
    ASSERT_GT(forms, 0) << c.name << ": " << c.header;
    ++read;
    const TableVerdict v = Rebuild(g, true);
    EXPECT_EQ(v.g.served_by, g.served_by) << c.name;
    EXPECT_LE(Work(g, v.cost), kResidueWork + plurals_internal::kWalkWork) << c.name;
    most = std::max(most, Work(g, v.cost));
    if (v.cost.over) {  // stopped undecided: the expression serves
      ++stopped;
      EXPECT_NE(g.served_by, PLURALS_BY_TABLE) << c.name;
      EXPECT_EQ(GettextInfo(g).table_breaks_at, 0u) << c.name;
    }
    if (g.served_by != PLURALS_BY_TABLE) continue;
    ++tabled;
    // The counts about every constant of the header, and the first ones.
    std::vector<uint64_t> counts;
    for (uint64_t n = 0; n < 1000; ++n) counts.push_back(n);
    for (std::size_t at = 0; at < c.header.size();) {
      if (c.header[at] < '0' || c.header[at] > '9') {
        ++at;
        continue;
      }
      const uint64_t x = std::stoull(c.header.substr(at));
      while (at < c.header.size() && c.header[at] >= '0' && c.header[at] <= '9') ++at;
      for (uint64_t m = 1; m <= 3; ++m)
        for (uint64_t d = 0; d < 5; ++d) counts.push_back(m * x + d - 2);
    }
    for (uint64_t n : counts)
      ASSERT_EQ(PluralsGettextForm(&g, n), ExpressionForm(g, n)) << c.name << " at " << n;
  }
  EXPECT_GT(read, 40);
  EXPECT_GE(tabled, 2);
  EXPECT_GT(stopped, 5);  // the budget is what holds these
  RecordProperty("most_work", static_cast<int>(most));
  RecordProperty("stopped", stopped);
}

}  // namespace
