/* plurals: gettext Plural-Forms headers, read safely and served exactly.
 *
 *     PluralsGettext rules;
 *     size_t at;
 *     int forms = PluralsReadGettext(&rules,
 *         "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && "
 *         "(n%100<10 || n%100>=20) ? 1 : 2);", &at);      // 3, or < 0 with the byte at `at`
 *     PluralsGettextForm(&rules, 22);                      // 1
 *
 * A header is compiled once, when a catalog is loaded, into a fixed-size
 * record; selection then never fails, never traps and reads only the
 * record. Counts are 64-bit, as ngettext's unsigned long is on 64-bit
 * targets. Where the expression's forms repeat every 100 counts from 100
 * on (but for at most one class n >= X with n = X modulo M, CLDR's
 * n % 1000000 == 0), proven for every 64-bit count, the record holds them
 * as a 200-byte table and selection is one lookup; otherwise the compiled
 * expression is evaluated. docs/proof.md says how the proof decides.
 *
 * Grammar and precedence are GNU gettext's: n, unsigned decimal literals,
 * unary !, then * / %, + -, < > <= >=, == !=, &&, || and the right-
 * associative ?:, with parentheses. Blanks are space and tab; the
 * expression ends at ";", a newline or the NUL. Arithmetic is unsigned
 * 64-bit, as glibc computes it on 64-bit targets. A division or modulo by
 * zero that the evaluation reaches (it is lazy, as gettext's) abandons it
 * and gives form 0, as GNU libintl does since 0.22.3; glibc raises SIGFPE.
 * The proof covers an expression in which n appears only compared with
 * constants, as a truth value and as n % K; for any other nothing is
 * claimed for every count ("not proven").
 *
 * Failures, the same way in every header of the library: a function that
 * selects never fails (it returns a form in range). One that fills the
 * caller's record (`*out`) returns what the record serves (its number of
 * forms, or 1/0 for a selector) and, on failure, 0 with `*out` untouched;
 * except the readers of texts, which always leave a record that serves
 * (PluralsReadCfg never fails; PluralsReadGettext returns a negative code
 * with the fault's byte, and `*out` serves what gettext serves), and
 * PluralsCompileGettext, whose -1 leaves `*out` unusable. One that writes
 * text returns its length, or -1 with the empty text in the buffer (when
 * its size is not 0); every buffer size is a macro. One that looks up
 * returns a pointer into its table (valid for the program's life) or NULL.
 * A code says why, in the library's one code space (below).
 *
 * C99 and C++, C linkage. Nothing here allocates or keeps state. */
#ifndef PLURALS_PLURALS_GETTEXT_H
#define PLURALS_PLURALS_GETTEXT_H

#include <stddef.h>
#include <stdint.h>

#include "plurals.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bounds of what PluralsReadGettext reads: the whole text, in bytes; the
 * nesting of parentheses, "!" and "?:" together; the compiled program, in
 * instructions; and nplurals. Real headers stay far below them. */
#define PLURALS_GETTEXT_MAX_TEXT 4096
#define PLURALS_GETTEXT_MAX_DEPTH 32
#define PLURALS_GETTEXT_MAX_CODE 64
#define PLURALS_GETTEXT_MAX_FORMS 255
/* Thresholds the proof keeps for one expression (distinct constants that n
 * is compared with, plus 0 and 1); an expression with more is not proven. */
#define PLURALS_GETTEXT_MAX_CUTS 64

/* Every code the library returns or stores lies in one code space, and
 * PluralsErrorText gives the text of each: 0 is success everywhere; the
 * gettext reader's failures are -1 to -10 (below), the decimal reader's
 * -21 to -29 (PLURALS_DECIMAL_..., plurals_cldr.h), the catalog runtime's
 * -31 to -59 (PLURALS_CATALOG_..., plurals_catalog.h); the reasons no rule
 * serves an expression 1 to 9 (PLURALS_RULE_..., below), a header's
 * statuses 11 to 19 (PLURALS_HEADER_..., plurals_header.h).
 *
 * Why reading failed: PluralsReadGettext returns one of these (all < 0). */
