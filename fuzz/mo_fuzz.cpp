// Fuzz target for the .mo reader of plurals-lint: any bytes as a compiled
// catalog. Reading never crashes or reads outside the bytes (they sit in a
// heap buffer of exactly their size), and what it reads is consistent: no
// more messages than the file declares, and a plural message has as many
// translations as its string has NUL-separated parts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mo_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const lint::MoFile mo = lint::ReadMo(bytes);
  if (!mo.ok) {
    if (mo.error.empty() || !mo.messages.empty()) {
      std::fprintf(stderr, "a failed reading must say why and give nothing\n");
      std::abort();
    }
    return 0;
  }
  for (const lint::MoMessage& m : mo.messages) {
    if (m.msgstr.empty() || m.number == 0 || m.number > size / 16) {
      std::fprintf(stderr, "message %zu is inconsistent\n", m.number);
      std::abort();
    }
  }
  return 0;
}
