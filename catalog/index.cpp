// The hashes and the lookup index: the format's hash and probing (what
// glibc's lookup finds), and the index a lookup goes through once it is
// built.
//
// Opening builds nothing (but for a file without a hash table): the first
// lookups go through the file's own table with the format's hash, as
// glibc's do, hits and misses alike, each string checked as it is read
// (a first lookup touches the pages glibc's touches, whatever the file's
// size). The index (a hash of a few words of each key, 8 bytes a slot:
// the entry and where its original starts) is built once, after the
// first 64 + messages / 8 lookups or at the first that probes a long way
// through the file's table, and published with one atomic store: from
// then on a lookup reads it, and nothing changes but one mark a slot
// (below), so any number of threads look up at once without a lock. A thread that needs the index while another
// builds it builds its own, and the second to finish throws its copy
// away.
//
// The index finds what the file's table finds: a key's first lookup
// through it asks the file's table once whether glibc's probing reaches
// the entry, and marks the slot with the answer (an entry a hand-made
// table names where its key's probing never looks is a miss, as in
// glibc). The build is linear in the file: of equal keys only the first
// is entered, marked, and a lookup of a marked key asks the file's table
// which one glibc's search finds; keys alike where the sampled hash looks
// make chains longer than a good hash makes, and the build starts again
// hashing every byte, with a seed of this process.
#include <cstdlib>
#include <cstring>

#include "internal/catalog.h"

