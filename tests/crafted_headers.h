// Headers crafted to make reading slow, within the reader's bounds (its
// length, nesting and instructions): many distinct large moduli, moduli
// near 2^20, 2^32 and beyond, many thresholds, residues in arithmetic and
// chains of divisions. Each family is filled with terms for as long as the
// header still reads. Shared by the proof's tests and bench/.
#ifndef PLURALS_TESTS_CRAFTED_HEADERS_H
#define PLURALS_TESTS_CRAFTED_HEADERS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <plurals/plurals_gettext.h>

struct CraftedHeader {
  std::string name, header;
};

namespace crafted {

// prefix + term(0) joiner term(1) ... + suffix, while it reads (a bare
// expression whose forms are not decided reads too: it is refused only
// after the proof has tried).
inline std::string Fill(const std::string& prefix, const std::function<std::string(int)>& term,
                        const std::string& joiner, const std::string& suffix, int most = 64) {
  static PluralsGettext g;
  std::string best;
  std::string body;
  for (int i = 0; i < most; ++i) {
    const std::string next = body + (i ? joiner : "") + term(i);
    const std::string header = prefix + next + suffix;
    const int read = PluralsReadGettext(&g, header.c_str(), nullptr);
    if (read <= 0 && read != PLURALS_GETTEXT_FORMS_UNKNOWN) break;
    body = next;
    best = header;
  }
  return best;
}

// A ternary chain "t(0) ? 0 : t(1) ? 1 : ... : last", nplurals its forms.
inline std::string Chain(const std::function<std::string(int)>& test, int most = 40) {
  static PluralsGettext g;
  std::string best;
  for (int forms = 2; forms <= most; ++forms) {
    std::string body;
    for (int i = 0; i + 1 < forms; ++i) body += "(" + test(i) + ")?" + std::to_string(i) + ":";
    body += std::to_string(forms - 1);
    const std::string header = "nplurals=" + std::to_string(forms) + "; plural=" + body + ";";
    if (PluralsReadGettext(&g, header.c_str(), nullptr) <= 0) break;
    best = header;
  }
  return best;
}

inline std::string U(uint64_t x) { return std::to_string(x); }

}  // namespace crafted

