// The catalog runtime: .mo files validated once, then looked up as glibc's
// libintl looks them up, without allocating, locking or global state.
#include <plurals/plurals_catalog.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <plurals/plurals_compiled.h>
#include <plurals/plurals_header.h>

#if defined(__unix__) || defined(__APPLE__)
#  define PLURALS_CATALOG_POSIX 1
#  include <fcntl.h>
#  include <sys/mman.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr uint32_t kSegmentsEnd = 0xffffffffu;

uint32_t Swap(uint32_t w) {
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

// The hash of the lookup index: 32 bytes a step in four independent
// lanes (the format's hash is a dependent chain of four operations a byte,
// as long as glibc's whole lookup on a long msgid). Little-endian words on
// every machine, so that a key hashed in pieces hashes as it does whole.
class FastHash {
 public:
  void Feed(const char* p, size_t n) {
    total_ += n;
    if (fill_ != 0) {
      const size_t m = n < 32 - fill_ ? n : 32 - fill_;
      std::memcpy(buf_ + fill_, p, m);
      fill_ += m;
      p += m;
      n -= m;
      if (fill_ < 32) return;
      Block(buf_);
      fill_ = 0;
    }
    for (; n >= 32; p += 32, n -= 32) Block(p);
    std::memcpy(buf_, p, n);
    fill_ = n;
  }
  uint64_t Done() {
    if (fill_ != 0) {
      std::memset(buf_ + fill_, 0, 32 - fill_);
      Block(buf_);
    }
    uint64_t h = lane_[0] ^ ((lane_[1] << 17) | (lane_[1] >> 47)) ^ ((lane_[2] << 31) | (lane_[2] >> 33)) ^
                 ((lane_[3] << 47) | (lane_[3] >> 17)) ^ total_;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
  }

 private:
  void Block(const char* p) {
    for (int i = 0; i < 4; ++i) {
      uint64_t w;
      std::memcpy(&w, p + 8 * i, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
      w = __builtin_bswap64(w);
#endif
      lane_[i] = (((lane_[i] << 5) | (lane_[i] >> 59)) ^ w) * 0x9e3779b97f4a7c15ull;
    }
  }
  uint64_t lane_[4] = {0, 1, 2, 3};
  uint64_t total_ = 0;
  size_t fill_ = 0;
  char buf_[32];
};

struct Sysdep {
  std::string original;     // expanded, with its NUL at `original.size()`
  std::string translation;  // expanded
};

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

}  // namespace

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
  std::vector<Sysdep> sysdep;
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
    return swap ? Swap(w) : w;
  }
  // Entry i of the originals or translations (i < nstrings + sysdep).
  const char* Str(uint32_t table, uint32_t i, size_t* length) const {
    if (i >= nstrings) {
      const std::string& s = table == orig ? sysdep[i - nstrings].original : sysdep[i - nstrings].translation;
      *length = s.size();
      return s.data();
    }
    *length = Word(uint64_t{table} + uint64_t{i} * 8);
    return reinterpret_cast<const char*>(data) + Word(uint64_t{table} + uint64_t{i} * 8 + 4);
  }
};

