// Writes .mo files byte by byte, for tests that need catalogs msgfmt would
// never write: either byte order, with or without a hash table, unsorted,
// or with one field spoiled afterwards.
#ifndef PLURALS_TESTS_MO_WRITER_H
#define PLURALS_TESTS_MO_WRITER_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct MoEntry {
  std::string original;     // msgid, ctx "\4" msgid, or msgid "\0" msgid_plural
  std::string translation;  // forms separated by "\0"
};

struct MoOptions {
  bool big_endian = false;
  bool hash = true;
  bool sort = true;
  uint32_t hash_size = 0;  // 0: the smallest prime >= 4/3 of the count, as msgfmt picks
};

// The format's hash function, in glibc's unsigned long (64 bits here).
inline uint32_t MoHash(const std::string& s) {
  uint64_t h = 0;
  for (unsigned char c : s) {
    if (c == 0) break;
    h = (h << 4) + c;
    const uint64_t g = h & ~uint64_t{0x0fffffff};
    if (g) h ^= (g >> 24) ^ g;
  }
  return static_cast<uint32_t>(h);
}

inline std::string WriteMo(std::vector<MoEntry> entries, const MoOptions& o = {}) {
  if (o.sort)
    std::sort(entries.begin(), entries.end(),
              [](const MoEntry& a, const MoEntry& b) { return a.original < b.original; });
  const uint32_t n = static_cast<uint32_t>(entries.size());
  uint32_t hsize = o.hash_size;
  if (o.hash && hsize == 0) {
    hsize = std::max<uint32_t>(3, n * 4 / 3);
    auto prime = [](uint32_t x) {
      for (uint32_t d = 2; d * d <= x; ++d)
        if (x % d == 0) return false;
      return x > 1;
    };
    while (!prime(hsize)) ++hsize;
  }
  if (!o.hash) hsize = 0;
  std::string out;
  auto word = [&](uint32_t w) {
    for (int i = 0; i < 4; ++i) {
      const int shift = o.big_endian ? 24 - 8 * i : 8 * i;
      out += static_cast<char>((w >> shift) & 0xff);
    }
  };
  const uint32_t orig = 28, trans = orig + 8 * n, hash = trans + 8 * n;
  uint32_t strings = hash + 4 * hsize;
  word(0x950412de);
  word(0);
  word(n);
  word(orig);
  word(trans);
  word(hsize);
  word(hash);
  std::string blob;
  std::vector<std::pair<uint32_t, uint32_t>> where;
  for (int t = 0; t < 2; ++t)
    for (const MoEntry& e : entries) {
      const std::string& s = t == 0 ? e.original : e.translation;
      where.emplace_back(static_cast<uint32_t>(s.size()), strings + static_cast<uint32_t>(blob.size()));
      blob += s;
      blob += '\0';
    }
  for (const auto& w : where) {
    word(w.first);
    word(w.second);
  }
  std::vector<uint32_t> table(hsize, 0);
  for (uint32_t i = 0; i < n && hsize > 2; ++i) {
    const uint32_t h = MoHash(entries[i].original);
    uint32_t idx = h % hsize;
    const uint32_t incr = 1 + h % (hsize - 2);
    while (table[idx] != 0) idx = idx >= hsize - incr ? idx - (hsize - incr) : idx + incr;
    table[idx] = i + 1;
  }
  for (uint32_t w : table) word(w);
  return out + blob;
}

// Overwrites the 32-bit word at `at` (little-endian).
inline void PutWord(std::string& mo, size_t at, uint32_t w) {
  for (int i = 0; i < 4; ++i) mo[at + static_cast<size_t>(i)] = static_cast<char>((w >> (8 * i)) & 0xff);
}

#endif  // PLURALS_TESTS_MO_WRITER_H
