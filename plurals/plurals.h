/* plurals: a plural-forms engine for message translation.
 *
 * A language's plural rule is a short configuration text, read once into a
 * fixed-size Plurals record; PluralsGetForm then maps any count to the index
 * of its plural form in constant time. Nothing is allocated, nothing fails,
 * and no state is kept: a record may be read by any number of threads at once.
 *
 *     Plurals polish;
 *     PluralsReadCfg(&polish, "1; 2 4 10 t");   // returns 3: three forms
 *     PluralsGetForm(&polish, 22);               // 1 ("pliki")
 *
 * Configuration text: an optional zero clause "z=N;" and then up to three
 * ";"-separated range segments "START [FINISH [MODULO [t]]]". Form i belongs
 * to range i; the last form, `count`, takes every number no range claims.
 * A range with MODULO tests n mod MODULO; the flag after MODULO (any byte,
 * conventionally "t") keeps the range off numbers whose n mod 100 is 10..19.
 * Whitespace is exactly space, \t, \n, \v, \f and \r, whatever the locale.
 *
 * The header compiles as C99 and as C++; the functions have C linkage. */
#ifndef PLURALS_PLURALS_H
#define PLURALS_PLURALS_H

#include <stddef.h>
#include <stdint.h>

/* The library's version; CMake's project version is read from here. */
#define PLURALS_VERSION_MAJOR 1
#define PLURALS_VERSION_MINOR 0
#define PLURALS_VERSION_PATCH 0

#if defined(_WIN32) && defined(PLURALS_SHARED)
#  ifdef PLURALS_BUILDING
#    define PLURALS_API __declspec(dllexport)
#  else
#    define PLURALS_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__)
#  define PLURALS_API __attribute__((visibility("default")))
#else
#  define PLURALS_API
#endif

#ifdef __cplusplus
#  define PLURALS_NOEXCEPT noexcept
extern "C" {
#else
#  define PLURALS_NOEXCEPT
#endif

/* One range entry: numbers b with start <= b <= finish, where b is n itself,
 * or n mod `modulo` when `modulo` is not 0. A non-zero `skip_teens` (the
 * unsigned byte of the flag character, 116 for "t") keeps the entry off every
 * n whose n mod 100 lies in 10..19. */
typedef struct PluralsForm {
  int32_t start;
  int32_t finish;
  int32_t modulo;
  int32_t skip_teens;
} PluralsForm;

/* A rule set. `count` (0..3) leading entries of `form` hold a range; the rest
 * are zero after reading. `zero_form` is the form of n = 0, or -1 when there
 * is no zero rule; it is ignored when it lies outside 0..count. */
typedef struct Plurals {
  PluralsForm form[3];
  uint32_t count;
  int32_t zero_form;
} Plurals;

/* Reads the configuration text `cfg` (NUL-terminated) into `*plurals`,
 * overwriting every field, and returns the number of forms, count + 1 (1..4).
 * Never fails: a segment that does not begin with a number yields no range
 * (it still counts as one of the three segments read), and a text with
 * nothing usable gives 1. A number outside the int32_t range is clamped to
 * the nearest int32_t value. Never allocates, never reads past the NUL, and
 * does not depend on the C locale. Both pointers must be valid (not null). */
PLURALS_API int PluralsReadCfg(Plurals* plurals, const char* cfg) PLURALS_NOEXCEPT;

/* Returns the form index of the count `n` under `*plurals`, always in
 * 0..count: `zero_form` for n = 0 when it lies in 0..count, else the first
 * range that takes n, else `count`. All arithmetic is unsigned 32-bit, so a
 * range whose finish is below its start (as unsigned) wraps around.
 * Constant time; only reads `*plurals`, which must not be null, and never
 * reads past its three entries, even for a hand-built `count` above 3. */
PLURALS_API int PluralsGetForm(const Plurals* plurals, uint32_t n) PLURALS_NOEXCEPT;

/* Writes the canonical rule text of `*rule` ("z=1; 1; 1 19 100") into
 * `buf`, NUL-terminated. It reads back (PluralsReadCfg) to a record that
 * selects as `*rule` does for every count. Returns the text's length, or
 * -1 when the record has more than 3 ranges or `size` is too small (68
 * bytes always suffice). */
PLURALS_API int PluralsWriteCfg(const Plurals* rule, char* buf, size_t size) PLURALS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* PLURALS_PLURALS_H */