enum {
  PLURALS_GETTEXT_SYNTAX_ERROR = -1,     /* not a gettext plural expression */
  PLURALS_GETTEXT_TOO_LONG = -2,         /* longer than PLURALS_GETTEXT_MAX_TEXT */
  PLURALS_GETTEXT_TOO_DEEP = -3,         /* nested deeper than PLURALS_GETTEXT_MAX_DEPTH */
  PLURALS_GETTEXT_TOO_COMPLEX = -4,      /* more than PLURALS_GETTEXT_MAX_CODE instructions */
  PLURALS_GETTEXT_NO_NPLURALS = -5,      /* "plural=" without "nplurals=" */
  PLURALS_GETTEXT_BAD_NPLURALS = -6,     /* nplurals not a number, or 0, or above PLURALS_GETTEXT_MAX_FORMS */
  PLURALS_GETTEXT_NO_PLURAL = -7,        /* "nplurals=" without "plural=" */
  PLURALS_GETTEXT_DIVISION_BY_ZERO = -8, /* a division or modulo by a constant 0 */
  PLURALS_GETTEXT_NUMBER_TOO_LARGE = -9, /* a literal beyond 2^64 - 1 (glibc would wrap it) */
  PLURALS_GETTEXT_FORMS_UNKNOWN = -10    /* a bare expression whose forms cannot be decided */
};

/* How PluralsGettextForm serves a record. */
enum {
  PLURALS_BY_EXPRESSION = 0, /* the compiled expression */
  PLURALS_BY_RULE = 1,       /* `rule`, proven equal to the expression */
  PLURALS_BY_TABLE = 2       /* the record's 200-byte form table (with its
                                exception test), proven equal to the expression
                                (see plurals_compiled.h); `rule` is filled too
                                when a rule is equal, once
                                PluralsGettextFindRule has searched */
};

/* Why no rule record is equal to an expression (PluralsGettextInfo's
 * `rule_reason`, with its `reason_form` and `reason_count`). */
enum {
  PLURALS_RULE_FOUND = 0,
  PLURALS_RULE_NOT_PROVEN = 1,      /* the proof does not cover the expression */
  PLURALS_RULE_TOO_MANY_COUNTS = 2, /* covered, but too many counts to check */
  PLURALS_RULE_TOO_MANY_FORMS = 3,  /* more than 4 forms */
  PLURALS_RULE_BEYOND_NPLURALS = 4, /* `reason_count` gives a value >= nplurals */
  PLURALS_RULE_NOT_ONE_RANGE = 5,   /* form `reason_form` is no single range: no range
                                       that takes it can leave `reason_count` (which takes
                                       a later form) alone, in this form order */
  PLURALS_RULE_NOT_SEARCHED = 6     /* reading does not search: PluralsGettextFindRule
                                       does, when asked */
};

/* The size of a record's private part, in bytes. It holds the compiled
 * expression as a program of up to PLURALS_GETTEXT_MAX_CODE instructions
 * of 16 bytes (1 KB, the largest part, for the largest expression within
 * the bounds) and, when it is one, as a decision list (616 bytes), the
 * 200-byte form table with its exception test and the words selection
 * reads first (about 300 bytes), and what the proof found
 * (PluralsGettextGetInfo). Its layout is the library's own and may change
 * from one version to the next; the size is held by the library's build. */
#define PLURALS_GETTEXT_PRIVATE_SIZE 2208

/* A compiled Plural-Forms header: 2,272 bytes of plain data, owned by the
 * caller; any number of threads may select with one record at once. Read
 * the documented fields, and what the proof found through
 * PluralsGettextGetInfo; `opaque` is private: a record comes from
 * PluralsReadGettext or PluralsGettextFromRule (or is a copy of one). */
typedef struct PluralsGettext {
  uint32_t nplurals;    /* the header's nplurals (or, for a bare expression, 1 + the largest form) */
  uint32_t served_by;   /* PLURALS_BY_TABLE, PLURALS_BY_RULE or PLURALS_BY_EXPRESSION */
  Plurals rule;         /* when served by rule, or by table with rule_reason PLURALS_RULE_FOUND
                           (PluralsGettextGetInfo): equal to the expression for every count
                           below 2^32 */
  union {
    uint64_t align;
    unsigned char bytes[PLURALS_GETTEXT_PRIVATE_SIZE];
  } opaque;
} PluralsGettext;