inline std::vector<CraftedHeader> CraftedHeaders() {
  using crafted::Chain;
  using crafted::Fill;
  using crafted::U;
  std::vector<CraftedHeader> out;
  const std::string two = "nplurals=2; plural=";
  // One modulus, many residues told apart.
  const uint64_t one_modulus[] = {100003,     1000000,    1048573,        1048576,       4294967291u,
                                  4294967296, 4294967311, 1000000000000u, 9223372036854775783u};
  for (uint64_t k : one_modulus) {
    out.push_back({"equal residues of " + U(k),
                   Fill(two, [k](int i) { return "n%" + U(k) + "==" + U(k / 61 * static_cast<uint64_t>(i) + 7); },
                        "||", ";")});
    out.push_back({"intervals of residues of " + U(k),
                   Fill(two,
                        [k](int i) {
                          const uint64_t lo = k / 37 * static_cast<uint64_t>(i) + 3;
                          return "n%" + U(k) + ">" + U(lo) + "&&n%" + U(k) + "<" + U(lo + 150);
                        },
                        "||", ";")});
  }
  // Distinct moduli, one test each.
  const uint64_t bases[] = {100003, 1048573, 4294967291u, 1000000, 1099511627776u};
  for (uint64_t base : bases) {
    out.push_back({"distinct moduli from " + U(base),
                   Fill(two,
                        [base](int i) {
                          const uint64_t k = base + 2 * static_cast<uint64_t>(i) * (base % 100 == 0 ? 50 : 1);
                          return "n%" + U(k) + "==" + U(k / 3 + static_cast<uint64_t>(i));
                        },
                        "||", ";")});
    out.push_back({"chain of distinct moduli from " + U(base), Chain([base](int i) {
                     const uint64_t k = base + 2 * static_cast<uint64_t>(i) * (base % 100 == 0 ? 50 : 1);
                     return "n%" + U(k) + "<" + U(k / 2 - static_cast<uint64_t>(i));
                   })});
  }
  // Many thresholds of n, small and large.
  const uint64_t steps[] = {7, 1000, 1048573, 4294967291u, 1000000007000u};
  for (uint64_t step : steps) {
    out.push_back({"thresholds every " + U(step),
                   Fill(two,
                        [step](int i) {
                          const uint64_t at = step * (2 * static_cast<uint64_t>(i) + 1);
                          return "n>" + U(at) + "&&n<" + U(at + step / 2 + 1);
                        },
                        "||", ";")});
    out.push_back({"thresholds and a residue every " + U(step),
                   Fill(two,
                        [step](int i) {
                          const uint64_t at = step * (static_cast<uint64_t>(i) + 1);
                          return "n>" + U(at) + "&&n%1000003!=" + U(at % 1000003);
                        },
                        "||", ";")});
  }
  // Residues in arithmetic: chains of divisions of large residues.
  const uint64_t divided[] = {100003, 1048573, 4294967291u, 1000000};
  for (uint64_t k : divided) {
    out.push_back({"divisions of n % " + U(k),
                   Fill(two + "(n%" + U(k), [](int i) { return "/" + U(2 + static_cast<uint64_t>(i) % 5); }, "",
                        ")%7==3;")});
    out.push_back({"residues of n % " + U(k) + " added",
                   Fill(two, [k](int i) { return "n%" + U(k - 2 * static_cast<uint64_t>(i)); }, "+", ">5;")});
    out.push_back({"divided residues compared, n % " + U(k),
                   Fill(two,
                        [k](int i) {
                          return "n%" + U(k + 2 * static_cast<uint64_t>(i)) + "/" + U(3 + static_cast<uint64_t>(i)) +
                                 "==" + U(11 + static_cast<uint64_t>(i));
                        },
                        "||", ";")});
  }
  // Multiples of 100 with many tests: the residues of 100 all told apart.
  out.push_back({"multiples of 100, every residue of 100",
                 Fill(two,
                      [](int i) {
                        const uint64_t k = 100 * (1000 + 7 * static_cast<uint64_t>(i));
                        return "n%" + U(k) + "==" + U(k / 2 + static_cast<uint64_t>(i) * 3 + 1);
                      },
                      "||", ";")});
  out.push_back({"multiples of 100, many forms", Chain([](int i) {
                   const uint64_t k = 100 * (10000 + 13 * static_cast<uint64_t>(i));
                   return "n%" + U(k) + ">=" + U(k / 3 + static_cast<uint64_t>(i) * 7);
                 })});
  // Many tests the table serves: thresholds below 100, residues of 10 and
  // 100, and CLDR's n % 1000000 == 0 as the table's exception.
  out.push_back({"small thresholds and residues of 100",
                 Fill(two,
                      [](int i) {
                        return "n==" + U(3 + 3 * static_cast<uint64_t>(i) % 97) + "||n%100==" +
                               U(50 + static_cast<uint64_t>(i)) + "&&n%10!=" + U(static_cast<uint64_t>(i) % 10);
                      },
                      "||", ";")});
  out.push_back({"a million's residues as an exception", Chain([](int i) {
                   return i == 0 ? std::string("n!=0&&n%1000000==0")
                                 : "n%100==" + U(static_cast<uint64_t>(i)) + "||n<" + U(100 - static_cast<uint64_t>(i));
                 })});
  // Short programs with residues in arithmetic: each run is cheap, and
  // the candidates many.
  for (uint64_t k : {uint64_t{100003}, uint64_t{1048573}, uint64_t{4294967291u}}) {
    out.push_back({"two residues added, n % " + U(k), two + "(n%1000+n%" + U(k) + ")%10==1;"});
    out.push_back({"bare expression of two residues added, n % " + U(k), "(n%1000+n%" + U(k) + ")%10==1"});
  }
  // Bare expressions: their forms counted too.
  out.push_back({"bare expression of distinct moduli",
                 Fill("", [](int i) { return "(n%" + U(1048573 + 2 * static_cast<uint64_t>(i)) + "==" + U(i) + ")"; },
                      "+", "")});
  out.push_back({"bare expression of moduli near 2^32",
                 Fill("", [](int i) { return "(n%" + U(4294967291u - 2 * static_cast<uint64_t>(i)) + "<" + U(5 + i) + ")"; },
                      "+", "")});
  // Its forms counted by one walk, its table tried by another (the
  // slowest a random search found).
  out.push_back({"bare expression walked twice", "((n%1000==407&&n%10<1)&&n%300/13>17)"});
  for (uint64_t k : {uint64_t{4093}, uint64_t{100003}})
    out.push_back({"bare divisions of n % " + U(k),
                   Fill("(n%" + U(k), [](int i) { return "/" + U(2 + static_cast<uint64_t>(i) % 5); }, "", ")%7")});
  return out;
}

#endif  // PLURALS_TESTS_CRAFTED_HEADERS_H