namespace {

// A lookup key: an optional context, EOT, then the msgid; compared as
// strcmp compares the key's text with a stored original.
struct Key {
  const char* context;
  size_t context_length;
  const char* id;
  size_t id_length;
  size_t Length() const { return context ? context_length + 1 + id_length : id_length; }
};

uint32_t HashKey(const Key& k) {
  uint32_t h = 0;
  if (k.context) {
    for (size_t i = 0; i < k.context_length; ++i) h = HashStep(h, static_cast<unsigned char>(k.context[i]));
    h = HashStep(h, 4);
  }
  for (size_t i = 0; i < k.id_length; ++i) h = HashStep(h, static_cast<unsigned char>(k.id[i]));
  return h;
}

// The key's bytes [from, from + n) (context, EOT, msgid as one text) into
// `out`.
void CopyKey(const Key& k, size_t from, size_t n, unsigned char* out) {
  if (!k.context) {
    std::memcpy(out, k.id + from, n);
    return;
  }
  for (; n != 0; --n, ++from, ++out)
    *out = static_cast<unsigned char>(from < k.context_length    ? k.context[from]
                                      : from == k.context_length ? '\4'
                                                                 : k.id[from - k.context_length - 1]);
}

inline uint64_t Load64(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  w = __builtin_bswap64(w);
#endif
  return w;
}

// The hash of the lookup index: the key's length and six words of it
// (little-endian): at 0, 8, the middle and the end, overlapping in a short
// key, which is whole from 16 bytes down; a key under 16 bytes is two
// zero-padded words. Hashing every byte of every original would be most
// of what opening costs. Keys alike in all of these share a chain;
// BuildIndex notices a file made of such keys and takes FullHash instead.
uint64_t SampleHash(const Key& k) {
  const size_t length = k.Length();
  uint64_t w[6] = {};
  if (length < 16) {
    char b[16] = {};
    CopyKey(k, 0, length, reinterpret_cast<unsigned char*>(b));
    w[0] = Load64(b);
    w[1] = Load64(b + 8);
  } else {
    const size_t at[6] = {0, 8, length / 2 - 8, length / 2, length - 16, length - 8};
    if (!k.context) {
      for (int i = 0; i < 6; ++i) w[i] = Load64(k.id + at[i]);
    } else {
      for (int i = 0; i < 6; ++i) {
        char b[8];
        CopyKey(k, at[i], 8, reinterpret_cast<unsigned char*>(b));
        w[i] = Load64(b);
      }
    }
  }
  uint64_t x = 0x9e3779b97f4a7c15ull ^ length, y = 0xc2b2ae3d27d4eb4full, z = 0x165667b19e3779f9ull;
  x = (x ^ w[0]) * 0xff51afd7ed558ccdull;
  y = (y ^ w[1]) * 0xc4ceb9fe1a85ec53ull;
  z = (z ^ w[2]) * 0x9e3779b97f4a7c15ull;
  x = (((x << 29) | (x >> 35)) ^ w[3]) * 0xc4ceb9fe1a85ec53ull;
  y = (((y << 29) | (y >> 35)) ^ w[4]) * 0x9e3779b97f4a7c15ull;
  z = (((z << 29) | (z >> 35)) ^ w[5]) * 0xff51afd7ed558ccdull;
  uint64_t h = x ^ ((y << 21) | (y >> 43)) ^ ((z << 42) | (z >> 22));
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

uint64_t FullHash(const Key& k) {
  FastHash h;
  if (k.context) {
    h.Feed(k.context, k.context_length);
    h.Feed("\4", 1);
  }
  h.Feed(k.id, k.id_length);
  return h.Done();
}

// Whether the stored original (NUL-terminated after `length` bytes) is the
// key up to its first NUL.
inline bool Matches(const char* s, size_t length, const Key& k) {
  if (!k.context) return length >= k.id_length && std::memcmp(s, k.id, k.id_length) == 0 && s[k.id_length] == '\0';
  const size_t total = k.context_length + 1 + k.id_length;
  return length >= total && std::memcmp(s, k.context, k.context_length) == 0 && s[k.context_length] == '\4' &&
         std::memcmp(s + k.context_length + 1, k.id, k.id_length) == 0 && s[total] == '\0';
}

// strcmp(key, s) for a stored string s, NUL-terminated after `length`
// bytes (it may hold NULs before). memcmp orders bytes as strcmp does, and
// stops no later than strcmp would: the key holds no NUL, so s's first NUL
// differs from the key's byte there.
int Compare(const Key& k, const char* s, size_t length) {
  size_t room = length + 1;  // with the NUL
  auto part = [&s, &room](const char* p, size_t n) {
    const size_t m = n < room ? n : room;
    const int c = std::memcmp(p, s, m);
    s += m;
    room -= m;
    return c != 0 ? c : m < n ? 1 : 0;  // m < n: s ended (its NUL against a key byte)
  };
  int c = 0;
  if (k.context) {
    c = part(k.context, k.context_length);
    if (c == 0) c = part("\4", 1);
  }
  if (c == 0) c = part(k.id, k.id_length);
  if (c == 0) c = *s == '\0' ? 0 : -1;
  return c;
}

// The entry glibc finds for the key, or -1: the file's hash table with the
// format's hash and probing, else a binary search. Used when opening, to
// settle which of two equal keys is found.
int64_t FormatFind(const PluralsCatalog* c, const Key& k) {
  const uint32_t total = c->nstrings + static_cast<uint32_t>(c->sysdep.size());
  if (c->lookup == PLURALS_CATALOG_BY_HASH) {
    const uint32_t h = HashKey(k);
    const uint32_t size = c->hash_size;
    uint32_t idx = h % size;
    const uint32_t incr = 1 + h % (size - 2);
    const uint32_t* own = c->hash_copy.empty() ? nullptr : c->hash_copy.data();
    // A free slot exists (checked at open); the bound covers tables whose
    // step does not reach it, where glibc would search forever.
    for (uint32_t probes = 0; probes < size; ++probes) {
      uint32_t nstr = own ? own[idx] : c->Word(uint64_t{c->hash_offset} + uint64_t{idx} * 4);
      if (nstr == 0) return -1;
      --nstr;
      if (nstr < total) {
        size_t length;
        const char* s = c->Str(c->orig, nstr, &length);
        if (Matches(s, length, k)) return nstr;
      }
      idx = idx >= size - incr ? idx - (size - incr) : idx + incr;
    }
    return -1;
  }
  {
    size_t bottom = 0, top = c->nstrings;
    while (bottom < top) {
      const size_t act = (bottom + top) / 2;
      size_t length;
      const char* s = c->Str(c->orig, static_cast<uint32_t>(act), &length);
      const int cmp = Compare(k, s, length);
      if (cmp < 0) top = act;
      else if (cmp > 0) bottom = act + 1;
      else return static_cast<int64_t>(act);
    }
    return -1;
  }
}

// The entry for the key, or -1, through the index.
int64_t Find(const PluralsCatalog* c, const Key& k) {
  const uint64_t h = c->full_hash ? FullHash(k) : SampleHash(k);
  const uint32_t check = static_cast<uint32_t>(h >> 32) & ~c->entry_mask;
  for (uint64_t at = h & c->slot_mask;; at = (at + 1) & c->slot_mask) {
    const uint32_t slot = c->slots[at];
    if (slot == 0) return -1;
    if ((slot & ~c->entry_mask) != check) continue;
    const uint32_t entry = (slot & c->entry_mask) - 1;
    size_t length;
    const char* s = c->Str(c->orig, entry, &length);
    if (Matches(s, length, k)) return entry;
  }
}

// Builds the index of the entries glibc's lookup finds: those the file's
// hash table names (when it has one), else all of them; of equal keys, the
// one glibc's own search finds. (An entry that a hand-made table names in
// a slot its key's probing never reaches is found here, where glibc misses
// it; msgfmt never writes such a table.)
void BuildIndex(PluralsCatalog* c, bool hashed) {
  const uint32_t total = c->nstrings + static_cast<uint32_t>(c->sysdep.size());
  std::vector<bool> named(total, !hashed);
  uint32_t count = hashed ? 0 : total;
  for (uint32_t i = 0; hashed && i < c->hash_size; ++i) {
    const uint32_t e = c->hash_copy.empty() ? c->Word(uint64_t{c->hash_offset} + uint64_t{i} * 4) : c->hash_copy[i];
    // A slot may name a system-dependent string that did not expand for
    // this platform (the file's count includes it, the catalog does not):
    // it names nothing here, as in glibc's own copy of the table.
    if (e != 0 && e - 1 < total && !named[e - 1]) {
      named[e - 1] = true;
      ++count;
    }
  }
  uint64_t size = 16;
  while (size < uint64_t{count} + count / 2) size *= 2;
  c->slots.assign(size, 0);
  c->slot_mask = size - 1;
  // As few bits as the entries need (13 for 5,785 messages); a catalog
  // of 2^31 entries or more has none left to check with, and compares.
  while (c->entry_mask < total) c->entry_mask = c->entry_mask << 1 | 1;
  // Chains far longer than a good hash makes: keys alike where SampleHash
  // looks (a hostile file); every byte counts then, in bounded time.
  const uint64_t most = 16 * uint64_t{count} + 1024;
  uint64_t steps = 0;
  for (uint32_t e = 0; e < total; ++e) {
    if (!named[e]) continue;
    size_t length;
    const char* s = c->Str(c->orig, e, &length);
    const Key k{nullptr, 0, s, std::strlen(s)};
    const uint64_t h = c->full_hash ? FullHash(k) : SampleHash(k);
    const uint32_t check = static_cast<uint32_t>(h >> 32) & ~c->entry_mask;
    for (uint64_t at = h & c->slot_mask;; at = (at + 1) & c->slot_mask) {
      const uint32_t slot = c->slots[at];
      if (slot == 0) {
        c->slots[at] = check | (e + 1);
        break;
      }
      if (++steps > most && !c->full_hash) {
        c->full_hash = true;
        std::fill(c->slots.begin(), c->slots.end(), 0);
        e = UINT32_MAX;  // again from the first entry (the loop's ++e wraps it to 0)
        break;
      }
      size_t other_length;
      const char* other = c->Str(c->orig, (slot & c->entry_mask) - 1, &other_length);
      if ((slot & ~c->entry_mask) == check && Matches(other, other_length, k)) {
        // Equal keys: the one glibc's search finds (an unsorted catalog
        // without a hash table keeps the first).
        if (c->lookup != PLURALS_CATALOG_BY_INDEX) {
          const int64_t winner = FormatFind(c, k);
          if (winner >= 0) c->slots[at] = check | (static_cast<uint32_t>(winner) + 1);
        }
        break;
      }
    }
  }
}

int FormOf(const PluralsCatalog* c, uint64_t n) {
  if (c->compiled_kind >= 0) return PluralsCompiledForm(&c->compiled, n);
  return PluralsGettextForm(&c->rule, n);
}

// Form `form` of a translation; past its last form, the first (glibc).
const char* Plural(const char* t, size_t length, int form) {
  const char* p = t;
  const char* end = t + length + 1;  // with the NUL
  for (int i = 0; i < form; ++i) {
    p = static_cast<const char*>(std::memchr(p, '\0', static_cast<size_t>(end - p))) + 1;
    if (p >= end) return t;
  }
  return p;
}

const char* Lookup(const PluralsCatalog* const* cats, size_t count, const char* context, const char* msgid,
                   const char* msgid_plural, uint64_t n) {
  if (msgid == nullptr) return nullptr;
  const Key k{context, context ? std::strlen(context) : 0, msgid, std::strlen(msgid)};
  for (size_t i = 0; i < count; ++i) {
    const PluralsCatalog* c = cats[i];
    if (c == nullptr) continue;
    const int64_t at = Find(c, k);
    if (at < 0) continue;
    size_t length;
    const char* t = c->Str(c->trans, static_cast<uint32_t>(at), &length);
    if (msgid_plural == nullptr) return t;
    return Plural(t, length, FormOf(c, n));
  }
  if (msgid_plural == nullptr || n == 1) return msgid;
  return msgid_plural;
}

int Fail(PluralsCatalogStatus* status, int error, uint64_t offset, int err = 0) {
  if (status) {
    status->error = error;
    status->offset = offset;
    status->system_errno = err;
  }
  return error;
}

// Expands one system-dependent string (the struct at `at`, named by the
// table entry at `ref_at`) into `out`, as glibc does; false with the
// offset of the fault (always inside the file) when it is malformed;
// `valid` false when a segment has no value here (the pair is left out).
bool ExpandSysdep(const PluralsCatalog* c, uint64_t ref_at, uint64_t at, const std::vector<const char*>& values,
                  std::string& out, bool& valid, uint64_t& fault) {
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
    out.append(reinterpret_cast<const char*>(c->data) + stat, segsize);
    stat += segsize;
    if (out.size() > size + 64 * (p - at)) {  // bounded: values are a few bytes each
      fault = p;
      return false;
    }
    if (ref == kSegmentsEnd) break;
    if (ref >= values.size()) {
      fault = p + 4;
      return false;
    }
    if (values[ref] == nullptr) valid = false;
    else out += values[ref];
    p += 8;
  }
  // glibc's lengths count the final NUL, which must be there.
  if (out.empty() || out.back() != '\0') {
    fault = at;
    return false;
  }
  out.pop_back();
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

int Validate(PluralsCatalog* c, PluralsCatalogStatus* status) {
  const uint64_t size = c->size;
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
  // Strings may share bytes, but not so much that reading them all once
  // costs more than a few times the file: bounded time. A branch-free pass
  // first; only a file it refuses is walked again, to say where and why.
  const uint64_t budget = 2 * size + 4096;
  if (!(c->swap ? StringsFit<true>(c->data, size, c->orig, c->trans, n, budget)
                : StringsFit<false>(c->data, size, c->orig, c->trans, n, budget))) {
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
  }
  // glibc uses the hash table when it has more than 2 slots.
  const bool hashed = c->hash_size > 2;
  if (hashed && (c->hash_offset > size || (size - c->hash_offset) / 4 < c->hash_size))
    return Fail(status, PLURALS_CATALOG_TABLE_OUTSIDE, 24);

  // System-dependent strings (minor revision 1 and later).
  uint64_t nsysdep = 0;
  if ((c->revision & 0xffff) >= 1) {
    if (size < 48) return Fail(status, PLURALS_CATALOG_TRUNCATED, size);
    const uint64_t nseg = c->Word(28), segs = c->Word(32);
    nsysdep = c->Word(36);
    const uint64_t otab = c->Word(40), ttab = c->Word(44);
    if (segs > size || (size - segs) / 8 < nseg) return Fail(status, PLURALS_CATALOG_TABLE_OUTSIDE, 32);
    if (otab > size || (size - otab) / 4 < nsysdep) return Fail(status, PLURALS_CATALOG_TABLE_OUTSIDE, 40);
    if (ttab > size || (size - ttab) / 4 < nsysdep) return Fail(status, PLURALS_CATALOG_TABLE_OUTSIDE, 44);
    if (nsysdep > 0 && !hashed) return Fail(status, PLURALS_CATALOG_SYSDEP_WITHOUT_HASH, 20);
    std::vector<const char*> values(static_cast<size_t>(nseg));
    for (uint64_t i = 0; i < nseg; ++i) {
      const uint64_t entry = segs + i * 8;
      const uint64_t length = c->Word(entry), offset = c->Word(entry + 4);
      if (offset > size || size - offset < length || length == 0)
        return Fail(status, PLURALS_CATALOG_BAD_SYSDEP, entry);
      if (c->data[offset + length - 1] != '\0') return Fail(status, PLURALS_CATALOG_BAD_SYSDEP, entry);
      values[static_cast<size_t>(i)] = SysdepValue(reinterpret_cast<const char*>(c->data) + offset);
    }
    uint64_t expanded = 0;
    for (uint64_t i = 0; i < nsysdep; ++i) {
      Sysdep s;
      bool valid = true;
      uint64_t fault = 0;
      if (!ExpandSysdep(c, otab + i * 4, c->Word(otab + i * 4), values, s.original, valid, fault) ||
          !ExpandSysdep(c, ttab + i * 4, c->Word(ttab + i * 4), values, s.translation, valid, fault))
        return Fail(status, PLURALS_CATALOG_BAD_SYSDEP, fault);
      expanded += s.original.size() + s.translation.size();
      if (expanded > 4 * size + 4096) return Fail(status, PLURALS_CATALOG_OVERLAPPING, otab + i * 4);
      if (valid) c->sysdep.push_back(std::move(s));
    }
  }

  if (hashed) {
    const uint64_t total = n + nsysdep;
    if (!(c->swap ? SlotsFit<true>(c->data, c->hash_offset, c->hash_size, total)
                  : SlotsFit<false>(c->data, c->hash_offset, c->hash_size, total))) {
      bool free_slot = false;
      for (uint64_t i = 0; i < c->hash_size; ++i) {
        const uint32_t e = c->Word(c->hash_offset + i * 4);
        if (e == 0) free_slot = true;
        else if (e > total) return Fail(status, PLURALS_CATALOG_BAD_HASH_ENTRY, c->hash_offset + i * 4);
      }
      if (!free_slot) return Fail(status, PLURALS_CATALOG_HASH_FULL, 24);
    }
    c->lookup = PLURALS_CATALOG_BY_HASH;
    if (nsysdep > 0) {
      // As glibc: a native copy, each usable expanded string put in the
      // first free slot of its probe sequence, numbered after the file's.
      c->hash_copy.resize(c->hash_size);
      for (uint32_t i = 0; i < c->hash_size; ++i) c->hash_copy[i] = c->Word(c->hash_offset + uint64_t{i} * 4);
      const uint32_t hs = c->hash_size;
      for (size_t k = 0; k < c->sysdep.size(); ++k) {
        uint32_t h = 0;
        for (unsigned char ch : c->sysdep[k].original) {
          if (ch == 0) break;
          h = HashStep(h, ch);
        }
        uint32_t idx = h % hs;
        const uint32_t incr = 1 + h % (hs - 2);
        uint32_t probes = 0;
        while (c->hash_copy[idx] != 0) {
          if (++probes >= hs) return Fail(status, PLURALS_CATALOG_HASH_FULL, 24);
          idx = idx >= hs - incr ? idx - (hs - incr) : idx + incr;
        }
        c->hash_copy[idx] = static_cast<uint32_t>(1 + n + k);
      }
    }
  } else {
    // Sorted as strcmp orders the originals? Otherwise an index is.
    bool sorted = true;
    for (uint32_t i = 1; i < c->nstrings && sorted; ++i) {
      size_t la, lb;
      const char* a = c->Str(c->orig, i - 1, &la);
      const char* b = c->Str(c->orig, i, &lb);
      if (a != b && std::strcmp(a, b) > 0) sorted = false;
    }
    // glibc's binary search would miss some of an unsorted catalog's
    // entries; the index finds them all.
    if (!sorted) c->lookup = PLURALS_CATALOG_BY_INDEX;
  }
  BuildIndex(c, hashed);

  // The header: the translation of "", found as any message is.
  const Key empty{nullptr, 0, "", 0};
  const int64_t h = Find(c, empty);
  if (h >= 0) {
    c->header = c->Str(c->trans, static_cast<uint32_t>(h), &c->header_length);
    if (const char* cs = std::strstr(c->header, "charset=")) {
      c->charset = cs + 8;
      c->charset_length = std::strcspn(c->charset, " \t\n");
    }
  }
  PluralsReadHeader(&c->rule, c->header ? c->header : "", c->header ? c->header_length : 0, &c->plural);
  c->compiled_kind = PluralsCompileGettext(&c->compiled, &c->rule);
  if (c->compiled_kind < 0) c->compiled_kind = -1;
  if (status) *status = PluralsCatalogStatus{PLURALS_CATALOG_OK, 0, 0};
  return 0;
}

void Release(PluralsCatalog* c) {
#ifdef PLURALS_CATALOG_POSIX
  if (c->mapping) munmap(c->mapping, c->mapping_size);
#endif
  delete c;
}

int Open(PluralsCatalog** out, PluralsCatalog* c, PluralsCatalogStatus* status) {
  int r;
  try {
    r = Validate(c, status);
  } catch (const std::bad_alloc&) {
    r = Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  }
  if (r != 0) {
    Release(c);
    *out = nullptr;
    return r;
  }
  *out = c;
  return 0;
}

// One candidate locale name's parts, as glibc's explode_name splits it.
struct Parts {
  std::string language, territory, codeset, normalized, modifier;
  int mask = 0;  // 1 normalized codeset, 2 codeset, 4 territory, 8 modifier
};

Parts Explode(const std::string& name) {
  Parts p;
  size_t i = name.find_first_of("_.@");
  if (i == 0) {  // no language: the name as it is
    p.language = name;
    return p;
  }
  if (i == std::string::npos) i = name.size();
  p.language = name.substr(0, i);
  if (i < name.size() && name[i] == '_') {
    const size_t e = std::min(name.find_first_of(".@", i + 1), name.size());
    p.territory = name.substr(i + 1, e - i - 1);
    if (!p.territory.empty()) p.mask |= 4;
    i = e;
  }
  if (i < name.size() && name[i] == '.') {
    const size_t e = std::min(name.find('@', i + 1), name.size());
    p.codeset = name.substr(i + 1, e - i - 1);
    if (!p.codeset.empty()) {
      p.mask |= 2;
      bool digits = true;
      for (char ch : p.codeset)
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
          p.normalized += static_cast<char>(ch | 0x20);
          digits = false;
        } else if (ch >= '0' && ch <= '9') {
          p.normalized += ch;
        }
      if (digits) p.normalized = "iso" + p.normalized;
      if (p.normalized != p.codeset) p.mask |= 1;
    }
    i = e;
  }
  if (i < name.size() && name[i] == '@') {
    p.modifier = name.substr(i + 1);
    if (!p.modifier.empty()) p.mask |= 8;
  }
  return p;
}

}  // namespace

