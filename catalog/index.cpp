// The hashes and the lookup index: the format's hash and probing (what
// glibc's lookup finds), and the index a lookup goes through.
#include <algorithm>
#include <cstring>
#include <vector>

#include "internal/catalog.h"

namespace plurals_catalog {
namespace {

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

}  // namespace

uint32_t HashKey(const Key& k) {
  uint32_t h = 0;
  if (k.context) {
    for (size_t i = 0; i < k.context_length; ++i) h = HashStep(h, static_cast<unsigned char>(k.context[i]));
    h = HashStep(h, 4);
  }
  for (size_t i = 0; i < k.id_length; ++i) h = HashStep(h, static_cast<unsigned char>(k.id[i]));
  return h;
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

}  // namespace plurals_catalog
