/*
 * Lays out a list of messages as the bytes of a GNU .mo file. WriteMo sorts the messages and parts
 * them into static strings, stored as they are, and system-dependent ones, which SysdepDirectives
 * and Split cut into literal pieces and named segments for the program that loads the file to fill
 * in. Offsets are computed ahead of the parts they point to, so the sizes added up and the order
 * of the appends have to change together. HashString must keep its arithmetic, because readers of
 * the file repeat it to look up a key.
 */
#include "mo.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace msgfmt {
namespace {

// A string of a system-dependent message: literal pieces, each followed
// by the segment named `ref` (-1 after the last piece).
struct Piece {
  std::string text;
  std::int32_t ref;
};

// Accepts PRI, one conversion letter and a known width, as in PRId64: name[3] is 'd' and the rest
// "64". The NUL is excluded by hand because strchr also finds the terminator of its string.
bool ValidPriName(const std::string& name) {
  if (name.size() < 5 || name.compare(0, 3, "PRI") != 0) return false;
  if (std::strchr("diouxX", name[3]) == nullptr || name[3] == '\0') return false;
  const std::string rest = name.substr(4);
  static const char* const kSuffixes[] = {"8",       "16",      "32",      "64",      "LEAST8", "LEAST16",
                                          "LEAST32", "LEAST64", "FAST8",   "FAST16",  "FAST32", "FAST64",
                                          "MAX",     "PTR"};
  for (const char* s : kSuffixes)
    if (rest == s) return true;
  return false;
}

// The system-dependent directives of one c-format string: where each
// starts and ends (the bytes it replaces) and its segment's name. Empty
// when there are none or the string is not a valid format string (the I
// flag is valid in a translation only).
struct Directive {
  // `to` is one past the last byte replaced. In "%<PRIu64> files" the range is 1 to 9, so the '%'
  // stays in the literal text.
  std::size_t from, to;
  std::string name;
};

std::vector<Directive> SysdepDirectives(const std::string& s, bool translation) {
  std::vector<Directive> found;
  // Argument numbers ("%2$d"): all directives numbered or none, and every
  // number up to the largest used; else the string is no format string.
  std::vector<bool> numbered_args;
  // Arguments taken with and without a number. Both above zero at the end means a mixture, which
  // is refused.
  int numbered = 0, plain = 0;
  auto use = [&numbered_args](std::size_t n) {
    if (numbered_args.size() < n) numbered_args.resize(n, false);
    numbered_args[n - 1] = true;
  };
  std::size_t i = 0;
  const std::size_t n = s.size();
  auto digits = [&s, n](std::size_t& j) {
    while (j < n && s[j] >= '0' && s[j] <= '9') ++j;
  };
  while (i < n) {
    if (s[i] != '%') {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    if (j < n && s[j] == '%') {
      i = j + 1;
      continue;
    }
    bool has_number = false;
    {  // an argument number: digits then '$'
      std::size_t k = j;
      digits(k);
      if (k > j && k < n && s[k] == '$') {
        const std::size_t number = std::stoul(s.substr(j, std::min<std::size_t>(k - j, 9)));
        if (number == 0) return {};
        use(number);
        has_number = true;
        j = k + 1;
      }
    }
    // Counted before the conversion is known; %m is taken off again once it is recognised.
    ++(has_number ? numbered : plain);
    while (j < n && std::strchr("-+ #0'I", s[j]) != nullptr) {
      if (s[j] == 'I') {
        if (!translation) return {};
        found.push_back({j, j + 1, "I"});
      }
      ++j;
    }
    auto star_or_digits = [&]() {
      if (j < n && s[j] == '*') {
        ++j;
        std::size_t k = j;
        digits(k);
        if (k > j && k < n && s[k] == '$') {
          const std::size_t number = std::stoul(s.substr(j, std::min<std::size_t>(k - j, 9)));
          if (number == 0) return false;
          use(number);
          ++numbered;
          j = k + 1;
        } else {
          ++plain;
        }
      } else {
        digits(j);
      }
      return true;
    };
    if (!star_or_digits()) return {};
    if (j < n && s[j] == '.') {
      ++j;
      if (!star_or_digits()) return {};
    }
    if (j < n && s[j] == '<') {
      const std::size_t close = s.find('>', j);
      if (close == std::string::npos) return {};
      const std::string name = s.substr(j + 1, close - j - 1);
      if (!ValidPriName(name)) return {};
      found.push_back({j, close + 1, name});
      i = close + 1;
      continue;
    }
    // size modifiers, then the conversion
    while (j < n && std::strchr("hlLqjztZ", s[j]) != nullptr) ++j;
    if (j >= n || std::strchr("diouxXeEfFgGaAcspnCSm", s[j]) == nullptr) return {};
    if (s[j] == 'm') --(has_number ? numbered : plain);  // %m takes no argument
    i = j + 1;
  }
  if (numbered > 0 && plain > 0) return {};
  for (bool used : numbered_args)
    if (!used) return {};
  return found;
}

// `strings` (the forms, or one msgid) cut at their system-dependent
// directives; each string keeps its NUL at its end. `names` collects the
// segment names in the order they are first met.
std::vector<Piece> Split(const std::vector<const std::string*>& strings, std::vector<std::string>& names,
                         bool translation) {
  // Starts with one piece, so back() is valid throughout. The last piece of one form also takes
  // the start of the next: "%<PRIu64> a" and "%<PRIu64> b" give {"%", 0}, {" a\0%", 0}, {" b\0",
  // -1}.
  std::vector<Piece> pieces(1, Piece{"", -1});
  for (const std::string* s : strings) {
    std::size_t at = 0;
    for (const Directive& d : SysdepDirectives(*s, translation)) {
        pieces.back().text.append(*s, at, d.from - at);
        auto found = std::find(names.begin(), names.end(), d.name);
        if (found == names.end()) found = names.insert(names.end(), d.name);
        pieces.back().ref = static_cast<std::int32_t>(found - names.begin());
        pieces.push_back(Piece{"", -1});
        at = d.to;
      }
    pieces.back().text.append(*s, at, std::string::npos);
    pieces.back().text += '\0';
  }
  return pieces;
}

bool HasSysdep(const std::string& s, bool translation) { return !SysdepDirectives(s, translation).empty(); }

bool IsPrime(std::uint32_t candidate) {
  // msgfmt's test, which takes 3 for a composite.
  std::uint64_t divn = 3, sq = divn * divn;
  // sq stays the square of divn, since (d + 2)^2 = d^2 + 4(d + 1): 9 + 4 * 4 is 25 when divn goes
  // from 3 to 5. For 1 the loop does not run and 1 % 3 is not 0, so 1 passes; HashSize raises it.
  while (sq < candidate && candidate % divn != 0) {
    ++divn;
    sq += 4 * divn;
    ++divn;
  }
  return candidate % divn != 0;
}

class Out {
 public:
  explicit Out(bool big) : big_(big) {}
  void U32(std::uint32_t v) {
    char b[4];
    // Shifts instead of copying memory, so the result does not depend on the byte order of the
    // machine: 1 is 01 00 00 00, or 00 00 00 01 when big.
    for (int i = 0; i < 4; ++i) b[big_ ? 3 - i : i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    data.append(b, 4);
  }
  std::string data;

 private:
  bool big_;
};

}  // namespace

std::uint32_t HashSize(std::uint32_t n) {
  // About a third more slots than strings, made odd, then raised to the next number IsPrime
  // accepts: 10 gives 13; 20 gives 26, then 27, then 29. The 64-bit product keeps n * 4 from
  // overflowing. The minimum of 3 matters to WriteMo, which takes a remainder by the size less 2.
  std::uint32_t seed = static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * 4) / 3);
  seed |= 1;
  while (!IsPrime(seed)) seed += 2;
  return seed < 3 ? 3 : seed;
}