namespace plurals_catalog {

// A slot of the index: the entry and its marks, and where its original
// starts in the file, so that a lookup reads the original without first
// reading the file's table of them (a lookup waits on each read).
struct Slot {
  uint32_t tag;   // entry + 1, the hash's check bits, kAskTable, kUnusable, kSettled; 0: free
  uint32_t orig;  // the original's offset in the file, or kNotInFile
};

struct Index {
  uint64_t mask;        // slots - 1
  uint64_t seed;        // of FullHash
  uint64_t steps;       // probe steps the build took
  uint32_t entry_mask;  // of a slot, the bits of entry + 1
  uint32_t check_mask;  // the bits of the hash that a slot keeps to check with
  bool full_hash;       // every byte of a key hashed
  Slot* slots;
};

namespace {

// A slot's key has an equal key in another entry: the file's table
// decides which one a lookup finds.
constexpr uint32_t kAskTable = 1u << 31;
// A slot's translation lies outside the file, or glibc's probing for its
// key meets a free slot before its entry: found, it is a miss.
constexpr uint32_t kUnusable = 1u << 30;
// Whether glibc's probing for a slot's key finds its entry is known (and
// kUnusable says so where it does not). The build knows it for a catalog
// without a hash table; for the others, a key's first lookup through the
// index asks the file's table once and marks the slot: the only change
// made to an index after it is published, one bit set once, the same
// whichever thread sets it.
constexpr uint32_t kSettled = 1u << 29;
// Slot.orig of an expanded system-dependent string, which lies in memory
// of its own (a file's offsets are below 1 GiB).
constexpr uint32_t kNotInFile = UINT32_MAX;

enum : int { kIndexNone = 0, kIndexReady = 1, kIndexNoMemory = 2, kIndexOverlapping = 3 };

// The hash of the lookup index: 32 bytes a step in four independent
// lanes (the format's hash is a dependent chain of four operations a byte,
// as long as glibc's whole lookup on a long msgid). Little-endian words on
// every machine, so that a key hashed in pieces hashes as it does whole.
class FastHash {
 public:
  explicit FastHash(uint64_t seed) : lane_{seed, seed ^ 1, seed ^ 2, seed ^ 3} {}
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
  uint64_t lane_[4];
  uint64_t total_ = 0;
  size_t fill_ = 0;
  char buf_[32];
};

// The format's hash of a key (gettext's hash-string.c).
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
// `out`: out of line, since a context is rare and its loop is long.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void CopyContextKey(const Key& k, size_t from, size_t n, unsigned char* out) {
  for (; n != 0; --n, ++from, ++out)
    *out = static_cast<unsigned char>(from < k.context_length    ? k.context[from]
                                      : from == k.context_length ? '\4'
                                                                 : k.id[from - k.context_length - 1]);
}

inline void CopyKey(const Key& k, size_t from, size_t n, unsigned char* out) {
  if (!k.context) std::memcpy(out, k.id + from, n);
  else CopyContextKey(k, from, n, out);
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
// Build notices a file made of such keys and takes FullHash instead.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline uint64_t SampleHash(const Key& k) {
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

uint64_t FullHash(const Key& k, uint64_t seed) {
  FastHash h(seed);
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
// format's hash and probing (the slots probed in *probes_taken), else a
// binary search. A string a lookup may not read (outside the file) matches
// nothing; a slot naming no entry names nothing (glibc would read beyond
// its tables there).
int64_t FormatFind(const PluralsCatalog* c, const Key& k, uint32_t* probes_taken = nullptr) {
  const uint32_t total = c->Total();
  if (c->lookup == PLURALS_CATALOG_BY_HASH) {
    const uint32_t h = HashKey(k);
    const uint32_t size = c->hash_size;
    uint32_t idx = h % size;
    const uint32_t incr = 1 + h % (size - 2);
    const uint32_t* own = c->hash_copy;
    const uint64_t key_length = k.Length();
    // A table checked at open has a free slot; the bound covers the
    // others and tables whose step does not reach it, where glibc would
    // search forever.
    int64_t found = -1;
    uint32_t probes = 0;
    for (; probes < size; ++probes) {
      uint32_t nstr = own ? own[idx] : c->Word(uint64_t{c->hash_offset} + uint64_t{idx} * 4);
      if (nstr == 0) break;
      --nstr;
      size_t length;
      const char* s;
      if (nstr < total && StrLength(c, c->orig, nstr) >= key_length && Str(c, c->orig, nstr, &s, &length) &&
          Matches(s, length, k)) {
        found = nstr;
        break;
      }
      idx = idx >= size - incr ? idx - (size - incr) : idx + incr;
    }
    if (probes_taken) *probes_taken = probes;
    return found;
  }
  size_t bottom = 0, top = c->nstrings;
  while (bottom < top) {
    const size_t act = (bottom + top) / 2;
    size_t length;
    const char* s;
    if (!Str(c, c->orig, static_cast<uint32_t>(act), &s, &length)) return -1;
    const int cmp = Compare(k, s, length);
    if (cmp < 0) top = act;
    else if (cmp > 0) bottom = act + 1;
    else return static_cast<int64_t>(act);
  }
  return -1;
}

// The entry, when its translation lies inside the file; else -1.
int64_t Usable(const PluralsCatalog* c, int64_t e) {
  size_t length;
  const char* t;
  return e >= 0 && Str(c, c->trans, static_cast<uint32_t>(e), &t, &length) ? e : -1;
}

// Whether the original at offset `at` of the file (one the build checked:
// NUL-terminated inside the file) is the key. Its bytes are read as far as
// the key's and its NUL: inside the file, or the original is shorter.
inline bool MatchesAt(const PluralsCatalog* c, uint32_t at, const Key& k) {
  const size_t n = k.Length();
  if (uint64_t{at} + n >= c->size) return false;
  return Matches(reinterpret_cast<const char*>(c->data) + at, n, k);
}

int64_t IndexFind(const PluralsCatalog* c, const Index* ix, const Key& k) {
  const uint64_t h = ix->full_hash ? FullHash(k, ix->seed) : SampleHash(k);
  const uint32_t check = static_cast<uint32_t>(h >> 32) & ix->check_mask;
  for (uint64_t at = h & ix->mask;; at = (at + 1) & ix->mask) {
    Slot* const here = &ix->slots[at];
    uint32_t slot = __atomic_load_n(&here->tag, __ATOMIC_RELAXED);
    if (slot == 0) return -1;
    if ((slot & ix->check_mask) != check) continue;
    const uint32_t entry = (slot & ix->entry_mask) - 1;
    size_t length;
    const char* s;
    if (here->orig != kNotInFile) {
      if (!MatchesAt(c, here->orig, k)) continue;
    } else {
      StrFound(c, c->orig, entry, &s, &length);  // checked by the build
      if (!Matches(s, length, k)) continue;
    }
    // Equal keys: the one glibc's search finds (an unsorted catalog
    // without a hash table keeps the first).
    if ((slot & kAskTable) != 0 && c->lookup != PLURALS_CATALOG_BY_INDEX) {
      const int64_t winner = FormatFind(c, k);
      return winner >= 0 && Str(c, c->trans, static_cast<uint32_t>(winner), &s, &length) ? winner : -1;
    }
    if ((slot & kSettled) == 0) {
      // msgfmt puts every entry on its key's probing; a hand-made table
      // may name one where the probing never looks, and glibc misses it.
      const int64_t winner = FormatFind(c, k);
      if (winner >= 0 && winner != static_cast<int64_t>(entry)) return Usable(c, winner);
      const uint32_t mark = winner < 0 ? kSettled | kUnusable : kSettled;
      slot = __atomic_or_fetch(&here->tag, mark, __ATOMIC_RELAXED);
    }
    return (slot & kUnusable) != 0 ? int64_t{-1} : int64_t{entry};
  }
}

// Builds the index of the entries glibc's lookup finds: those the file's
// hash table names (when it has one), else all of them. NULL when memory runs out, or (`*overlapping`) when the originals, in a
// catalog not checked at open, share bytes so much that reading them
// costs more than sixteen times the file.
Index* Build(const PluralsCatalog* c, bool* overlapping) {
  *overlapping = false;
  const uint32_t total = c->Total();
  if (total >= (1u << 29)) return nullptr;  // no room for the check bits (no catalog has that many)
  uint8_t* named = nullptr;
  uint64_t count = total;
  if (c->hashed) {
    named = static_cast<uint8_t*>(std::calloc(total / 8 + 1, 1));
    if (named == nullptr) return nullptr;
    count = 0;
    for (uint32_t i = 0; i < c->hash_size; ++i) {
      const uint32_t e = c->hash_copy ? c->hash_copy[i] : c->Word(uint64_t{c->hash_offset} + uint64_t{i} * 4);
      // A slot may name a system-dependent string that did not expand for
      // this platform (the file's count includes it, the catalog does
      // not): it names nothing here, as in glibc's own copy of the table.
      if (e != 0 && e - 1 < total && !(named[(e - 1) / 8] & (1u << ((e - 1) % 8)))) {
        named[(e - 1) / 8] = static_cast<uint8_t>(named[(e - 1) / 8] | (1u << ((e - 1) % 8)));
        ++count;
      }
    }
  }
  uint64_t size = 16;
  while (size < count + count / 2) size *= 2;
  Index* ix = static_cast<Index*>(std::calloc(1, sizeof(Index) + size * sizeof(Slot)));
  if (ix == nullptr) {
    std::free(named);
    return nullptr;
  }
  ix->slots = reinterpret_cast<Slot*>(ix + 1);
  ix->mask = size - 1;
  // As few bits as the entries need (13 for 5,785 messages); the rest but
  // the top three check the hash.
  while (ix->entry_mask < total) ix->entry_mask = ix->entry_mask << 1 | 1;
  ix->check_mask = ~(ix->entry_mask | kAskTable | kUnusable | kSettled);
  // A seed of this process for the second try: a file cannot be made to
  // collide in it.
  int local = 0;
  ix->seed = (reinterpret_cast<uintptr_t>(ix) * 0x9e3779b97f4a7c15ull) ^ reinterpret_cast<uintptr_t>(&local);
  // Chains far longer than a good hash makes: keys alike where SampleHash
  // looks (a hostile file); every byte counts then, in bounded time.
  const uint64_t most = 16 * count + 1024;
  // Above what any file that checks out at open can spend (its strings
  // add up to at most twice its size, each key read once and compared
  // once, twice over if the build starts again), still linear in its size.
  const uint64_t budget = c->checked ? UINT64_MAX : 16 * uint64_t{c->size} + 65536;
  uint64_t spent = 0;
  for (uint32_t e = 0; e < total; ++e) {
    if (named && !(named[e / 8] & (1u << (e % 8)))) continue;
    size_t length;
    const char* s;
    if (!Str(c, c->orig, e, &s, &length)) continue;  // never found, never compared
    const char* t;
    size_t t_length;
    const uint32_t unusable = Str(c, c->trans, e, &t, &t_length) ? 0 : kUnusable;
    const Key k{nullptr, 0, s, std::strlen(s)};
    spent += k.id_length + 1;
    if (spent > budget) {
      *overlapping = true;
      break;
    }
    const uint64_t h = ix->full_hash ? FullHash(k, ix->seed) : SampleHash(k);
    const uint32_t check = static_cast<uint32_t>(h >> 32) & ix->check_mask;
    for (uint64_t at = h & ix->mask;; at = (at + 1) & ix->mask) {
      const uint32_t slot = ix->slots[at].tag;
      if (slot == 0) {
        ix->slots[at].tag = check | unusable | (c->hashed ? 0 : kSettled) | (e + 1);
        ix->slots[at].orig =
            e < c->nstrings ? static_cast<uint32_t>(reinterpret_cast<const unsigned char*>(s) - c->data) : kNotInFile;
        break;
      }
      if (++ix->steps > most && !ix->full_hash) {
        ix->full_hash = true;
        std::memset(ix->slots, 0, size * sizeof(Slot));
        e = UINT32_MAX;  // again from the first entry (the loop's ++e wraps it to 0)
        break;
      }
      if ((slot & ix->check_mask) != check) continue;
      size_t other_length;
      const char* other;
      StrFound(c, c->orig, (slot & ix->entry_mask) - 1, &other, &other_length);  // entered: checked
      spent += k.id_length;
      if (Matches(other, other_length, k)) {
        ix->slots[at].tag = slot | kAskTable;  // the first stays; lookups settle it
        break;
      }
    }
  }
  std::free(named);
  if (*overlapping) {
    std::free(ix);
    return nullptr;
  }
  return ix;
}

// The index, built now when no thread has published one.
const Index* Ensure(const PluralsCatalog* c) {
  if (const Index* ix = c->index.load(std::memory_order_acquire)) return ix;
  bool overlapping = false;
  Index* built = Build(c, &overlapping);
  if (built == nullptr) {
    c->index_state.store(overlapping ? kIndexOverlapping : kIndexNoMemory, std::memory_order_release);
    return nullptr;
  }
  Index* expected = nullptr;
  if (!c->index.compare_exchange_strong(expected, built, std::memory_order_acq_rel, std::memory_order_acquire)) {
    std::free(built);
    return expected;
  }
  c->index_state.store(kIndexReady, std::memory_order_release);
  return built;
}

// A lookup through the file's table that probes more slots than this
// (msgfmt's tables take one or two) builds the index at once: a
// hand-made table can make every probing long.
constexpr uint32_t kLongProbing = 64;

// Before the index: the file's table, as glibc's lookup, hit or miss (and
// for good where the index cannot be built: memory ran out, or the
// originals share bytes beyond what indexing them may read).
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int64_t FindBefore(const PluralsCatalog* c, const Key& k) {
  const int state = c->index_state.load(std::memory_order_acquire);
  if (c->hashed) {
    uint32_t probes = 0;
    const int64_t e = FormatFind(c, k, &probes);
    // Enough lookups that the index pays for itself, or a long probing.
    if (state == kIndexNone &&
        (c->format_lookups.fetch_add(1, std::memory_order_relaxed) + 1 == 64 + c->Total() / 8 ||
         probes > kLongProbing))
      Ensure(c);
    return Usable(c, e);
  }
  if (state == kIndexOverlapping) return -1;
  // No hash table: the index, built at open (unless memory ran out).
  if (const Index* ix = Ensure(c)) return IndexFind(c, ix, k);
  return -1;
}

}  // namespace

int64_t Find(const PluralsCatalog* c, const Key& k) {
  if (const Index* ix = c->index.load(std::memory_order_acquire)) return IndexFind(c, ix, k);
  return FindBefore(c, k);
}

int BuildIndexNow(PluralsCatalog* c) {
  if (Ensure(c) != nullptr) return 0;
  return c->index_state.load(std::memory_order_acquire) == kIndexOverlapping ? PLURALS_CATALOG_OVERLAPPING
                                                                            : PLURALS_CATALOG_NO_MEMORY;
}

void FreeIndex(PluralsCatalog* c) { std::free(c->index.load(std::memory_order_acquire)); }

uint64_t IndexSteps(const PluralsCatalog* c) {
  const Index* ix = c->index.load(std::memory_order_acquire);
  return ix ? ix->steps : 0;
}

bool IndexBuilt(const PluralsCatalog* c) { return c->index.load(std::memory_order_acquire) != nullptr; }

}  // namespace plurals_catalog
