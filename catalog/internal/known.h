// The selectors of the plural rules real catalogs carry, computed when the
// library is built (generated/known_headers.cpp, written by
// tools/catalog-gen from data/catalog-plural-forms.tsv), so that opening a
// catalog needs neither the proof nor the table builder: a header whose
// expression has the tokens of a known one, with its nplurals, selects by
// the known 200-byte table. Internal, not installed.
#ifndef PLURALS_CATALOG_INTERNAL_KNOWN_H
#define PLURALS_CATALOG_INTERNAL_KNOWN_H

#include <cstddef>
#include <cstdint>

namespace plurals_catalog {

// A form table proven exact for every 64-bit count: the form of each n
// below 100, then at 100 + n % 100 of every n >= 100; where `active`, the
// counts n >= from with n % modulus == residue take `except_form`, tested
// without a division: (n - residue) * inverse rotated right by `shift` is
// at most `limit` exactly when the modulus divides n - residue.
struct FormTable {
  uint64_t from, residue, inverse, limit;
  uint8_t form[200];
  uint8_t active, shift, except_form;
};

// A known rule's table as generated: its 200 forms as runs (form, length)
// at kKnownRuns + runs, and its exception.
struct KnownSelector {
  uint64_t from, residue, inverse, limit;
  uint16_t runs;
  uint8_t run_count;
  uint8_t active, shift, except_form;
};

// A known header: its nplurals and its expression's canonical text
// (canonical.h), at kKnownText + text.
struct KnownHeader {
  uint16_t text;
  uint8_t length;
  uint8_t nplurals;
  uint8_t selector;  // into kKnownSelectors
};

// Hidden: defined in the library itself, so that code reaches them
// PC-relative and not through the GOT (whose entries a shared library
// relocates at load time).
#if defined(__GNUC__)
#pragma GCC visibility push(hidden)
#endif
extern const KnownSelector kKnownSelectors[];
extern const uint8_t kKnownRuns[];
extern const KnownHeader kKnownHeaders[];  // by nplurals, then text (memcmp, then length)
extern const std::size_t kKnownHeaderCount;
extern const char kKnownText[];
#if defined(__GNUC__)
#pragma GCC visibility pop
#endif

// Fills *out with the known table for this nplurals and canonical text;
// false when there is none.
bool FindKnown(uint32_t nplurals, const char* canonical, std::size_t length, FormTable* out);

inline int TableForm(const FormTable& t, uint64_t n) {
  // 32-bit arithmetic where the count fits: n % 100 is then a multiply.
  uint32_t form;
  if (n <= 0xFFFFFFFFu) {
    const uint32_t m = static_cast<uint32_t>(n);
    form = t.form[m < 100 ? m : 100 + m % 100];
  } else {
    form = t.form[100 + n % 100];
  }
  if (!t.active) return static_cast<int>(form);
  const uint64_t x = (n - t.residue) * t.inverse;
  const unsigned r = t.shift & 63u;
  const uint64_t rotated = (x >> r) | (x << ((64 - r) & 63u));
  return ((n >= t.from) & (rotated <= t.limit)) != 0 ? t.except_form : static_cast<int>(form);
}

}  // namespace plurals_catalog

#endif  // PLURALS_CATALOG_INTERNAL_KNOWN_H