extern "C" {

const char* PluralsCatalogErrorText(int error) PLURALS_NOEXCEPT {
  switch (error) {
    case PLURALS_CATALOG_OK: return "ok";
    case PLURALS_CATALOG_TRUNCATED: return "the file ends inside its header";
    case PLURALS_CATALOG_BAD_MAGIC: return "not a compiled gettext catalog (no .mo magic number)";
    case PLURALS_CATALOG_BAD_REVISION: return "unknown format revision";
    case PLURALS_CATALOG_TABLE_OUTSIDE: return "a table lies outside the file";
    case PLURALS_CATALOG_STRING_OUTSIDE: return "a string lies outside the file";
    case PLURALS_CATALOG_NOT_TERMINATED: return "a string does not end with a NUL";
    case PLURALS_CATALOG_BAD_HASH_ENTRY: return "a hash table slot names no string";
    case PLURALS_CATALOG_HASH_FULL: return "the hash table has no free slot";
    case PLURALS_CATALOG_BAD_SYSDEP: return "a system-dependent string is malformed";
    case PLURALS_CATALOG_SYSDEP_WITHOUT_HASH: return "system-dependent strings without a hash table";
    case PLURALS_CATALOG_TOO_LARGE: return "the file is larger than a catalog may be";
    case PLURALS_CATALOG_NOT_REGULAR: return "not a regular file";
    case PLURALS_CATALOG_IO: return "cannot read the file";
    case PLURALS_CATALOG_NO_MEMORY: return "out of memory";
    case PLURALS_CATALOG_BAD_ARGUMENT: return "a required argument is NULL";
    case PLURALS_CATALOG_OVERLAPPING: return "the strings overlap far beyond the file's size";
    default: return "unknown error";
  }
}

int PluralsCatalogOpenMemory(PluralsCatalog** out, const void* bytes, size_t size,
                             PluralsCatalogStatus* status) PLURALS_NOEXCEPT {
  if (out == nullptr) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  *out = nullptr;
  if (bytes == nullptr && size > 0) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  PluralsCatalog* c = new (std::nothrow) PluralsCatalog;
  if (c == nullptr) return Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  static const unsigned char kNone = 0;
  c->data = bytes ? static_cast<const unsigned char*>(bytes) : &kNone;
  c->size = size;
  return Open(out, c, status);
}

int PluralsCatalogOpenFile(PluralsCatalog** out, const char* path, PluralsCatalogStatus* status) PLURALS_NOEXCEPT {
  if (out == nullptr) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  *out = nullptr;
  if (path == nullptr) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  PluralsCatalog* c = new (std::nothrow) PluralsCatalog;
  if (c == nullptr) return Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
#ifdef PLURALS_CATALOG_POSIX
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int e = errno;
    delete c;
    return Fail(status, PLURALS_CATALOG_IO, 0, e);
  }
  struct stat st;
  int r = 0;
  if (fstat(fd, &st) != 0) r = Fail(status, PLURALS_CATALOG_IO, 0, errno);
  else if (!S_ISREG(st.st_mode)) r = Fail(status, PLURALS_CATALOG_NOT_REGULAR, 0);
  else if (static_cast<uint64_t>(st.st_size) > PLURALS_CATALOG_MAX_FILE) r = Fail(status, PLURALS_CATALOG_TOO_LARGE, 0);
  if (r == 0 && st.st_size > 0) {
    void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (m != MAP_FAILED) {
      c->mapping = m;
      c->mapping_size = static_cast<size_t>(st.st_size);
      c->data = static_cast<const unsigned char*>(m);
      c->size = c->mapping_size;
    } else {
      // Not mappable: read it.
      try {
        c->copy.resize(static_cast<size_t>(st.st_size));
      } catch (const std::bad_alloc&) {
        r = Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
      }
      size_t got = 0;
      while (r == 0 && got < c->copy.size()) {
        const ssize_t k = read(fd, c->copy.data() + got, c->copy.size() - got);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) r = Fail(status, PLURALS_CATALOG_IO, got, k < 0 ? errno : 0);
        else got += static_cast<size_t>(k);
      }
      c->data = c->copy.data();
      c->size = c->copy.size();
    }
  }
  close(fd);
  if (r != 0) {
    delete c;
    return r;
  }
  if (c->size == 0) {
    static const unsigned char kNone = 0;
    c->data = &kNone;
  }
