// The catalog's record and the stages' faces to each other: the .mo
// format (format.cpp), the hashes and the index (index.cpp), opening
// (open.cpp), the header's plural rule (plural.cpp), lookups (lookup.cpp),
// what a catalog reports (info.cpp), the environment's locale
// (locale.cpp), the path search and opening a domain (path.cpp).
// Internal, not installed.
//
// Plain C underneath: malloc and free, no exceptions, no static
// constructors, nothing from the C++ library that is not a header, so that
// a C program links the runtime without the C++ runtime.
#ifndef PLURALS_CATALOG_INTERNAL_CATALOG_H
#define PLURALS_CATALOG_INTERNAL_CATALOG_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <plurals/plurals_catalog.h>

#include "known.h"

#if defined(__unix__) || defined(__APPLE__)
#  define PLURALS_CATALOG_POSIX 1
#endif

namespace plurals_catalog {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr uint32_t kSegmentsEnd = 0xffffffffu;

inline uint32_t Swap(uint32_t w) {
  return (w >> 24) | ((w >> 8) & 0xff00u) | ((w << 8) & 0xff0000u) | (w << 24);
}

// The hash function of the format (gettext's hash-string.c). glibc's
// runs in unsigned long but folds only bits 28..31 back in and keeps the
// low 32 bits, so a carry out of bit 31 is lost, in 32 bits as in 64.
// Branch-free: glibc's `if (g != 0)` is a coin toss a byte.
inline uint32_t HashStep(uint32_t h, unsigned char c) {
  const uint32_t t = h * 16 + c;
  return (t & 0x0fffffffu) ^ ((t >> 24) & 0xf0u);
}

// A system-dependent string expanded for this platform: each text
// malloc'd, NUL-terminated after its length.
struct Sysdep {
  char* original;
  size_t original_length;
  char* translation;
  size_t translation_length;
};

// How the header's plural rule selects (plural.cpp).
enum PluralKind : uint8_t {
  kPluralKnown,       // a known real header's table (`table`)
  kPluralNotOne,      // "n != 1", glibc's fallback
  kPluralZero,        // form 0 for every count (nplurals=0)
  kPluralExpression   // the expression itself (`expression`)
};

// The lookup index (index.cpp).
struct Index;

// What PluralsCatalogGetInfo reports beyond the record: the header read
// by the library's full header reader, on the first call.
struct Details {
  std::atomic<int> state;  // 0 not read, 1 being read, 2 read
  PluralsHeader plural;
  PluralsGettext rule;
};

}  // namespace plurals_catalog

struct PluralsCatalog {
  const unsigned char* data;
  size_t size;
  // Who owns `data`: nobody (caller's memory), a mapping, or `copy`.
  void* mapping;
  size_t mapping_size;
  unsigned char* copy;

  bool swap;
  bool checked;  // every string and hash slot checked at open (PluralsCatalogOpenMemory)
  bool hashed;   // lookups go by the file's hash table (more than 2 slots, as glibc)
  uint32_t revision;
  uint32_t nstrings;
  uint32_t orig, trans;
  uint32_t hash_size, hash_offset;
  // With system-dependent strings, glibc's in-memory table: the file's
  // table, native order, with the expanded strings added.
  uint32_t* hash_copy;
  plurals_catalog::Sysdep* sysdep;
  uint32_t nsysdep;
  int lookup;  // PLURALS_CATALOG_BY_...

  // The index, built once by the first lookup that needs it (a miss, or
  // one after the first few lookups: see index.cpp) and never changed;
  // until then the file's own table serves.
  mutable std::atomic<plurals_catalog::Index*> index;
  mutable std::atomic<int> index_state;          // kIndex... in index.cpp
  mutable std::atomic<uint32_t> format_lookups;  // found through the file's table before the index

  const char* header;
  size_t header_length;
  const char* charset;
  size_t charset_length;
  uint8_t plural_kind;  // plurals_catalog::PluralKind
  uint32_t nplurals;    // what selection keeps forms below
  // A known header's table, selected as the engine selects a table; for
  // any other rule its words send every count to FormOther.
  plurals_internal::Table table;
  // kPluralExpression: compiled, never proven; allocated only then (the
  // rules of real catalogs are known: most catalogs never need its 2 KB).
  PluralsGettext* expression;
  // Cold, last, and left unwritten at open (all but details.state): filled
  // by PluralsCatalogGetInfo before it reads them.
  mutable plurals_catalog::Details details;

  uint32_t Word(uint64_t at) const {
    uint32_t w;
    std::memcpy(&w, data + at, 4);
    return swap ? plurals_catalog::Swap(w) : w;
  }
  uint32_t Total() const { return nstrings + nsysdep; }
};

