// The .mo format: a file's layout (magic, byte order, revision, the tables'
// places), its system-dependent strings expanded as glibc expands them,
// every string and hash slot checked where the caller asks for it; the
// opening failures' texts.
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "internal/catalog.h"

namespace plurals_catalog {
namespace {

// What glibc's get_sysdep_segment_value gives for a segment name on this
// platform: the <inttypes.h> PRI... directive, "I" for the digits flag,
// NULL for anything else (the string is then left out, as glibc does).
const char* SysdepValue(const char* name) {
  if (name[0] == 'P' && name[1] == 'R' && name[2] == 'I') {
    const char c = name[3];
    if (c == 'd' || c == 'i' || c == 'o' || c == 'u' || c == 'x' || c == 'X') {
      // Characters, not pointers: the table needs no load-time relocation
      // in a shared library. A macro's text too long for its array fails
      // to compile.
      struct Row {
        char size[8];
        char v[6][5];  // d i o u x X
      };
#define PLURALS_ROW(s, W) {s, {PRId##W, PRIi##W, PRIo##W, PRIu##W, PRIx##W, PRIX##W}}
      static const Row rows[] = {
          PLURALS_ROW("8", 8), PLURALS_ROW("16", 16), PLURALS_ROW("32", 32), PLURALS_ROW("64", 64),
          PLURALS_ROW("LEAST8", LEAST8), PLURALS_ROW("LEAST16", LEAST16), PLURALS_ROW("LEAST32", LEAST32),
          PLURALS_ROW("LEAST64", LEAST64), PLURALS_ROW("FAST8", FAST8), PLURALS_ROW("FAST16", FAST16),
          PLURALS_ROW("FAST32", FAST32), PLURALS_ROW("FAST64", FAST64), PLURALS_ROW("MAX", MAX),
          PLURALS_ROW("PTR", PTR)};
#undef PLURALS_ROW
      const int col = static_cast<int>(std::strchr("dioux", c) ? std::strchr("dioux", c) - "dioux" : 5);
      for (const Row& row : rows)
        if (std::strcmp(name + 4, row.size) == 0) return row.v[col];
    }
  }
  if (name[0] == 'I' && name[1] == '\0') return "I";
  return nullptr;
}

// Expands one system-dependent string (the struct at `at`, named by the

// A growing text in malloc'd memory.
struct Text {
  char* p;
  size_t size, room;
  bool Append(const void* bytes, size_t n) {
    if (n == 0) return true;
    if (room - size < n) {
      size_t want = room ? room : 64;
      while (want - size < n) want *= 2;
      char* grown = static_cast<char*>(std::realloc(p, want));
      if (grown == nullptr) return false;
      p = grown;
      room = want;
    }
    std::memcpy(p + size, bytes, n);
    size += n;
    return true;
  }
};

// Expands one system-dependent string (the struct at `at`, named by the
// table entry at `ref_at`) into `out`, as glibc does; false with the
// offset of the fault (always inside the file) when it is malformed
// (`*error` PLURALS_CATALOG_BAD_SYSDEP, or _NO_MEMORY); `valid` false
// when a segment has no value here (the pair is left out).
bool ExpandSysdep(const PluralsCatalog* c, uint64_t ref_at, uint64_t at, const char* const* values, uint64_t nvalues,
                  Text& out, bool& valid, uint64_t& fault, int* error) {
  *error = PLURALS_CATALOG_BAD_SYSDEP;
  const uint64_t size = c->size;
  if (at > size || size - at < 4) {
    fault = ref_at;
    return false;
  }
  uint64_t stat = c->Word(at);
  uint64_t p = at + 4;
  for (;;) {
    if (p > size || size - p < 8) {
      fault = at;
      return false;
    }
    const uint32_t segsize = c->Word(p), ref = c->Word(p + 4);
    if (stat > size || size - stat < segsize) {
      fault = p;
      return false;
    }
    if (!out.Append(c->data + stat, segsize)) {
      *error = PLURALS_CATALOG_NO_MEMORY;
      fault = 0;
      return false;
    }
    stat += segsize;
    if (out.size > size + 64 * (p - at)) {  // bounded: values are a few bytes each
      fault = p;
      return false;
    }
    if (ref == kSegmentsEnd) break;
    if (ref >= nvalues) {
      fault = p + 4;
      return false;
    }
    if (values[ref] == nullptr) {
      valid = false;
    } else if (!out.Append(values[ref], std::strlen(values[ref]))) {
      *error = PLURALS_CATALOG_NO_MEMORY;
      fault = 0;
      return false;
    }
    p += 8;
  }
  // glibc's lengths count the final NUL, which must be there.
  if (out.size == 0 || out.p[out.size - 1] != '\0') {
    fault = at;
    return false;
  }
  --out.size;
  return true;
}

template <bool kSwap>
inline uint32_t Load(const unsigned char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return kSwap ? Swap(w) : w;
}

// Whether every string of both tables (n entries each, inside the file)
// lies inside the file with its NUL, and all of them add up to no more
// than `budget` bytes. No branch on the data: a file it refuses is
// walked again by the careful loop, which says where.
template <bool kSwap>
bool StringsFit(const unsigned char* data, uint64_t size, uint32_t orig, uint32_t trans, uint64_t n,
                uint64_t budget) {
  uint64_t bad = 0, spent = 0;
  for (const uint32_t table : {orig, trans}) {
    const unsigned char* p = data + table;
    for (uint64_t i = 0; i < n; ++i, p += 8) {
      const uint64_t length = Load<kSwap>(p), end = Load<kSwap>(p + 4) + length;  // the NUL's offset
      const uint64_t outside = end >= size;
      bad |= outside | data[outside ? 0 : end];  // data[0] is the magic: never 0
      spent += length + 1;
    }
  }
  return bad == 0 && spent <= budget;
}

// Whether every slot of the hash table names an entry (1..total) or none
// (0), and one at least is free.
template <bool kSwap>
bool SlotsFit(const unsigned char* data, uint32_t offset, uint32_t slots, uint64_t total) {
  uint32_t top = 0;
  uint64_t free_slots = 0;
  const unsigned char* p = data + offset;
  for (uint32_t i = 0; i < slots; ++i, p += 4) {
    const uint32_t e = Load<kSwap>(p);
    top = e > top ? e : top;
    free_slots += e == 0;
  }
  return top <= total && free_slots != 0;
}

// Every string of both tables, as StringsFit, saying where a fault is.
int CheckTables(const PluralsCatalog* c, PluralsCatalogStatus* status) {
  // Strings may share bytes, but not so much that reading them all once
  // costs more than a few times the file: bounded time. A branch-free pass
  // first; only a file it refuses is walked again, to say where and why.
  const uint64_t size = c->size, n = c->nstrings;
  const uint64_t budget = 2 * size + 4096;
  if (c->swap ? StringsFit<true>(c->data, size, c->orig, c->trans, n, budget)
              : StringsFit<false>(c->data, size, c->orig, c->trans, n, budget))
    return 0;
  uint64_t spent = 0;
  for (uint32_t table : {c->orig, c->trans})
    for (uint64_t i = 0; i < n; ++i) {
      const uint64_t entry = uint64_t{table} + i * 8;
      const uint64_t length = c->Word(entry), offset = c->Word(entry + 4);
      if (offset > size || size - offset < length + 1) return Fail(status, PLURALS_CATALOG_STRING_OUTSIDE, entry);
      if (c->data[offset + length] != '\0') return Fail(status, PLURALS_CATALOG_NOT_TERMINATED, offset + length);
      spent += length + 1;
      if (spent > budget) return Fail(status, PLURALS_CATALOG_OVERLAPPING, entry);
    }
  return 0;
}

// Every slot of the hash table, as SlotsFit, saying where a fault is.
int CheckSlots(const PluralsCatalog* c, uint64_t total, PluralsCatalogStatus* status) {
  if (c->swap ? SlotsFit<true>(c->data, c->hash_offset, c->hash_size, total)
              : SlotsFit<false>(c->data, c->hash_offset, c->hash_size, total))
    return 0;
  bool free_slot = false;
  for (uint64_t i = 0; i < c->hash_size; ++i) {
    const uint32_t e = c->Word(c->hash_offset + i * 4);
    if (e == 0) free_slot = true;
    else if (e > total) return Fail(status, PLURALS_CATALOG_BAD_HASH_ENTRY, c->hash_offset + i * 4);
  }
  if (!free_slot) return Fail(status, PLURALS_CATALOG_HASH_FULL, 24);
  return 0;
}

// The system-dependent strings (minor revision 1 and later): checked and
// expanded for this platform. `*nsysdep` is the file's count of them.
int ReadSysdep(PluralsCatalog* c, uint64_t* nsysdep, PluralsCatalogStatus* status) {
  const uint64_t size = c->size;
  *nsysdep = 0;
  if ((c->revision & 0xffff) < 1) return 0;
  if (size < 48) return Fail(status, PLURALS_CATALOG_TRUNCATED, size);
  const uint64_t nseg = c->Word(28), segs = c->Word(32);
  const uint64_t count = c->Word(36);
  const uint64_t otab = c->Word(40), ttab = c->Word(44);
  if (segs > size || (size - segs) / 8 < nseg) return Fail(status, PLURALS_CATALOG_TABLE_OUTSIDE, 32);
  if (otab > size || (size - otab) / 4 < count) return Fail(status, PLURALS_CATALOG_TABLE_OUTSIDE, 40);
  if (ttab > size || (size - ttab) / 4 < count) return Fail(status, PLURALS_CATALOG_TABLE_OUTSIDE, 44);
  if (count > 0 && !c->hashed) return Fail(status, PLURALS_CATALOG_SYSDEP_WITHOUT_HASH, 20);
  *nsysdep = count;
  if (count == 0 && nseg == 0) return 0;
  const char** values = static_cast<const char**>(std::malloc(static_cast<size_t>(nseg ? nseg : 1) * sizeof(char*)));
  if (values == nullptr) return Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  int r = 0;
  for (uint64_t i = 0; i < nseg && r == 0; ++i) {
    const uint64_t entry = segs + i * 8;
    const uint64_t length = c->Word(entry), offset = c->Word(entry + 4);
    if (offset > size || size - offset < length || length == 0) r = Fail(status, PLURALS_CATALOG_BAD_SYSDEP, entry);
    else if (c->data[offset + length - 1] != '\0') r = Fail(status, PLURALS_CATALOG_BAD_SYSDEP, entry);
    else values[i] = SysdepValue(reinterpret_cast<const char*>(c->data) + offset);
  }
  if (r == 0 && count > 0) {
    c->sysdep = static_cast<Sysdep*>(std::calloc(static_cast<size_t>(count), sizeof(Sysdep)));
    if (c->sysdep == nullptr) r = Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  }
  uint64_t expanded = 0;
  for (uint64_t i = 0; i < count && r == 0; ++i) {
    Text original{}, translation{};
    bool valid = true;
    uint64_t fault = 0;
    int error = 0;
    if (!ExpandSysdep(c, otab + i * 4, c->Word(otab + i * 4), values, nseg, original, valid, fault, &error) ||
        !ExpandSysdep(c, ttab + i * 4, c->Word(ttab + i * 4), values, nseg, translation, valid, fault, &error)) {
      r = Fail(status, error, fault);
    } else {
      expanded += original.size + translation.size;
      if (expanded > 4 * size + 4096) r = Fail(status, PLURALS_CATALOG_OVERLAPPING, otab + i * 4);
    }
    if (r == 0 && valid) {
      // The NULs: each text ends with one (ExpandSysdep dropped the file's
      // from the count, not from the bytes).
      Sysdep& s = c->sysdep[c->nsysdep++];
      s.original = original.p;
      s.original_length = original.size;
      s.translation = translation.p;
      s.translation_length = translation.size;
    } else {
      std::free(original.p);
      std::free(translation.p);
    }
  }
  std::free(values);
  return r;
}

// As glibc: a native copy of the hash table, each usable expanded string
// put in the first free slot of its probe sequence, numbered after the
// file's.
int CopyHashTable(PluralsCatalog* c, PluralsCatalogStatus* status) {
  const uint32_t hs = c->hash_size, n = c->nstrings;
  c->hash_copy = static_cast<uint32_t*>(std::malloc(uint64_t{hs} * 4));
  if (c->hash_copy == nullptr) return Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  for (uint32_t i = 0; i < hs; ++i) c->hash_copy[i] = c->Word(c->hash_offset + uint64_t{i} * 4);
  for (uint32_t k = 0; k < c->nsysdep; ++k) {
    uint32_t h = 0;
    for (const char* p = c->sysdep[k].original; *p; ++p) h = HashStep(h, static_cast<unsigned char>(*p));
    uint32_t idx = h % hs;
    const uint32_t incr = 1 + h % (hs - 2);
    uint32_t probes = 0;
    while (c->hash_copy[idx] != 0) {
      if (++probes >= hs) return Fail(status, PLURALS_CATALOG_HASH_FULL, 24);
      idx = idx >= hs - incr ? idx - (hs - incr) : idx + incr;
    }
    c->hash_copy[idx] = 1 + n + k;
  }
  return 0;
}

// Whether the originals are sorted as strcmp orders them (glibc's binary
// search needs it), within a bounded number of bytes compared. An
// original a lookup may not read (not checked at open) counts as out of
// order. -1 when the bound is exceeded.
int Sorted(const PluralsCatalog* c) {
  const uint64_t budget = 2 * uint64_t{c->size} + 4096;
  uint64_t spent = 0;
  for (uint32_t i = 1; i < c->nstrings; ++i) {
    size_t la, lb;
    const char *a, *b;
    if (!Str(c, c->orig, i - 1, &a, &la) || !Str(c, c->orig, i, &b, &lb)) return 0;
    spent += (la < lb ? la : lb) + 1;
    if (spent > budget) return -1;
    if (a != b && std::strcmp(a, b) > 0) return 0;
  }
  return 1;
}

}  // namespace

int Fail(PluralsCatalogStatus* status, int error, uint64_t offset, int err) {
  if (status) {
    status->error = error;
    status->offset = offset;
    status->system_errno = err;
  }
  return error;
}

int CheckEverything(const PluralsCatalog* c, int part, uint64_t total, PluralsCatalogStatus* status) {
  return part == 0 ? CheckTables(c, status) : CheckSlots(c, total, status);
}

int Validate(PluralsCatalog* c, Checks checks, PluralsCatalogStatus* status) {
  const uint64_t size = c->size;
  c->checked = checks != nullptr;
  if (size < 4) return Fail(status, PLURALS_CATALOG_TRUNCATED, size);
  uint32_t magic;
  std::memcpy(&magic, c->data, 4);
  if (magic != kMagic && magic != kMagicSwapped) return Fail(status, PLURALS_CATALOG_BAD_MAGIC, 0);
  c->swap = magic == kMagicSwapped;
  if (size < 28) return Fail(status, PLURALS_CATALOG_TRUNCATED, size);
  c->revision = c->Word(4);
  if ((c->revision >> 16) > 1) return Fail(status, PLURALS_CATALOG_BAD_REVISION, 4);
  c->nstrings = c->Word(8);
  c->orig = c->Word(12);
  c->trans = c->Word(16);
  c->hash_size = c->Word(20);
  c->hash_offset = c->Word(24);
  const uint64_t n = c->nstrings;
  if (c->orig > size || (size - c->orig) / 8 < n) return Fail(status, PLURALS_CATALOG_TABLE_OUTSIDE, 12);
  if (c->trans > size || (size - c->trans) / 8 < n) return Fail(status, PLURALS_CATALOG_TABLE_OUTSIDE, 16);
  if (checks) {
    const int r = checks(c, 0, 0, status);
    if (r != 0) return r;
  }
  // glibc uses the hash table when it has more than 2 slots.
  c->hashed = c->hash_size > 2;
  if (c->hashed && (c->hash_offset > size || (size - c->hash_offset) / 4 < c->hash_size))
    return Fail(status, PLURALS_CATALOG_TABLE_OUTSIDE, 24);
  uint64_t nsysdep = 0;
  int r = ReadSysdep(c, &nsysdep, status);
  if (r != 0) return r;
  if (c->hashed) {
    if (checks && (r = checks(c, 1, n + nsysdep, status)) != 0) return r;
    c->lookup = PLURALS_CATALOG_BY_HASH;
    if (nsysdep > 0 && (r = CopyHashTable(c, status)) != 0) return r;
  } else {
    // Sorted as strcmp orders the originals? Otherwise glibc's binary
    // search would miss some of the entries; the index finds them all.
    const int sorted = Sorted(c);
    if (sorted < 0) return Fail(status, PLURALS_CATALOG_OVERLAPPING, 12);
    c->lookup = sorted ? PLURALS_CATALOG_BY_SORTED : PLURALS_CATALOG_BY_INDEX;
    if ((r = BuildIndexNow(c)) != 0) return Fail(status, r, r == PLURALS_CATALOG_OVERLAPPING ? 12 : 0);
  }

  // The header: the translation of "", found as any message is.
  const Key empty{nullptr, 0, "", 0};
  const int64_t h = Find(c, empty);
  if (h >= 0 && Str(c, c->trans, static_cast<uint32_t>(h), &c->header, &c->header_length)) {
    if (const char* cs = std::strstr(c->header, "charset=")) {
      c->charset = cs + 8;
      c->charset_length = std::strcspn(c->charset, " \t\n");
    }
  } else {
    c->header = nullptr;
    c->header_length = 0;
  }
  if (ReadPlural(c) != 0) return Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  if (status) *status = PluralsCatalogStatus{PLURALS_CATALOG_OK, 0, 0};
  return 0;
}

int CheckStrings(const PluralsCatalog* c, PluralsCatalogStatus* status) {
  int r = CheckTables(c, status);
  if (r == 0 && c->hashed) {
    uint64_t count = 0;
    if ((c->revision & 0xffff) >= 1 && c->size >= 48) count = c->Word(36);
    r = CheckSlots(c, c->nstrings + count, status);
  }
  if (r == 0 && status) *status = PluralsCatalogStatus{PLURALS_CATALOG_OK, 0, 0};
  return r;
}

}  // namespace plurals_catalog

extern "C" {

const char* PluralsCatalogErrorText(int error) PLURALS_NOEXCEPT {
  // The library's one text function holds the catalog's codes too.
  if (error == PLURALS_CATALOG_OK) return "ok";
  return error <= PLURALS_CATALOG_TRUNCATED && error >= PLURALS_CATALOG_OVERLAPPING ? PluralsErrorText(error)
                                                                                    : "unknown error";
}

}  // extern "C"