/* Reads a Plural-Forms header value, or a bare plural expression.
 * `text`: "nplurals=3; plural=...;" (the fields in any order, found
 * anywhere in it as glibc finds them in a catalog's header) or "n != 1";
 * `error_at` (may be NULL) gets the byte offset of a fault. A bare
 * expression's nplurals is 1 + the largest value it gives, refused
 * (PLURALS_GETTEXT_FORMS_UNKNOWN) when that is not decided for every count.
 * Returns: nplurals (1..PLURALS_GETTEXT_MAX_FORMS), or a negative
 * PLURALS_GETTEXT_... code; either way `*out` serves what a program gets
 * from the header: for a header glibc reads but this reader refuses, what
 * gettext serves (DIVISION_BY_ZERO: the expression, form 0 wherever the
 * division is reached, as GNU libintl; BAD_NPLURALS for nplurals=0: form 0
 * for every count, 1 form; BAD_NPLURALS above PLURALS_GETTEXT_MAX_FORMS:
 * the expression with that many forms, each count its value below it,
 * else form 0); for any other failure "n != 1" with 2 forms, glibc's
 * fallback (which glibc uses silently: this reader says so).
 * Never allocates, never reads past the NUL or past
 * PLURALS_GETTEXT_MAX_TEXT bytes, does not depend on the locale. */
PLURALS_API int PluralsReadGettext(PluralsGettext* out, const char* text, size_t* error_at) PLURALS_NOEXCEPT;

/* A short English text for any code of the library: a PLURALS_GETTEXT_...,
 * PLURALS_DECIMAL_... or PLURALS_CATALOG_... failure, a PLURALS_RULE_...
 * reason or a PLURALS_HEADER_... status ("syntax error", "not proven",
 * ...). Returns: the text, "no error" for 0, "unknown code" for a value
 * that is none of them. Never fails; the text is static. */
PLURALS_API const char* PluralsErrorText(int code) PLURALS_NOEXCEPT;

/* The text of a PLURALS_GETTEXT_... code, or of a PLURALS_RULE_... reason.
 * Returns: PluralsErrorText's text; PluralsGettextError: "no error" for 0,
 * "unknown error" for a code of no reader failure; PluralsGettextRuleReason:
 * "found" for PLURALS_RULE_FOUND, "unknown reason" for another value.
 * Never fails; the text is static. */
PLURALS_API const char* PluralsGettextError(int code) PLURALS_NOEXCEPT;
PLURALS_API const char* PluralsGettextRuleReason(int reason) PLURALS_NOEXCEPT;

/* Searches for a rule text equal to the expression for every count.
 * `g`: a record from PluralsReadGettext, which does not search (its
 * rule_reason, from PluralsGettextGetInfo, is PLURALS_RULE_NOT_SEARCHED:
 * the search costs more than the rest of reading, and the table serves
 * every real header).
 * Returns: 1 when `g->rule` then holds an equal rule (rule_reason
 * PLURALS_RULE_FOUND; where the expression served, the rule serves from
 * then on), else 0 with the reason in rule_reason (PluralsGettextGetInfo).
 * Never changes a form; a second call does nothing; takes time in
 * proportion to the counts it checks, within the proof's budget. */
PLURALS_API int PluralsGettextFindRule(PluralsGettext* g) PLURALS_NOEXCEPT;

/* The form of a count.
 * `g`: a record from PluralsReadGettext or PluralsGettextFromRule (or a
 * copy of one); `n`: any 64-bit count.
 * Returns: a form in 0..nplurals-1, as glibc's catalog lookup gives it: the
 * expression's value, or 0 when that is nplurals or more, or when the
 * evaluation reaches a division or modulo by zero (GNU libintl's answer;
 * glibc raises SIGFPE there).
 * Never fails; reads only `*g`. */
PLURALS_API int PluralsGettextForm(const PluralsGettext* g, uint64_t n) PLURALS_NOEXCEPT;

