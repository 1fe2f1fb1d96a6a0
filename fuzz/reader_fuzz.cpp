// Differential fuzz target for the reader: every text is read by the engine
// and by std::sscanf on the same two patterns (in the C locale, where the two
// must agree), and the two rule sets must select alike.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <plurals/plurals.h>

#include "fuzz_input.h"

#include "oracles/reference_selection.h"
#include "oracles/sscanf_reader.h"

namespace {

void Fail(const char* what, const char* text) {
  std::fprintf(stderr, "reader mismatch (%s) on text \"%s\"\n", what, text);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t len = 0;
  const std::unique_ptr<char[]> text = ExactText(data, size, len);

  Plurals ours, theirs;
  std::memset(&ours, 0xa5, sizeof ours);
  const int forms = PluralsReadCfg(&ours, text.get());
  const int oracle = SscanfReadCfg(&theirs, text.get());
  if (forms < 1 || forms > 4 || forms != static_cast<int>(ours.count) + 1) Fail("result", text.get());
  if (forms != oracle || ours.count != theirs.count) Fail("count", text.get());
  if (HasHugeNumber(text.get())) return 0;
  if (std::memcmp(&ours, &theirs, sizeof ours) != 0) Fail("fields", text.get());

  uint32_t derived = 0;
  std::memcpy(&derived, data, size < 4 ? size : 4);
  const uint32_t numbers[] = {0, 1, 2, 4, 5, 10, 11, 12, 14, 19, 20, 21, 22, 100, 101, 111, 112,
                              1000, 2147483647u, 2147483648u, 4294967295u, derived, derived % 1000,
                              static_cast<uint32_t>(len)};
  for (uint32_t n : numbers)
    if (PluralsGetForm(&ours, n) != ReferenceGetForm(theirs, n)) Fail("selection", text.get());
  return 0;
}