#else
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    const int e = errno;
    delete c;
    return Fail(status, PLURALS_CATALOG_IO, 0, e);
  }
  int r = 0;
  try {
    unsigned char buf[65536];
    size_t k;
    while ((k = std::fread(buf, 1, sizeof buf, f)) > 0) {
      if (c->copy.size() + k > PLURALS_CATALOG_MAX_FILE) {
        r = Fail(status, PLURALS_CATALOG_TOO_LARGE, 0);
        break;
      }
      c->copy.insert(c->copy.end(), buf, buf + k);
    }
    if (r == 0 && std::ferror(f)) r = Fail(status, PLURALS_CATALOG_IO, c->copy.size(), errno);
  } catch (const std::bad_alloc&) {
    r = Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  }
  std::fclose(f);
  if (r != 0) {
    delete c;
    return r;
  }
  static const unsigned char kNone = 0;
  c->data = c->copy.empty() ? &kNone : c->copy.data();
  c->size = c->copy.size();
#endif
  return Open(out, c, status);
}

void PluralsCatalogClose(PluralsCatalog* catalog) PLURALS_NOEXCEPT {
  if (catalog) Release(catalog);
}

void PluralsCatalogGetInfo(const PluralsCatalog* c, PluralsCatalogInfo* info) PLURALS_NOEXCEPT {
  if (c == nullptr || info == nullptr) return;
  info->revision = c->revision;
  // The magic reads as stored on a machine of the file's own byte order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  info->big_endian = c->swap ? 0 : 1;
#else
  info->big_endian = c->swap ? 1 : 0;
#endif
  info->messages = c->nstrings + static_cast<uint32_t>(c->sysdep.size());
  info->sysdep_messages = static_cast<uint32_t>(c->sysdep.size());
  info->hash_size = c->lookup == PLURALS_CATALOG_BY_HASH ? c->hash_size : 0;
  info->lookup = c->lookup;
  info->header = c->header;
  info->header_length = c->header_length;
  info->charset = c->charset;
  info->charset_length = c->charset_length;
  info->plural = c->plural;
  info->nplurals = c->rule.nplurals;
  info->rule = &c->rule;
}