std::uint32_t HashString(const std::string& key) {
  std::uint32_t hval = 0;
  for (unsigned char c : key) {
    if (c == '\0') break;
    // Four bits of room per character: "ab" gives 97 * 16 + 98 = 1650. Bits that reach the top
    // four are folded into bits 4 to 7 and cleared, so the next shift loses nothing.
    hval = (hval << 4) + c;
    const std::uint32_t g = hval & (0xFu << 28);
    if (g != 0) {
      hval ^= g >> 24;
      hval ^= g;
    }
  }
  return hval;
}

std::string WriteMo(std::vector<MoMessage> messages, const MoOptions& options) {
  struct Entry {
    std::string key;  // ctx\4msgid: the sort key and the hashed string
    // Points into `messages`, which must therefore keep its size and order until the end.
    const MoMessage* m;
    bool sysdep;
  };
  std::vector<Entry> entries;
  entries.reserve(messages.size());
  for (const MoMessage& m : messages) {
    std::string key = m.has_msgctxt ? m.msgctxt + '\4' + m.msgid : m.msgid;
    bool sysdep = false;
    if (m.c_format) {
      sysdep = HasSysdep(m.msgid, false);
      for (const std::string& s : m.msgstr) sysdep = sysdep || HasSysdep(s, true);
    }
    entries.push_back({std::move(key), &m, sysdep});
  }
  // Readers may find a key by binary search, so the table has to be in byte order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });

  // The static strings sorted; the system-dependent ones in the order
  // they were given, as msgfmt writes them.
  std::vector<const Entry*> statics, sysdeps;
  for (const Entry& e : entries) if (e.sysdep) sysdeps.push_back(&e);
  // The messages lie in one vector, so comparing their addresses restores the order of the input.
  std::sort(sysdeps.begin(), sysdeps.end(), [](const Entry* a, const Entry* b) { return a->m < b->m; });
  for (const Entry& e : entries) if (!e.sysdep) statics.push_back(&e);
  const std::uint32_t n = static_cast<std::uint32_t>(statics.size());
  const std::uint32_t ns = static_cast<std::uint32_t>(sysdeps.size());

  auto orig_of = [](const Entry& e) {
    std::string s = e.key;
    if (e.m->plural) {
      s += '\0';
      s += e.m->msgid_plural;
    }
    return s;
  };
  auto trans_of = [](const Entry& e) {
    std::string s;
    for (std::size_t k = 0; k < e.m->msgstr.size(); ++k) {
      if (k) s += '\0';
      s += e.m->msgstr[k];
    }
    return s;
  };

  // The system-dependent strings as pieces; the segment names in order.
  std::vector<std::string> names;
  bool uses_i = false;
  std::vector<std::vector<Piece>> orig_pieces, trans_pieces;
  for (const Entry* e : sysdeps) {
    std::vector<const std::string*> id{&e->key};
    std::vector<Piece> o = Split(id, names, false);
    if (e->m->plural) {
      // Goes behind the NUL that Split put after the msgid and adds to the piece that ends the
      // string.
      o.back().text += e->m->msgid_plural;
      o.back().text += '\0';
    }
    orig_pieces.push_back(std::move(o));
    std::vector<const std::string*> forms;
    for (const std::string& s : e->m->msgstr) forms.push_back(&s);
    std::vector<Piece> t = Split(forms, names, true);
    for (const Piece& p : t)
      if (p.ref >= 0 && names[static_cast<std::size_t>(p.ref)] == "I") uses_i = true;
    trans_pieces.push_back(std::move(t));
  }

  const bool with_sysdep = ns > 0;
  const std::uint32_t hash_size = (options.hash || with_sysdep) ? HashSize(n + ns) : 0;
  // Seven 32-bit words, or twelve with the five for the system-dependent parts.
  const std::uint32_t header = with_sysdep ? 48 : 28;
  const std::uint32_t orig_tab = header;
  const std::uint32_t trans_tab = orig_tab + 8 * n;
  const std::uint32_t hash_tab = trans_tab + 8 * n;
  std::uint32_t at = hash_tab + 4 * hash_size;
  const std::uint32_t seg_tab = at;
  std::uint32_t orig_sys_tab = 0, trans_sys_tab = 0;
  std::vector<std::uint32_t> orig_desc, trans_desc;
  if (with_sysdep) {
    at += 8 * static_cast<std::uint32_t>(names.size());
    orig_sys_tab = at;
    at += 4 * ns;
    trans_sys_tab = at;
    at += 4 * ns;
    for (const auto& p : orig_pieces) {
      orig_desc.push_back(at);
      at += 4 + 8 * static_cast<std::uint32_t>(p.size());
    }
    for (const auto& p : trans_pieces) {
      trans_desc.push_back(at);
      at += 4 + 8 * static_cast<std::uint32_t>(p.size());
    }
  }

  Out out(options.big_endian);
  // Written through U32 like the rest, so its byte order tells a reader that of the file.
  out.U32(0x950412de);
  out.U32(with_sysdep ? (uses_i ? 0x10001 : 1) : 0);
  out.U32(n);
  out.U32(orig_tab);
  out.U32(trans_tab);
  out.U32(hash_size);
  out.U32(hash_tab);
  std::vector<std::string> origs, transs;
  for (const Entry* e : statics) {
    origs.push_back(orig_of(*e));
    transs.push_back(trans_of(*e));
  }
  // A static string is followed by a NUL that the offsets allow for but its length in the table
  // leaves out.
  std::uint32_t strings = at;
  std::vector<std::uint32_t> orig_off, trans_off;
  for (const std::string& s : origs) {
    orig_off.push_back(strings);
    strings += static_cast<std::uint32_t>(s.size()) + 1;
  }
  for (const std::string& s : transs) {
    trans_off.push_back(strings);
    strings += static_cast<std::uint32_t>(s.size()) + 1;
  }
  if (with_sysdep) {
    out.U32(static_cast<std::uint32_t>(names.size()));
    out.U32(seg_tab);
    out.U32(ns);
    out.U32(orig_sys_tab);
    out.U32(trans_sys_tab);
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    out.U32(static_cast<std::uint32_t>(origs[i].size()));
    out.U32(orig_off[i]);
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    out.U32(static_cast<std::uint32_t>(transs[i].size()));
    out.U32(trans_off[i]);
  }
  if (hash_size > 0) {
    std::vector<std::uint32_t> slots(hash_size, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t h = HashString(statics[i]->key);
      std::uint32_t idx = h % hash_size;
      // A step from 1 to hash_size - 2, so a taken slot leads to another one. Slots hold the index
      // plus one, since 0 means empty. The subtraction below wraps without letting idx + incr
      // overflow: in 13 slots, index 10 and step 5 give 10 - (13 - 5) = 2.
      const std::uint32_t incr = 1 + h % (hash_size - 2);
      while (slots[idx] != 0) idx = idx >= hash_size - incr ? idx - (hash_size - incr) : idx + incr;
      slots[idx] = i + 1;
    }
    for (std::uint32_t s : slots) out.U32(s);
  }
  if (with_sysdep) {
    // Segment names and the system-dependent strings follow the static ones.
    std::uint32_t names_at = strings;
    for (const std::string& name : names) {
      // Unlike that of a static string, the length of a segment name includes its NUL.
      out.U32(static_cast<std::uint32_t>(name.size()) + 1);
      out.U32(names_at);
      names_at += static_cast<std::uint32_t>(name.size()) + 1;
    }
    for (std::uint32_t d : orig_desc) out.U32(d);
    for (std::uint32_t d : trans_desc) out.U32(d);
    std::uint32_t text_at = names_at;
    for (const auto* all : {&orig_pieces, &trans_pieces})
      for (const auto& pieces : *all) {
        // text_at is where this string begins; its pieces lie there end to end, as the last loop
        // of the function appends them.
        out.U32(text_at);
        for (const Piece& p : pieces) {
          out.U32(static_cast<std::uint32_t>(p.text.size()));
          // -1 becomes 0xFFFFFFFF, which marks the last piece.
          out.U32(static_cast<std::uint32_t>(p.ref));
          text_at += static_cast<std::uint32_t>(p.text.size());
        }
      }
  }
  // The appends from here on follow the order in which the offsets were given out: ids,
  // translations, segment names, then pieces.
  for (const std::string& s : origs) out.data.append(s.c_str(), s.size() + 1);
  for (const std::string& s : transs) out.data.append(s.c_str(), s.size() + 1);
  if (with_sysdep) {
    for (const std::string& name : names) out.data.append(name.c_str(), name.size() + 1);
    for (const auto* all : {&orig_pieces, &trans_pieces})
      for (const auto& pieces : *all)
        for (const Piece& p : pieces) out.data += p.text;
  }
  // A plain return does not move a member; without std::move the bytes would be copied.
  return std::move(out.data);
}

}  // namespace msgfmt
