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

#include "internal/table_form.h"

namespace plurals_catalog {

// A known rule's table as generated: its 200 forms as runs (form, length)
// at kKnownRuns + runs, and its exception (where `active`: the counts
// n >= from with n = from (mod modulus) take except_form).
struct KnownSelector {
  uint64_t from, modulus;
  uint16_t runs;
  uint8_t run_count;
  uint8_t active, except_form;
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

// Fills *out with the known table for this nplurals and canonical text,
// in the engine's one table layout, ready for its one selection
// (plurals_internal::TableForm); false when there is none.
bool FindKnown(uint32_t nplurals, const char* canonical, std::size_t length, plurals_internal::Table* out);

}  // namespace plurals_catalog

#endif  // PLURALS_CATALOG_INTERNAL_KNOWN_H