int PluralsCatalogEntry(const PluralsCatalog* c, size_t index, PluralsCatalogMessage* out) PLURALS_NOEXCEPT {
  if (c == nullptr || out == nullptr || index >= c->nstrings + c->sysdep.size()) return 0;
  const uint32_t i = static_cast<uint32_t>(index);
  out->original = c->Str(c->orig, i, &out->original_length);
  out->translation = c->Str(c->trans, i, &out->translation_length);
  return 1;
}

int PluralsCatalogFind(const PluralsCatalog* c, const char* key, size_t length,
                       PluralsCatalogMessage* out) PLURALS_NOEXCEPT {
  if (c == nullptr || (key == nullptr && length > 0)) return 0;
  const int64_t at = Find(c, Key{nullptr, 0, key ? key : "", length});
  if (at < 0) return 0;
  if (out) PluralsCatalogEntry(c, static_cast<size_t>(at), out);
  return 1;
}

int PluralsCatalogForm(const PluralsCatalog* c, uint64_t n) PLURALS_NOEXCEPT {
  if (c == nullptr) return n == 1 ? 0 : 1;
  return FormOf(c, n);
}

const char* PluralsCatalogGettext(const PluralsCatalog* c, const char* msgid) PLURALS_NOEXCEPT {
  return Lookup(&c, 1, nullptr, msgid, nullptr, 0);
}
const char* PluralsCatalogNgettext(const PluralsCatalog* c, const char* msgid, const char* msgid_plural,
                                   uint64_t n) PLURALS_NOEXCEPT {
  return Lookup(&c, 1, nullptr, msgid, msgid_plural ? msgid_plural : msgid, n);
}
const char* PluralsCatalogPgettext(const PluralsCatalog* c, const char* context, const char* msgid) PLURALS_NOEXCEPT {
  return Lookup(&c, 1, context ? context : "", msgid, nullptr, 0);
}
const char* PluralsCatalogNpgettext(const PluralsCatalog* c, const char* context, const char* msgid,
                                    const char* msgid_plural, uint64_t n) PLURALS_NOEXCEPT {
  return Lookup(&c, 1, context ? context : "", msgid, msgid_plural ? msgid_plural : msgid, n);
}
const char* PluralsCatalogsGettext(const PluralsCatalog* const* cats, size_t count, const char* msgid) PLURALS_NOEXCEPT {
  return Lookup(cats, cats ? count : 0, nullptr, msgid, nullptr, 0);
}
const char* PluralsCatalogsNgettext(const PluralsCatalog* const* cats, size_t count, const char* msgid,
                                    const char* msgid_plural, uint64_t n) PLURALS_NOEXCEPT {
  return Lookup(cats, cats ? count : 0, nullptr, msgid, msgid_plural ? msgid_plural : msgid, n);
}
const char* PluralsCatalogsPgettext(const PluralsCatalog* const* cats, size_t count, const char* context,
                                    const char* msgid) PLURALS_NOEXCEPT {
  return Lookup(cats, cats ? count : 0, context ? context : "", msgid, nullptr, 0);
}
const char* PluralsCatalogsNpgettext(const PluralsCatalog* const* cats, size_t count, const char* context,
                                     const char* msgid, const char* msgid_plural, uint64_t n) PLURALS_NOEXCEPT {
  return Lookup(cats, cats ? count : 0, context ? context : "", msgid, msgid_plural ? msgid_plural : msgid, n);
}

