// The catalog's record and the stages' faces to each other: the .mo
// format (format.cpp), the hashes and the index (index.cpp), opening
// (open.cpp), lookups (lookup.cpp), the environment's locale (locale.cpp),
// the path search and opening a domain (path.cpp). Internal, not installed.
#ifndef PLURALS_CATALOG_INTERNAL_CATALOG_H
#define PLURALS_CATALOG_INTERNAL_CATALOG_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <plurals/plurals_catalog.h>
#include <plurals/plurals_compiled.h>
#include <plurals/plurals_header.h>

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

struct Sysdep {
  std::string original;     // expanded, with its NUL at `original.size()`
  std::string translation;  // expanded
};

}  // namespace plurals_catalog

struct PluralsCatalog {
  const unsigned char* data = nullptr;
  size_t size = 0;
  // Who owns `data`: nobody (caller's memory), a mapping, or `copy`.
  void* mapping = nullptr;
  size_t mapping_size = 0;
  std::vector<unsigned char> copy;

  bool swap = false;
  uint32_t revision = 0;
  uint32_t nstrings = 0;
  uint32_t orig = 0, trans = 0;
  uint32_t hash_size = 0, hash_offset = 0;
  // With system-dependent strings, glibc's in-memory table: the file's
  // table, native order, with the expanded strings added.
  std::vector<uint32_t> hash_copy;
  std::vector<plurals_catalog::Sysdep> sysdep;
  // The lookup index: a slot is entry + 1 in its low bits, bits of the
  // hash above them, by linear probing; it holds the entries glibc's
  // lookup finds.
  std::vector<uint32_t> slots;
  uint64_t slot_mask = 0;
  uint32_t entry_mask = 0;  // of a slot, the bits of entry + 1; the others check the hash
  bool full_hash = false;  // the index hashes every byte of a key
  int lookup = PLURALS_CATALOG_BY_SORTED;

  const char* header = nullptr;
  size_t header_length = 0;
  const char* charset = nullptr;
  size_t charset_length = 0;
  PluralsHeader plural{};
  int compiled_kind = -1;  // PluralsCompileGettext's result
  PluralsCompiled compiled;
  PluralsGettext rule;

  uint32_t Word(uint64_t at) const {
    uint32_t w;
    std::memcpy(&w, data + at, 4);
    return swap ? plurals_catalog::Swap(w) : w;
  }
  // Entry i of the originals or translations (i < nstrings + sysdep).
  const char* Str(uint32_t table, uint32_t i, size_t* length) const {
    if (i >= nstrings) {
      const std::string& s =table == orig ? sysdep[i - nstrings].original : sysdep[i - nstrings].translation;
      *length = s.size();
      return s.data();
    }
    *length = Word(uint64_t{table} + uint64_t{i} * 8);
    return reinterpret_cast<const char*>(data) + Word(uint64_t{table} + uint64_t{i} * 8 + 4);
  }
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

// Records a failed open in *status (when given); returns `error`.
int Fail(PluralsCatalogStatus* status, int error, uint64_t offset, int err = 0);

// format.cpp: validates the whole file, expands its system-dependent
// strings, builds the index and reads the header. 0 or a
// PLURALS_CATALOG_... code (also in *status).
int Validate(PluralsCatalog* c, PluralsCatalogStatus* status);

// index.cpp: the format's hash of a key (gettext's hash-string.c).
uint32_t HashKey(const Key& k);
// The entry for the key, or -1, through the index.
int64_t Find(const PluralsCatalog* c, const Key& k);
// Builds the index of the entries glibc's lookup finds (see index.cpp).
void BuildIndex(PluralsCatalog* c, bool hashed);

// lookup.cpp: the form of count n under the catalog's plural rule.
int FormOf(const PluralsCatalog* c, uint64_t n);

}  // namespace plurals_catalog

#endif  // PLURALS_CATALOG_INTERNAL_CATALOG_H
