// The header's plural rule, read for selection without the proof: the
// fields found as glibc finds them (and as the library's header reader,
// PluralsReadHeader, finds them), then a known real rule's table
// (generated/known_headers.cpp), or else the expression's own compiled
// program, exact for every count and never trapping. Selection gives what
// PluralsReadHeader's record gives for every header and count; what the
// proof adds (whether a table or a rule serves, the reading's details) is
// PluralsCatalogGetInfo's, which a program that only looks up never links.
#include <cstdlib>
#include <cstring>

#include "internal/canonical.h"
#include "internal/catalog.h"
#include "internal/code.h"
#include "internal/run.h"
#include "internal/table.h"

namespace plurals_catalog {
namespace {

// The header as glibc sees it: the bytes before the first NUL, at most
// `length` of them.
size_t Extent(const char* header, size_t length) {
  const void* nul = std::memchr(header, '\0', length);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - header) : length;
}

constexpr size_t kNone = static_cast<size_t>(-1);

// Where the first "nplurals=" and the first "plural=" start within `size`
// bytes (kNone for one not there), as strstr finds each: every "=" is
// looked at once, and a header holds few of them.
void FindFieldWords(const char* text, size_t size, size_t* nplurals_at, size_t* plural_at) {
  *nplurals_at = *plural_at = kNone;
  for (const char* q = text; q < text + size; ++q) {
    q = static_cast<const char*>(std::memchr(q, '=', static_cast<size_t>(text + size - q)));
    if (q == nullptr) return;
    const size_t at = static_cast<size_t>(q - text);
    if (*nplurals_at == kNone && at >= 8 && std::memcmp(q - 8, "nplurals", 8) == 0) *nplurals_at = at - 8;
    if (*plural_at == kNone && at >= 6 && std::memcmp(q - 6, "plural", 6) == 0) *plural_at = at - 6;
    if (*nplurals_at != kNone && *plural_at != kNone) return;
  }
}

// glibc's isspace() in the C locale, which a catalog's header is read in.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The header's expression compiled and run at each selection: out of
// line, as its parser's buffers are large and most catalogs (a known
// rule) never need them, nor the stack pages they would take.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int ReadExpression(PluralsCatalog* c, size_t plural_at, size_t plural_length, uint32_t forms, bool zero) {
  const char* header = c->header;
  // Read in place, a number beyond 64 bits wrapped as glibc's lexer reads it.
  PluralsGettext* e = static_cast<PluralsGettext*>(std::calloc(1, sizeof(PluralsGettext)));
  if (e == nullptr) return PLURALS_CATALOG_NO_MEMORY;
  plurals_internal::Parser p;
  const int root = plurals_internal::Parse(p, header, plural_at, plural_at + plural_length, true);
  size_t error_at = 0;
  const int error = plurals_internal::Compile(*e, p, root, plural_at, &error_at);
  // A division by a constant zero is served: form 0 wherever the
  // evaluation reaches it (GNU libintl's answer; glibc traps).
  if (error != 0 && error != PLURALS_GETTEXT_DIVISION_BY_ZERO) {
    std::free(e);
    return 0;
  }
  c->nplurals = forms;
  e->nplurals = forms;
  c->plural_kind = zero ? kPluralZero : kPluralExpression;
  if (c->plural_kind == kPluralExpression) c->expression = e;
  else std::free(e);
  return 0;
}

}  // namespace

bool FindKnown(uint32_t nplurals, const char* canonical, size_t length, plurals_internal::Table* out) {
  size_t bottom = 0, top = kKnownHeaderCount;
  while (bottom < top) {
    const size_t mid = (bottom + top) / 2;
    const KnownHeader& h = kKnownHeaders[mid];
    int c = static_cast<int>(h.nplurals) - static_cast<int>(nplurals);
    if (c == 0) {
      const size_t common = h.length < length ? h.length : length;
      c = std::memcmp(kKnownText + h.text, canonical, common);
      if (c == 0) c = h.length < length ? -1 : h.length > length ? 1 : 0;
    }
    if (c < 0) {
      bottom = mid + 1;
    } else if (c > 0) {
      top = mid;
    } else {
      const KnownSelector& s = kKnownSelectors[h.selector];
      size_t at = 0;
      for (uint32_t r = 0; r < s.run_count; ++r) {
        const uint8_t form = kKnownRuns[s.runs + 2 * r], run = kKnownRuns[s.runs + 2 * r + 1];
        const uint32_t take = run < 200 - at ? run : static_cast<uint32_t>(200 - at);
        std::memset(out->table + at, form, take);
        at += take;
      }
      if (at != 200) return false;  // generated whole; never short
      if (s.active)
        plurals_internal::MakeException(*out, s.from, s.modulus, s.except_form);
      else
        plurals_internal::ClearException(*out);
      return plurals_internal::Seal(*out);
    }
  }
  return false;
}

int ReadPlural(PluralsCatalog* c) {
  // glibc's fallback, unless the header says otherwise.
  c->plural_kind = kPluralNotOne;
  c->nplurals = 2;
  // No table: every count goes to FormOther.
  c->table.plain_below = c->table.mini_below = c->table.excepted_below = 0;
  if (c->header == nullptr) return 0;
  const char* header = c->header;
  const size_t size = Extent(header, c->header_length);
  size_t nplurals_at, plural;
  FindFieldWords(header, size, &nplurals_at, &plural);
  if (nplurals_at == kNone || plural == kNone) return 0;
  const size_t plural_at = plural + 7;
  size_t end = plural_at;
  while (end < size && header[end] != ';' && header[end] != '\n') ++end;
  const size_t plural_length = end - plural_at;
  // The number, as glibc's strtoul reads it.
  size_t at = nplurals_at + 9;
  while (at < size && IsSpace(header[at])) ++at;
  if (!(at < size && header[at] >= '0' && header[at] <= '9')) return 0;
  uint64_t nplurals = 0;
  for (; at < size && header[at] >= '0' && header[at] <= '9'; ++at) {
    const uint64_t digit = static_cast<uint64_t>(header[at] - '0');
    nplurals = nplurals > (UINT64_MAX - digit) / 10 ? UINT64_MAX : nplurals * 10 + digit;
  }
  if (plural_length > PLURALS_HEADER_MAX_EXPRESSION) return 0;
  // The forms selection keeps: nplurals within the bound, the bound above it
  // (each count its value below it, else form 0), 1 for nplurals=0.
  const uint32_t forms = nplurals == 0                           ? 1
                         : nplurals > PLURALS_GETTEXT_MAX_FORMS ? PLURALS_GETTEXT_MAX_FORMS
                                                                : static_cast<uint32_t>(nplurals);
  if (nplurals >= 1 && nplurals <= PLURALS_GETTEXT_MAX_FORMS) {
    char canonical[kCanonicalMax];
    const size_t length = Canonical(header + plural_at, plural_length, canonical);
    if (length != 0) {
      if (FindKnown(forms, canonical, length, &c->table)) {
        c->plural_kind = kPluralKnown;
        c->nplurals = forms;
        return 0;
      }
    }
  }
  return ReadExpression(c, plural_at, plural_length, forms, nplurals == 0);
}

int FormOther(const PluralsCatalog* c, uint64_t n) {
  if (c->plural_kind == kPluralKnown) return plurals_internal::WideForm(c->table, n);
  if (c->plural_kind == kPluralNotOne) return n != 1;
  if (c->plural_kind == kPluralZero) return 0;
  const uint64_t v = plurals_internal::Run(*c->expression, n, nullptr);
  return v < c->nplurals ? static_cast<int>(v) : 0;
}

}  // namespace plurals_catalog