/* The expression's own value for a count, before the nplurals check.
 * `divided_by_zero` (may be NULL) gets 1 when the evaluation reached a
 * division or modulo by zero, and was abandoned there, else 0.
 * Returns: the value; 0 where the evaluation was abandoned.
 * Never fails; reads only `*g`. */
PLURALS_API uint64_t PluralsGettextValue(const PluralsGettext* g, uint64_t n, int* divided_by_zero) PLURALS_NOEXCEPT;

/* Facts about every count 0..2^64-1, decided by the proof when `proven` is
 * 1; otherwise gathered from 0..100000, around every constant the
 * expression compares with, around 2^31, 2^32, 2^33, 10^12 and 2^63, and
 * at the top of the 32-bit and of the 64-bit range. */
typedef struct PluralsGettextFacts {
  int proven;
  uint32_t reached[8];          /* bit f % 32 of word f / 32: some count takes form f */
  int beyond;                   /* some count gives a value >= nplurals */
  uint64_t first_beyond;        /* the first such count */
  uint64_t largest;             /* the largest value any count gives */
  int divides_by_zero;          /* some count reaches a division by zero (form 0 there) */
  uint64_t first_division_by_zero;
} PluralsGettextFacts;

/* What the proof found for a record when it was read, and what
 * PluralsGettextFindRule found since (the record keeps them in its
 * private part). */
typedef struct PluralsGettextInfo {
  int covered;              /* 1 when the proof covers the expression */
  uint64_t table_breaks_at; /* not served by table: the first count a 200-byte table
                               would get wrong (0 when that is not decided) */
  int rule_reason;          /* PLURALS_RULE_FOUND, or why no rule serves it */
  uint32_t reason_form;     /* details of rule_reason, as described there */
  uint64_t reason_count;
} PluralsGettextInfo;

/* What the proof found for a record.
 * Fills `*info` (PluralsGettextInfo) from `*g`.
 * Never fails; reads only `*g`. */
PLURALS_API void PluralsGettextGetInfo(const PluralsGettext* g, PluralsGettextInfo* info) PLURALS_NOEXCEPT;

/* Gathers the facts of PluralsGettextFacts about every count of `*g`.
 * Fills `*facts`: decided for every count by the proof where `proven` is 1,
 * else gathered from the samples PluralsGettextFacts names.
 * Never fails; takes time in proportion to the counts it checks (a few
 * thousand for real headers). */
PLURALS_API void PluralsGettextAnalyze(const PluralsGettext* g, PluralsGettextFacts* facts) PLURALS_NOEXCEPT;

/* How two rules compare over every count 0..2^64-1. */
typedef struct PluralsComparison {
  int verdict;       /* PLURALS_SAME, PLURALS_RENUMBERED, PLURALS_DIFFERENT, PLURALS_NOT_PROVEN */
  uint64_t count;    /* PLURALS_DIFFERENT: the first count where the forms differ */
  int form_a;        /* ... and the form each gives there */
  int form_b;
  int mapping[PLURALS_GETTEXT_MAX_FORMS + 1]; /* PLURALS_RENUMBERED: form f of a is form
                                                  mapping[f] of b (-1: no count takes f) */
} PluralsComparison;

enum {
  PLURALS_SAME = 0,       /* the same form for every count */
  PLURALS_RENUMBERED = 1, /* the same split of the counts, the forms numbered otherwise */
  PLURALS_DIFFERENT = 2,  /* some count splits otherwise (count, form_a, form_b) */
  PLURALS_NOT_PROVEN = 3  /* the proof covers neither difference nor sameness */
};

/* Compares the forms of two compiled headers, or of one and a rule record.
 * `a`, `b`: records; or `b` NULL and `b_rule` a rule record, read as
 * PluralsGetForm reads it below 2^32 and as its PluralsWriteGettext
 * expression above. Forms are compared as PluralsGettextForm gives them.
 * Returns: the verdict (PLURALS_SAME, _RENUMBERED, _DIFFERENT or
 * _NOT_PROVEN), also stored with its details in `*out` (may be NULL).
 * Never fails; takes time in proportion to the counts the proof checks. */
