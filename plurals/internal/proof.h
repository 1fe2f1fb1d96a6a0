// The proof at work on a compiled expression: the search for a rule record
// equal to it for every count, and its 200-byte form table. The last stage
// of reading a header (after parse.h, code.h and run.h). Internal, not
// installed.
#ifndef PLURALS_INTERNAL_PROOF_H
#define PLURALS_INTERNAL_PROOF_H

#include "plurals_gettext.h"
#include "period.h"

namespace plurals_expression {

// The shape the record's expression is decided on (period.h), read from
// its program: the constants n is compared with, and for each n % K the
// constants it is compared with, or every residue where n % K enters
// arithmetic. `overflow` is set when the proof does not cover the program
// (n itself in arithmetic, as in n * 2 or n / 10), so that nothing is
// decided on it.
plurals_period::Shape ShapeOf(const PluralsGettext& g) noexcept;

// Decides whether a rule record equals the expression, and finds it: sets
// rule and rule_reason (with reason_form and reason_count), and served_by
// to the rule where the expression served (never where the table does).
void FindRule(PluralsGettext& g);

// The fastest exact path: the form table, when the proof covers the
// expression and finds its forms repeating every 100 counts from 100 on.
// Sets table and table_breaks_at, and served_by when the table serves.
void BuildTable(PluralsGettext& g);

}  // namespace plurals_expression

#endif  // PLURALS_INTERNAL_PROOF_H
