// Compiling a parsed expression for selection: a straight register program
// (every real header's is a few dozen instructions) and, where the
// expression is one, the same expression as a decision list. The second
// stage of reading a header (after parse.h; then run.h, proof.h).
// Internal, not installed.
#ifndef PLURALS_INTERNAL_CODE_H
#define PLURALS_INTERNAL_CODE_H

#include "namespace.h"

#include <cstddef>

#include "plurals_gettext.h"
#include "parse.h"

namespace plurals_internal {

// Compiles the tree `p` holds (parsed from a text that starts at `begin`,
// or built from a rule record) into `out`'s program, decision list and
// shape (its cuts, period and whether the proof covers it). Returns 0, or
// a PLURALS_GETTEXT_... code with the byte of the fault in *error_at (the
// parser's own failure, if it had one).
int Compile(PluralsGettext& out, Parser& p, int root, std::size_t begin, std::size_t* error_at);

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_CODE_H