PLURALS_API int PluralsGettextCompare(const PluralsGettext* a, const PluralsGettext* b, const Plurals* b_rule,
                                      PluralsComparison* out) PLURALS_NOEXCEPT;

/* How the counts 0..2^32-1 split between the forms of two records.
 * Fills overlap[fa * b->nplurals + fb] with how many counts take form fa of
 * `a` and form fb of `b` (beyond 2^32 they go on as below wherever the
 * proof covers them), so that a catalog can move from one rule to the
 * other; `entries` is the room in `overlap`, at least a->nplurals *
 * b->nplurals.
 * Returns: 1 when the proof covers both (the counts are exact and sum to
 * 2^32); 0 when it does not (each sample PluralsGettextCompare checks is
 * counted once: which pairs occur, not how often); -1 when `entries` is too
 * small, and nothing is written.
 * Never allocates; takes time in proportion to the counts the proof checks. */
PLURALS_API int PluralsGettextOverlap(const PluralsGettext* a, const PluralsGettext* b, uint64_t* overlap,
                                      size_t entries) PLURALS_NOEXCEPT;

/* Serves a rule record through PluralsGettextForm.
 * Builds `*out` from `*rule` itself (no text is written or read): it
 * selects as PluralsGetForm on `*rule` below 2^32 and as the rule's
 * PluralsWriteGettext expression above, with nplurals = count + 1.
 * Returns: nplurals, or 0 when the record has more than 3 ranges; `*out` is
 * then untouched.
 * Never allocates. */
PLURALS_API int PluralsGettextFromRule(PluralsGettext* out, const Plurals* rule) PLURALS_NOEXCEPT;

/* Bytes that always hold PluralsWriteGettext's expression with its NUL
 * (the longest, of three wrapped ranges with modulo and teen flag and a
 * zero clause, needs 277). */
#define PLURALS_WRITE_GETTEXT_SIZE 512

/* Writes a gettext plural expression equal to a rule record.
 * The text ("n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ?
 * 1 : 2") selects as `*rule` for every count below 2^32, and above as
 * plurals_compiled.h describes; its nplurals is rule->count + 1.
 * Returns: its length, NUL-terminated in `buf`; or -1 when the record has
 * more than 3 ranges or `size` is too small (PLURALS_WRITE_GETTEXT_SIZE
 * always suffices), with the empty text in `buf` when `size` is not 0.
 * Never writes past `size` bytes. */
PLURALS_API int PluralsWriteGettext(const Plurals* rule, char* buf, size_t size) PLURALS_NOEXCEPT;

/* ---- Samples --------------------------------------------------------- */

#define PLURALS_SAMPLES_MAX 8

/* Sample numbers of one form or category, as CLDR's samples read: the
 * smallest counts, then one large count when there is no end to them, then
 * (CLDR only) the smallest decimals. */
typedef struct PluralsSamples {
  int proven;                 /* 1: the counts come from the proof (every count
                                 0..2^32-1 was decided); 0: from 0..100000 */
  int count;                  /* counts[0 .. count): the smallest counts, ascending */
  uint64_t counts[PLURALS_SAMPLES_MAX];
  int endless;                /* 1: the form takes counts without end (up to the
                                 largest count): `large` is one of them at or
                                 above 1,000,000 (the smallest one of the
                                 last stretch moved up by whole periods) */
  uint64_t large;
  int decimal_count;          /* decimals[0 .. decimal_count): decimal numbers as
                                 text ("0.0", "1.5", "1.1c6") */
  char decimals[PLURALS_SAMPLES_MAX][16];
} PluralsSamples;

/* Samples of form `form` of any rule record, computed from its proof: the
 * counts that decide it are walked once (up to a million for a rule with
 * n % 1000000), nothing is stored per rule. Returns out->count; 0 when no
 * count takes the form. `max` (1..PLURALS_SAMPLES_MAX) bounds the counts. */
PLURALS_API int PluralsGettextSamples(const PluralsGettext* g, int form, int max,
                                      PluralsSamples* out) PLURALS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_PLURALS_GETTEXT_H */
