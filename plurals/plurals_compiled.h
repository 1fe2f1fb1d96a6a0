/* plurals: a compiled selector, one table lookup a count.
 *
 *     Plurals polish;
 *     PluralsCompiled fast;
 *     PluralsReadCfg(&polish, "1; 2 4 10 t");
 *     PluralsCompile(&fast, &polish);           // 1: the table is exact
 *     PluralsCompiledForm(&fast, 22);           // 1, as PluralsGetForm gives
 *
 * Real plural rules compare n with constants below 100 and otherwise look
 * at n % 10 and n % 100, so from 100 on their forms repeat every 100
 * counts. Such a rule is a 200-byte table: the form of each n below 100,
 * then of each residue n % 100 for n >= 100, indexed by
 * n % 100 + (n >= 100 ? 100 : 0), computed without a branch. Building the
 * table decides, for every 64-bit count, whether it is exact, by the
 * periodicity argument of plurals_gettext.h: between the thresholds a rule
 * compares n with, its forms repeat with the period of its moduli, so the
 * table is exact when, on the counts that decide both, every n >= 100 has
 * the form of 100 + n % 100. Latvian "1 1 10 t; 1 -1" qualifies; a modulo
 * of 7 or a range up to 1000 does not, and is never tabled.
 *
 * A gettext header read by PluralsReadGettext gets its table the same way
 * and is then served by it (PLURALS_BY_TABLE); PluralsLanguageRule gives
 * every language of the table so. C99 and C++, C linkage; nothing here
 * allocates. */
#ifndef PLURALS_PLURALS_COMPILED_H
#define PLURALS_PLURALS_COMPILED_H

#include <stdint.h>

#include "plurals.h"
#include "plurals_gettext.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 376 bytes: the table with its exception test, and the rule it came from
 * for when it is not exact. The fields marked private are filled when the
 * selector is built: what PluralsCompiledForm reads first, side by side
 * with the table (two words that say whether a count below 2^32 takes the
 * table alone or the table and the exception, the exception's test in 32
 * bits, its form right after the table's, and for a table whose forms stop
 * changing below 6, those forms and the exception's, read without
 * n % 100). */
typedef struct PluralsCompiled {
  uint64_t table_below;     /* private: n below it takes the table alone */
  uint64_t excepted_below;  /* private: n below it takes the table and the exception */
  uint32_t except_from;     /* private: the exception's test for 32-bit counts */
  uint32_t except_inverse;
  uint32_t except_limit;
  uint8_t except_shift;
  uint8_t except_tail;      /* private: where the table's forms stop changing, or 255 */
  uint8_t reserved[2];
  uint8_t form[200];        /* n < 100 at n; n >= 100 at 100 + n % 100 */
  uint8_t except_form;      /* private: the exception's form, read as form[200] */
  uint8_t except_mini[7];   /* private: the forms up to except_tail, then the exception's */
  uint64_t breaks_at;       /* not exact: the first count the table gets wrong, or
                               0 when that could not be decided */
  uint32_t exact;           /* 1: the table serves every count; 0: `rule` does */
  Plurals rule;
  PluralsTableException exception; /* exact: the counts the table does not give */
} PluralsCompiled;

/* Builds the selector for `*rule`. Returns 1 when the table is exact for
 * every 64-bit count, else 0; either way PluralsCompiledForm then gives
 * what PluralsGetForm gives on `*rule` below 2^32, and above what the
 * rule's gettext expression (PluralsWriteGettext) gives: a range with
 * modulo tests n % modulo, one without takes n when it takes 2^32 - 1.
 * Never allocates. */
PLURALS_API int PluralsCompile(PluralsCompiled* out, const Plurals* rule) PLURALS_NOEXCEPT;

/* Builds the selector for a compiled header: returns 1 when the table is
 * exact for every 64-bit count (PluralsCompiledForm gives what
 * PluralsGettextForm gives); 0 when it is not but the header's rule is, as
 * PluralsCompiledForm reads it (PluralsCompiledForm selects by that rule);
 * -1 when neither is proven, and then `*out` must not be used: keep
 * selecting with PluralsGettextForm. */
PLURALS_API int PluralsCompileGettext(PluralsCompiled* out, const PluralsGettext* g) PLURALS_NOEXCEPT;

/* The form of `n`: a table lookup when exact, else the rule (PluralsGetForm
 * below 2^32). Constant time, no branch on n but whether it is below 2^32
 * (which goes the same way on nearly every call), reads only `*c`: below
 * 2^32 its first 32 bytes and one byte of the table. `*c` comes from
 * PluralsCompile or PluralsCompileGettext (or is a copy of one): its
 * fields are read as they were built, not as changed by hand. */
PLURALS_API int PluralsCompiledForm(const PluralsCompiled* c, uint64_t n) PLURALS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_PLURALS_COMPILED_H */
