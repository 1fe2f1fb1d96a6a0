// Fuzz target for selection on any record, including ones the reader never
// makes: any count 0..3, any zero form, reversed and negative ranges, any
// modulo and flag. The engine must agree with the plain reference and always
// return a form in 0..count; so must the compiled selector built for the
// record, whether its table is exact or it falls back to the record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <plurals/plurals.h>
#include <plurals/plurals_compiled.h>

#include "oracles/reference_selection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Layout: 1 byte count, 4 zero_form, 3 x 16 bytes of entries, then n's.
  constexpr size_t kHead = 1 + 4 + 3 * 16;
  if (size < kHead) return 0;
  Plurals p;
  p.count = data[0] % 4;
  std::memcpy(&p.zero_form, data + 1, 4);
  std::memcpy(p.form, data + 5, sizeof p.form);
  // Small numbers matter most: bias some fields toward the interesting ones.
  for (PluralsForm& f : p.form) {
    if ((f.modulo & 0x300) == 0) f.modulo &= 0x7f;
    if ((f.start & 0x300) == 0) f.start &= 0x7f;
    if ((f.finish & 0x300) == 0) f.finish &= 0x7f;
  }
  if ((p.zero_form & 0x300) == 0) p.zero_form &= 0x7;

  uint32_t numbers[64] = {0, 1, 2, 5, 11, 12, 21, 22, 100, 101, 111, 112, 4294967295u};
  size_t k = 13;
  for (size_t at = kHead; at + 4 <= size && k < 64; at += 4) std::memcpy(&numbers[k++], data + at, 4);
  for (size_t i = 0; i < k; ++i) {
    const int got = PluralsGetForm(&p, numbers[i]);
    const int want = ReferenceGetForm(p, numbers[i]);
    if (got != want || got < 0 || static_cast<uint32_t>(got) > p.count) {
      std::fprintf(stderr, "selection mismatch for n = %u: got %d, want %d\n", numbers[i], got, want);
      std::abort();
    }
  }
  // The compiled selector: the table when building says it is exact, the
  // record otherwise; either way what the record gives.
  PluralsCompiled c;
  const int exact = PluralsCompile(&c, &p);
  for (size_t i = 0; i < k; ++i) {
    const int got = PluralsCompiledForm(&c, numbers[i]);
    if (got != ReferenceGetForm(p, numbers[i])) {
      std::fprintf(stderr, "compiled selector (%s) mismatch for n = %u: got %d, want %d\n",
                   exact ? "table" : "record", numbers[i], got, ReferenceGetForm(p, numbers[i]));
      std::abort();
    }
  }
  return 0;
}
