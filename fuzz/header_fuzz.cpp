// Fuzz target for the catalog-header reader: any bytes, NULs included, read
// as a header entry of exactly their length (in a heap buffer of that size,
// so a read past `length` is a heap overflow). Reading never crashes; the
// status agrees with what the bytes hold: no "plural=" nor "nplurals="
// before the first NUL for an absent rule, glibc's n != 1 wherever glibc
// falls back, offsets inside the header; a read rule selects as the same
// expression read alone does; a header field lies inside the header.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>

namespace {

void Fail(const char* what, const std::string& header) {
  std::fprintf(stderr, "header reader: %s on \"", what);
  for (unsigned char c : header) std::fprintf(stderr, c >= 32 && c < 127 && c != '"' ? "%c" : "\\x%02x", c);
  std::fprintf(stderr, "\"\n");
  std::abort();
}

bool Holds(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<char[]> bytes(new char[size ? size : 1]);
  std::memcpy(bytes.get(), data, size);
  const char* header = bytes.get();
  // What glibc sees: the bytes before the first NUL.
  const std::string seen(header, strnlen(header, size));

  PluralsGettext g;
  PluralsHeader info;
  const int forms = PluralsReadHeader(&g, header, size, &info);
  if (forms < 1 || forms > PLURALS_GETTEXT_MAX_FORMS || static_cast<uint32_t>(forms) != g.nplurals)
    Fail("nplurals out of range", seen);
  if (info.status < PLURALS_HEADER_READ || info.status > PLURALS_HEADER_BEYOND) Fail("unknown status", seen);
  if (info.at > seen.size()) Fail("offset past the header", seen);
  const bool plural = Holds(seen, "plural="), nplurals = Holds(seen, "nplurals=");
  if ((info.status == PLURALS_HEADER_ABSENT) != (!plural && !nplurals && info.field_at == PLURALS_HEADER_NONE))
    Fail("absent, or not, against the bytes", seen);
  if (info.status == PLURALS_HEADER_READ && !(plural && nplurals)) Fail("read without both fields", seen);
  if ((info.plural_at != PLURALS_HEADER_NONE) != plural) Fail("plural= found otherwise", seen);
  if (info.plural_at != PLURALS_HEADER_NONE && info.plural_at + info.plural_length > seen.size())
    Fail("expression past the header", seen);
  const uint32_t counts[] = {0, 1, 2, 3, 5, 11, 21, 22, 101, 111, 1000000, 4294967295u};
  if (info.status == PLURALS_HEADER_ABSENT || info.status == PLURALS_HEADER_FALLBACK) {
    for (uint32_t n : counts)
      if (PluralsGettextForm(&g, n) != (n != 1 ? 1 : 0)) Fail("fallback is not n != 1", seen);
  }
  // A rule read with nplurals in bounds selects as its expression read
  // alone (when that reads: it refuses literals glibc wraps).
  if (info.status == PLURALS_HEADER_READ && info.nplurals >= 1) {
    const std::string alone = "nplurals=" + std::to_string(info.nplurals) +
                              "; plural=" + seen.substr(info.plural_at, info.plural_length);
    static PluralsGettext other;
    if (PluralsReadGettext(&other, alone.c_str(), nullptr) > 0)
      for (uint32_t n : counts)
        if (PluralsGettextForm(&g, n) != PluralsGettextForm(&other, n)) Fail("read otherwise than alone", seen);
  }
  // Header fields: inside the header, never past a NUL.
  for (const char* name : {"Plural-Forms", "Language", "Content-Type", "X"}) {
    size_t length = 0;
    const char* v = PluralsHeaderField(header, size, name, &length);
    if (v && (v < header || v + length > header + seen.size())) Fail("field outside the header", seen);
  }
  return 0;
}
