// CLDR plural rules read from their text ("one: i = 1 and v = 0; few: ...;
// other: "): restricted to whole numbers as a gettext expression (n and i
// the count; v, w, f, t, c and e, the digits and exponent of a fraction, 0),
// in full as relations, evaluated on a number's operands, and compared by
// meaning. The generator's reading of the rules; the library never reads
// CLDR's syntax.
#ifndef PLURALS_TOOLS_CLDR_RULES_H
#define PLURALS_TOOLS_CLDR_RULES_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cldr_rules {

// CLDR's order of categories: zero one two few many other.
const std::vector<std::string>& Order();

// A rule restricted to whole numbers.
struct Integers {
  bool ok = false;
  std::vector<std::string> categories;     // of each form, in order
  std::vector<std::string> fraction_only;  // categories only fractions reach
  std::string expression;                  // "c0 ? 0 : c1 ? 1 : ... : k"
};

// The categories whole numbers reach (decided by the library's proof for
// every count) and the gettext expression that selects them. ok false when
// the text does not read or the proof does not decide it.
Integers ForIntegers(const std::string& rules);

// The full rules, fractions and compact exponent included: for each
// category but `other`, in CLDR's order, a disjunction of conjunctions of
// relations.
struct Relation {
  char operand = 'n';   // n i v w f t c (e is read as c)
  uint32_t modulo = 0;  // 0: none
  bool negated = false;
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
};
using Conjunction = std::vector<Relation>;
struct Condition {
  int category = 0;  // index in Order()
  std::vector<Conjunction> disjunction;
};
struct Full {
  bool ok = false;
  std::string why;                    // when not ok
  std::vector<Condition> conditions;  // `other` is not listed: it takes the rest
  std::vector<int> categories;        // every category of the rules, `other` included, in order
};
Full ForDecimals(const std::string& rules);

// A number's operands, each small enough for 64 bits (the numbers the
// comparison below walks).
struct Operands {
  uint64_t i = 0, f = 0, t = 0, v = 0, w = 0, c = 0;
};

// The category (index in Order()) that the rules give the number.
int Evaluate(const Full& rules, const Operands& x);

// Whether two rules mean the same: the same relations (however spelled:
// "n in 1..1" and "n = 1" read alike), or, where they differ, the same
// category on every number of a grid that meets every modulus and bound of
// CLDR's rules: the counts 0..2,100,000 and each million up to 10^9, every
// decimal below 200 with one to three fraction digits, and compact
// exponents 1..9 on decimals below 100.
bool SameMeaning(const Full& a, const Full& b);

// The text of one locale's rules from CLDR's JSON: the "pluralRule-count-
// KEYWORD" values, their samples ("@integer ...", "@decimal ...") dropped,
// as "one: CONDITION; ...; other: " in CLDR's order of categories.
// `conditions` holds (keyword, value) pairs as the JSON gives them.
std::string RulesText(const std::vector<std::pair<std::string, std::string>>& conditions);

// The samples of one category's JSON value, expanded: "0~3" gives 0, 1, 2,
// 3 ("0.0~0.3" gives 0.0, 0.1, 0.2, 0.3, in steps of the last digit), "…"
// is dropped, and "1c6" or "1.1e6" stay as written. `integer` the
// @integer list, `decimal` the @decimal list.
void Samples(const std::string& value, std::vector<std::string>& integer, std::vector<std::string>& decimal);

}  // namespace cldr_rules

#endif  // PLURALS_TOOLS_CLDR_RULES_H
