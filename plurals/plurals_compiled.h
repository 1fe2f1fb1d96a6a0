/* plurals: a compiled selector, one table lookup a count.
 *
 *     Plurals polish;
 *     PluralsCompiled fast;
 *     PluralsReadCfg(&polish, "1; 2 4 10 t");
 *     PluralsCompile(&fast, &polish);           // 1: the table is exact
 *     PluralsCompiledForm(&fast, 22);           // 1, as PluralsGetForm gives
 *
 * Real plural rules' forms repeat every 100 counts from 100 on: such a
 * rule is a 200-byte table, indexed by n % 100 + (n >= 100 ? 100 : 0)
 * without a branch, proven exact (or not) for every 64-bit count when it is
 * built (docs/proof.md). A header read by PluralsReadGettext gets its table
 * the same way and is served by it (PLURALS_BY_TABLE). C99 and C++, C
 * linkage; nothing here allocates. */
#ifndef PLURALS_PLURALS_COMPILED_H
#define PLURALS_PLURALS_COMPILED_H

#include <stdint.h>

#include "plurals.h"
#include "plurals_gettext.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The size of a compiled selector, in bytes. Its layout is the
 * library's own and may change from one version to the next; the size is
 * held by the library's build. */
#define PLURALS_COMPILED_SIZE 384

/* A compiled selector: the form table with its exception, and the rule it
 * came from for when the table is not exact. Plain data owned by the
 * caller, opaque: it comes from PluralsCompile or PluralsCompileGettext (or
 * is a copy of one), is read by PluralsCompiledForm, and says what it is
 * through PluralsCompiledGetInfo. Any number of threads may select with one
 * at once. */
typedef struct PluralsCompiled {
  union {
    uint64_t align;
    unsigned char bytes[PLURALS_COMPILED_SIZE];
  } opaque;
} PluralsCompiled;

/* What a compiled selector is (PluralsCompiledGetInfo). */
typedef struct PluralsCompiledInfo {
  int exact;            /* 1: the table serves every count; 0: `rule` does */
  uint64_t breaks_at;   /* not exact: the first count the table gets wrong, or 0
                           when that could not be decided */
  Plurals rule;         /* the rule it selects by when not exact (PluralsCompile's;
                           PluralsCompileGettext's: the header's rule, when one was found) */
  uint8_t form[200];    /* the table: n < 100 at n; n >= 100 at 100 + n % 100 */
  int excepted;         /* exact, and corrected for one class of counts: */
  uint64_t except_from; /* every n >= except_from with n % except_modulus ==
                           except_from % except_modulus takes except_form */
  uint64_t except_modulus;
  int except_form;
} PluralsCompiledInfo;

/* Builds the selector for a rule record.
 * `*out` then gives what PluralsGetForm gives on `*rule` below 2^32, and
 * above what the rule's gettext expression (PluralsWriteGettext) gives: a
 * range with modulo tests n % modulo, one without takes n when it takes
 * 2^32 - 1.
 * Returns: 1 when the table is exact for every 64-bit count, else 0 (the
 * rule serves).
 * Never fails, never allocates. */
PLURALS_API int PluralsCompile(PluralsCompiled* out, const Plurals* rule) PLURALS_NOEXCEPT;

/* Builds the selector for a compiled header.
 * Returns: 1 when the table is exact for every 64-bit count (it gives what
 * PluralsGettextForm gives); 0 when it is not but the header's rule is, as
 * PluralsCompiledForm reads it (the selector selects by that rule); -1
 * when neither is proven: then `*out` must not be used for selecting (keep
 * PluralsGettextForm), though PluralsCompiledGetInfo still names where a
 * table breaks.
 * Never allocates. */
PLURALS_API int PluralsCompileGettext(PluralsCompiled* out, const PluralsGettext* g) PLURALS_NOEXCEPT;

/* The form of a count, by one table lookup when exact.
 * `c`: from PluralsCompile or PluralsCompileGettext (or a copy of one).
 * Returns: the table's form when exact, else the rule's (PluralsGetForm
 * below 2^32).
 * Never fails; constant time, no branch on n but whether it is below 2^32;
 * reads only `*c` (below 2^32 its first 64 bytes and, for a plain table,
 * one byte of the table). */
PLURALS_API int PluralsCompiledForm(const PluralsCompiled* c, uint64_t n) PLURALS_NOEXCEPT;

/* What a selector is.
 * Fills `*info` (PluralsCompiledInfo) from `*c`.
 * Never fails; reads only `*c`. */
PLURALS_API void PluralsCompiledGetInfo(const PluralsCompiled* c, PluralsCompiledInfo* info) PLURALS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_PLURALS_COMPILED_H */