const char* PluralsMessagesLocaleOf(const char* language, const char* lc_all, const char* lc_messages,
                                    const char* lang) PLURALS_NOEXCEPT {
  const char* locale = "C";
  for (const char* v : {lc_all, lc_messages, lang})
    if (v != nullptr && v[0] != '\0') {
      locale = v;
      break;
    }
  if (std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) return "C";
  if (language != nullptr && language[0] != '\0') return language;
  return locale;
}

const char* PluralsMessagesLocale(void) PLURALS_NOEXCEPT {
  return PluralsMessagesLocaleOf(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                 std::getenv("LANG"));
}

size_t PluralsCatalogPath(const char* dir, const char* locales, const char* domain, size_t index, char* buf,
                          size_t size) PLURALS_NOEXCEPT {
  if (dir == nullptr || locales == nullptr || domain == nullptr) return 0;
  try {
    const std::string list = locales;
    size_t from = 0;
    while (from <= list.size()) {
      size_t end = list.find(':', from);
      if (end == std::string::npos) end = list.size();
      const std::string name = list.substr(from, end - from);
      from = end + 1;
      if (name.empty()) continue;
      if (name == "C" || name == "POSIX") return 0;
      const Parts p = Explode(name);
      // Every combination of the parts the name has, most specific first,
      // never both spellings of the codeset at once (glibc's order).
      for (int m = p.mask; m >= 0; --m) {
        if ((m & ~p.mask) != 0 || ((m & 2) && (m & 1))) continue;
        if (index-- != 0) continue;
        std::string path = std::string(dir) + "/" + p.language;
        if (m & 4) path += "_" + p.territory;
        if (m & 2) path += "." + p.codeset;
        if (m & 1) path += "." + p.normalized;
        if (m & 8) path += "@" + p.modifier;
        path += std::string("/LC_MESSAGES/") + domain + ".mo";
        if (buf != nullptr && path.size() < size) std::memcpy(buf, path.c_str(), path.size() + 1);
        return path.size();
      }
    }
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

size_t PluralsCatalogOpenDomain(PluralsCatalog** catalogs, size_t capacity, const char* dir, const char* locales,
                                const char* domain, PluralsCatalogStatus* status) PLURALS_NOEXCEPT {
  if (status) *status = PluralsCatalogStatus{PLURALS_CATALOG_OK, 0, 0};
  size_t opened = 0;
  bool failed = false;
  if (catalogs == nullptr) return 0;
  std::vector<char> buf(256);
  try {
    for (size_t i = 0; opened < capacity; ++i) {
      size_t len = PluralsCatalogPath(dir, locales, domain, i, buf.data(), buf.size());
      if (len == 0) break;
      if (len >= buf.size()) {
        buf.resize(len + 1);
        PluralsCatalogPath(dir, locales, domain, i, buf.data(), buf.size());
      }
      PluralsCatalogStatus st;
      if (PluralsCatalogOpenFile(&catalogs[opened], buf.data(), &st) == 0) {
        ++opened;
      } else if (!(st.error == PLURALS_CATALOG_IO && (st.system_errno == ENOENT || st.system_errno == ENOTDIR)) && !failed && status) {
        *status = st;
        failed = true;
      }
    }
  } catch (const std::bad_alloc&) {
    if (status && !failed) *status = PluralsCatalogStatus{PLURALS_CATALOG_NO_MEMORY, 0, 0};
  }
  return opened;
}

}  // extern "C"
