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
 * 2^32 its first 40 bytes and one byte of its tables. `*c` comes from
 * PluralsCompile or PluralsCompileGettext (or is a copy of one). */
PLURALS_API int PluralsCompiledForm(const PluralsCompiled* c, uint64_t n) PLURALS_NOEXCEPT;

/* Fills `*info` with what `*c` is (see PluralsCompiledInfo). Never fails. */
PLURALS_API void PluralsCompiledGetInfo(const PluralsCompiled* c, PluralsCompiledInfo* info) PLURALS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_PLURALS_COMPILED_H */
