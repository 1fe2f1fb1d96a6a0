// The proof at work on a compiled expression: its 200-byte form table,
// decided on the expression's shape (shape.h), and the count of a bare
// expression's forms. The last stage of reading a header (after parse.h,
// code.h and run.h); the search for an equal rule record, asked for apart,
// is rule_search.h's. Internal, not installed.
#ifndef PLURALS_INTERNAL_PROOF_H
#define PLURALS_INTERNAL_PROOF_H

#include "namespace.h"

#include "plurals_gettext.h"
#include "period.h"
#include "record.h"
#include "shape.h"

namespace plurals_internal {

// What a table proof cost: the expression's evaluations and the
// candidates walked. (For the tests that hold every CLDR rule to a small
// budget of steps; instructions are measured only in bench/.)
struct ProofCost {
  uint64_t evaluations = 0;
  uint64_t candidates = 0;
  bool by_residues = false;  // decided residue by residue of 100
  bool over = false;         // the walk over the whole shape stopped by its budget
};

// The work a walk over the whole shape may spend running the expression,
// in BuildTable and CountForms, in units of RunWork: real headers spend a
// few thousand at most, and past it a walk stops undecided, so that no
// input within the reader's bounds keeps it busy (4096 candidates of a
// 64-instruction program took milliseconds; now about a million machine
// instructions at most).
constexpr uint64_t kWalkWork = uint64_t{1} << 15;

// What one run of the expression costs: its program's length, and as much
// as 8 instructions again for the run itself (measured: a short program
// costs several times its length).
inline uint64_t RunWork(const PluralsGettext& g) noexcept { return plurals_internal::StateOf(g).code_size + 8u; }

// The forms of a bare expression: 1 + the largest value it gives over
// every 64-bit count, decided on the candidates of its shape, running it
// at most a budget's worth of its instructions (the same as the walk of
// BuildTable's); 0 when that does not decide it or the value reaches
// PLURALS_GETTEXT_MAX_FORMS. `cost` (when not null) receives what it cost.
uint32_t CountForms(const PluralsGettext& g, ProofCost* cost = nullptr);

// The fastest exact path: the form table, when the proof covers the
// expression and finds its forms repeating every 100 counts from 100 on.
// Sets table and table_breaks_at, and served_by when the table serves.
// Decided residue by residue of 100 where the expression allows it (its
// thresholds at 100 or below, its other moduli multiples of 100), else on
// the candidates of the whole shape; `by_residues` false takes the second
// way always (the tests hold the two to the same answers), and `cost`
// (when not null) receives what the proof cost.
void BuildTable(PluralsGettext& g, ProofCost* cost = nullptr, bool by_residues = true);

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_PROOF_H
