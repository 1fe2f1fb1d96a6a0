/* plurals: a catalog's header entry, read for its plural rule as glibc
 * reads it.
 *
 *     PluralsGettext rules;
 *     PluralsHeader info;
 *     const char* header = "Content-Type: text/plain; charset=UTF-8\n"
 *                          "Plural-Forms: nplurals=2; plural=n > 1;\n";
 *     int forms = PluralsReadHeader(&rules, header, strlen(header), &info);
 *     // forms 2, info.status PLURALS_HEADER_READ; PluralsGettextForm(&rules, 0) is 0
 *
 * A header entry is the translation of the empty msgid: a .mo file's first
 * message, or a .po file's msgstr "" with its strings joined. glibc finds
 * the rule in it by searching the whole entry for "plural=" and for
 * "nplurals=" (anywhere, in any line: the field name and its case play no
 * part), and when either is missing, or nplurals is not a number, or the
 * expression does not parse, it uses "n != 1" with 2 forms and says
 * nothing. This reader finds them the same way, serves what glibc serves,
 * and says which case it was.
 *
 * C99 and C++, C linkage. Nothing here allocates or keeps state. */
#ifndef PLURALS_PLURALS_HEADER_H
#define PLURALS_PLURALS_HEADER_H

#include <stddef.h>
#include <stdint.h>

#include "plurals.h"
#include "plurals_gettext.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What a header says about its plural rule (`status`; 0 and 11 to 19 in
 * the library's one code space, whose texts PluralsErrorText gives). */
enum {
  PLURALS_HEADER_READ = 0,       /* read, and *out serves it as glibc does */
  PLURALS_HEADER_ABSENT = 11,     /* neither "plural=" nor "nplurals=", and no Plural-Forms field:
                                    the ordinary case for a Germanic catalog, not an error;
                                    glibc uses "n != 1" with 2 forms, and so does *out */
  PLURALS_HEADER_FALLBACK = 12,   /* glibc cannot read the rule and falls back to "n != 1" with
                                    2 forms, and so does *out: a field is missing, nplurals is
                                    no number, or the expression does not parse (`code`, `at`) */
  PLURALS_HEADER_TRAPS = 13,      /* glibc reads it, but divides by a constant zero wherever the
                                    division is reached: SIGFPE (for "n/0", on every call);
                                    *out gives form 0 there, as GNU libintl (0.22.3 on) does */
  PLURALS_HEADER_BEYOND = 14     /* glibc reads it, but it is beyond this library's own bounds
                                    (`code`: PLURALS_GETTEXT_TOO_LONG, _TOO_DEEP, _TOO_COMPLEX,
                                    _NUMBER_TOO_LARGE, or _BAD_NPLURALS for nplurals above
                                    PLURALS_GETTEXT_MAX_FORMS): see PluralsReadHeader for what
                                    *out serves then */
};

/* No such field in the header (`nplurals_at`, `plural_at`). */
#define PLURALS_HEADER_NONE ((size_t)-1)

/* The longest plural expression read (from just after "plural=" to the
 * ";", newline or NUL that ends it): PluralsReadGettext's bound, less room
 * for a "nplurals=N; plural=" before it, so that whatever a header's rule
 * reads as also reads as its own Plural-Forms value. */
#define PLURALS_HEADER_MAX_EXPRESSION (PLURALS_GETTEXT_MAX_TEXT - 32)

/* What PluralsReadHeader found. Byte offsets are into the header. */
typedef struct PluralsHeader {
  int status;           /* PLURALS_HEADER_... */
  int code;             /* FALLBACK, TRAPS, BEYOND: the PLURALS_GETTEXT_... code behind it; else 0 */
  size_t at;            /* FALLBACK, TRAPS, BEYOND: the offset of the fault; READ: of the
                           expression; ABSENT: 0 */
  uint64_t nplurals;    /* nplurals as glibc reads it (strtoul: more digits than 64 bits
                           hold give 2^64-1), whatever the status; 2 when there is no number */
  size_t nplurals_at;   /* the offset of the first "nplurals=", or PLURALS_HEADER_NONE */
  size_t plural_at;     /* the offset of the expression, just after the first "plural=",
                           or PLURALS_HEADER_NONE */
  size_t plural_length; /* the expression's length, up to the ";", newline or NUL that ends it */
  size_t field_at;      /* the offset of the Plural-Forms field's value (the name in any
                           case), or PLURALS_HEADER_NONE; glibc does not look at it */
} PluralsHeader;

/* Reads the plural rule of a catalog's header entry, as glibc reads it.
 * `header`: at most `length` bytes, stopping at a NUL (`length` 0: no
 * entry, ABSENT). Finds the first "plural=" and the first "nplurals=" as
 * glibc's strstr does; after "nplurals=" skips isspace() bytes of the C
 * locale and reads decimal digits; reads the expression in place, ended as
 * glibc's lexer ends it (";", "\n", the NUL; a "\r" before the newline is
 * a syntax error to glibc, and so here). `info` (may be NULL) gets what
 * was found (PluralsHeader).
 * Returns: the nplurals of what serves the catalog (`out->nplurals`, never
 * below 1); `*out` serves it always, by status:
 *   READ: the header's rule (nplurals=0, which glibc shows as msgstr[0]
 *     for every count: form 0 for every count, 1 form);
 *   ABSENT, FALLBACK: "n != 1" with 2 forms, as glibc;
 *   TRAPS: the header's rule, form 0 wherever the division by the constant
 *     zero is reached (GNU libintl's answer; glibc raises SIGFPE there);
 *   BEYOND: for nplurals above PLURALS_GETTEXT_MAX_FORMS, the expression
 *     with that many forms (glibc's form for every count whose value is
 *     below it; glibc shows msgstr[value] for a larger one, *out form 0);
 *     otherwise "n != 1" with 2 forms, which is not what glibc serves.
 * Never allocates, never reads past `length` bytes or the NUL, does not
 * depend on the locale. */
PLURALS_API int PluralsReadHeader(PluralsGettext* out, const char* header, size_t length,
                                  PluralsHeader* info) PLURALS_NOEXCEPT;

/* The value of a header line "name: value" ("Content-Type", "Language").
 * The first line within `length` bytes of `header` (stopping at a NUL)
 * that begins with `name` (ASCII letters in any case) and a colon; the
 * value starts after the blanks (space, tab) after the colon and ends
 * before the newline, without the blanks and a "\r" before it.
 * Returns: a pointer into `header`, not NUL-terminated, with the value's
 * length in `*value_length` (may be NULL); NULL when there is no such line.
 * Never allocates, does not depend on the locale. */
PLURALS_API const char* PluralsHeaderField(const char* header, size_t length, const char* name,
                                           size_t* value_length) PLURALS_NOEXCEPT;

/* The text of a PLURALS_HEADER_... status.
 * Returns: PluralsErrorText's text ("no plural fields: glibc uses n != 1
 * with 2 forms", ...), "read" for PLURALS_HEADER_READ, "unknown status"
 * for another value. Never fails; the text is static. */
PLURALS_API const char* PluralsHeaderStatus(int status) PLURALS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_PLURALS_HEADER_H */