namespace plurals_catalog {

// A lookup key: an optional context, EOT, then the msgid; compared as
// strcmp compares the key's text with a stored original.
struct Key {
  const char* context;
  size_t context_length;
  const char* id;
  size_t id_length;
  size_t Length() const { return context ? context_length + 1 + id_length : id_length; }
};

// Entry i of the originals or translations (i < Total()): sets *s and
// *length and returns true when it lies inside the file with its NUL
// (always, in a catalog checked at open); false for a string a lookup
// must not return, or compare with.
inline bool Str(const PluralsCatalog* c, uint32_t table, uint32_t i, const char** s, size_t* length) {
  if (i >= c->nstrings) {
    const Sysdep& d = c->sysdep[i - c->nstrings];
    *s = table == c->orig ? d.original : d.translation;
    *length = table == c->orig ? d.original_length : d.translation_length;
    return true;
  }
  const uint64_t at = uint64_t{table} + uint64_t{i} * 8;
  const uint64_t n = c->Word(at), offset = c->Word(at + 4);
  if (offset > c->size || c->size - offset <= n || c->data[offset + n] != '\0') return false;
  *s = reinterpret_cast<const char*>(c->data) + offset;
  *length = static_cast<size_t>(n);
  return true;
}

// The length the table gives entry i (i < Total()), its string unread:
// what a search compares first, as glibc's does, so that a key is not
// compared with (and the page of) a shorter string.
inline uint64_t StrLength(const PluralsCatalog* c, uint32_t table, uint32_t i) {
  if (i >= c->nstrings) {
    const Sysdep& d = c->sysdep[i - c->nstrings];
    return table == c->orig ? d.original_length : d.translation_length;
  }
  return c->Word(uint64_t{table} + uint64_t{i} * 8);
}

// The same for an entry known to lie inside the file: one Find returned.
inline void StrFound(const PluralsCatalog* c, uint32_t table, uint32_t i, const char** s, size_t* length) {
  if (i >= c->nstrings) {
    Str(c, table, i, s, length);
    return;
  }
  const uint64_t at = uint64_t{table} + uint64_t{i} * 8;
  *length = c->Word(at);
  *s = reinterpret_cast<const char*>(c->data) + c->Word(at + 4);
}

// Records a failed open in *status (when given); returns `error`.
int Fail(PluralsCatalogStatus* status, int error, uint64_t offset, int err = 0);

// The checks of every string (`part` 0) and of every hash slot against
// `total` entries (`part` 1): 0 or a PLURALS_CATALOG_... code. Reached
// through a pointer, so that a program that opens only files does not
// link them.
int CheckEverything(const PluralsCatalog* c, int part, uint64_t total, PluralsCatalogStatus* status);
using Checks = int (*)(const PluralsCatalog* c, int part, uint64_t total, PluralsCatalogStatus* status);

// format.cpp: reads the file's layout (magic, revision, the tables'
// places, the system-dependent strings) and, with `checks`, every string
// and hash slot; builds the index where the file has no hash table, finds
// the header and reads its rule. 0 or a PLURALS_CATALOG_... code (also in
// *status).
int Validate(PluralsCatalog* c, Checks checks, PluralsCatalogStatus* status);
// Every string and hash slot, as Validate checks them (for a catalog
// opened unchecked; the fuzz target holds the two to agree).
int CheckStrings(const PluralsCatalog* c, PluralsCatalogStatus* status);

// open.cpp: opens bytes in memory, checking every string now (`check`,
// PluralsCatalogOpenMemory) or as lookups read them (as a file is).
int OpenBytes(PluralsCatalog** out, const void* bytes, size_t size, bool check, PluralsCatalogStatus* status);

// index.cpp: the entry for the key, or -1; an entry whose original and
// translation both lie inside the file (one that does not is a miss).
int64_t Find(const PluralsCatalog* c, const Key& k);
// Builds the index now (a catalog without a hash table needs it for its
// lookups). 0, or PLURALS_CATALOG_NO_MEMORY, or _OVERLAPPING when the
// originals of a catalog not checked at open share bytes far beyond its
// size.
int BuildIndexNow(PluralsCatalog* c);
void FreeIndex(PluralsCatalog* c);
// For tests: whether the index is built, and the probe steps its build took.
bool IndexBuilt(const PluralsCatalog* c);
uint64_t IndexSteps(const PluralsCatalog* c);

// plural.cpp: reads the header's plural rule into the record. 0, or
// PLURALS_CATALOG_NO_MEMORY.
int ReadPlural(PluralsCatalog* c);
// The form of count n: a known header's table here, the others there.
int FormOther(const PluralsCatalog* c, uint64_t n);
inline int FormOf(const PluralsCatalog* c, uint64_t n) {
  // The engine's one selection by a table: the compiled selector's paths.
  return plurals_internal::TableForm(c->table, n, [c](uint64_t m) { return FormOther(c, m); });
}

}  // namespace plurals_catalog

#endif  // PLURALS_CATALOG_INTERNAL_CATALOG_H
