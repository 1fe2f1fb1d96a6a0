// The private part of a PluralsGettext record: what the reading stages
// (parse, code, proof) leave for selection (run) and the proof's later
// questions. Callers see only PLURALS_GETTEXT_PRIVATE_SIZE aligned bytes,
// so that this layout can change without breaking them. Internal, not
// installed.
#ifndef PLURALS_INTERNAL_RECORD_H
#define PLURALS_INTERNAL_RECORD_H

#include "namespace.h"

#include <cstddef>
#include <cstdint>

#include "plurals_gettext.h"
#include "table_form.h"

namespace plurals_internal {

// One instruction of the register machine (see code.cpp, run.cpp).
struct Instruction {
  uint8_t op;
  uint8_t a, b, c;
  uint32_t k32;
  uint64_t k;
};

// The decision list (see code.cpp): tests of n or n % K against constants,
// and terms over them, the first that holds giving the value. Real headers
// need at most 8 terms, 1 test left for selection and residue tables of
// 111 entries; a list beyond these bounds is not kept, and the machine
// serves the expression.
constexpr int kListTerms = 16;
constexpr int kListTests = 4;
constexpr int kResidues = 128;  // a power of 2: an index is masked, never checked
constexpr uint8_t kNoResidues = 0xFF;

struct ListTest {
  uint64_t lo;
  uint64_t span;
  uint16_t kill_if_held;  // the terms that need the test not to hold
  uint16_t kill_if_not;   // the terms that need it to hold
  uint8_t base;           // 0: n; i: n % base_k[i - 1]
};

struct List {
  uint64_t base_magic[3];
  uint32_t base_k[3];
  // For a base n % K with K <= 100, the terms ruled out by each residue, at
  // residue_at[i] + r in residue_kill; and for n itself those ruled out by
  // each n below 100 and (at 100) by every larger n, when its tests all lie
  // below 100 (small_tests): the tests answered once, when the header is
  // read.
  uint8_t residue_at[3];
  uint8_t small_tests;
  uint16_t small_kill[101];
  uint16_t residue_kill[kResidues];
  ListTest test[kListTests];
  uint8_t term_value[kListTerms];
};

// What the proof found when the record was read, and the rule search's
// answer (PluralsGettextGetInfo gives them to callers). Where a record is
// reset (`= PluralsGettext{}`, which need not zero its private bytes) they
// are cleared with it.
struct Facts {
  int32_t rule_reason;       // PLURALS_RULE_FOUND, or why no rule serves it
  uint32_t reason_form;      // details of rule_reason, as its enum says
  uint64_t reason_count;
  uint64_t table_breaks_at;  // not served by table: the first count a table gets wrong (0: not decided)
  uint32_t covered;          // 1 when the proof covers the expression
};

struct RecordState {
  // When served by table: the table and its exception, led by the words
  // PluralsGettextForm reads first (all 0 otherwise: every count goes past
  // them to the record's other paths).
  plurals_internal::Table table;
  uint8_t code_size;                        // the machine's instructions
  uint8_t tests, terms, bases;              // the list's, when `terms` is not 0
  // The expression as the machine's program, always: the proof reads its
  // shape from it (proof.cpp's ShapeOf); and as a decision list when it is
  // one (every real header is), which selection then runs instead.
  Instruction code[PLURALS_GETTEXT_MAX_CODE];
  List list;
  Facts facts;  // last: selection never reads them
};

static_assert(sizeof(RecordState) <= PLURALS_GETTEXT_PRIVATE_SIZE, "the private part outgrew PLURALS_GETTEXT_PRIVATE_SIZE");
static_assert(alignof(RecordState) <= alignof(uint64_t), "the private part is aligned as a uint64_t");

inline RecordState& StateOf(PluralsGettext& g) noexcept { return *reinterpret_cast<RecordState*>(g.opaque.bytes); }
inline const RecordState& StateOf(const PluralsGettext& g) noexcept {
  return *reinterpret_cast<const RecordState*>(g.opaque.bytes);
}

// The proof's facts of a record: the engine's one way to them.
inline Facts& FactsOf(PluralsGettext& g) noexcept { return StateOf(g).facts; }
inline const Facts& FactsOf(const PluralsGettext& g) noexcept { return StateOf(g).facts; }

// Serves `g` by its compiled expression alone, for the tests and the
// benchmark that hold the expression to the table and the rule.
inline void ServeByExpression(PluralsGettext& g) noexcept {
  g.served_by = PLURALS_BY_EXPRESSION;
  RecordState& st = StateOf(g);
  st.table.plain_below = st.table.mini_below = st.table.excepted_below = 0;
}

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_RECORD_H
