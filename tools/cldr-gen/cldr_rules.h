// CLDR plural rules, as ICU writes them ("one: i in 1..1 and v in 0..0;
// few: ...; other: "), restricted to whole numbers and written as a gettext
// expression: n and i are the count, and v, w, f, t, c and e (the digits
// and exponent of a fraction) are 0.
#ifndef PLURALS_TOOLS_CLDR_RULES_H
#define PLURALS_TOOLS_CLDR_RULES_H

#include <cstdint>
#include <string>
#include <vector>

#include <plurals/plurals_gettext.h>
#include "internal/header_text.h"

namespace cldr_rules {

// CLDR's order of categories.
inline const std::vector<std::string>& Order() {
  static const std::vector<std::string> order = {"zero", "one", "two", "few", "many", "other"};
  return order;
}

// A condition over whole numbers: a constant, or a gettext expression.
struct Cond {
  bool constant = true;
  bool value = false;
  std::string text;
};

inline Cond Constant(bool v) { return Cond{true, v, ""}; }
inline Cond Text(const std::string& t) { return Cond{false, false, t}; }

class Parser {
 public:
  explicit Parser(const std::string& text) {
    std::string token;
    for (char c : text) {
      if (c == ' ' || c == ',') {
        if (!token.empty()) tokens_.push_back(token);
        token.clear();
      } else {
        token += c;
      }
    }
    if (!token.empty()) tokens_.push_back(token);
  }

  bool Parse(Cond& out) {
    out = Or();
    return ok_ && at_ == tokens_.size();
  }

 private:
  bool Peek(const char* word) const { return at_ < tokens_.size() && tokens_[at_] == word; }
  bool Eat(const char* word) {
    if (!Peek(word)) return false;
    ++at_;
    return true;
  }
  static bool IsRange(const std::string& t) { return !t.empty() && t[0] >= '0' && t[0] <= '9'; }

  Cond Or() {
    Cond c = And();
    while (Eat("or")) {
      const Cond d = And();
      if (c.constant && c.value) continue;
      if (d.constant) {
        if (d.value) c = Constant(true);
        continue;
      }
      c = c.constant ? d : Text(c.text + " || " + d.text);
    }
    return c;
  }

  Cond And() {
    Cond c = Relation();
    while (Eat("and")) {
      const Cond d = Relation();
      if (c.constant && !c.value) continue;
      if (d.constant) {
        if (!d.value) c = Constant(false);
        continue;
      }
      c = c.constant ? d : Text(c.text + " && " + d.text);
    }
    return c;
  }

  Cond Relation() {
    if (at_ >= tokens_.size()) return Fail();
    const std::string operand = tokens_[at_++];
    const bool count = operand == "n" || operand == "i";
    if (!count && operand != "v" && operand != "w" && operand != "f" && operand != "t" && operand != "c" &&
        operand != "e")
      return Fail();
    uint64_t mod = 0;
    if (Eat("mod") || Eat("%")) {
      if (at_ >= tokens_.size()) return Fail();
      mod = std::stoull(tokens_[at_++]);
    }
    bool negated = false;
    if (Eat("not")) negated = true;
    if (Eat("!=")) {
      negated = !negated;
    } else if (!Eat("in") && !Eat("=") && !Eat("within") && !Eat("is")) {
      return Fail();
    }
    if (Eat("not")) negated = !negated;
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    while (at_ < tokens_.size() && IsRange(tokens_[at_])) {
      const std::string& r = tokens_[at_++];
      const std::size_t dots = r.find("..");
      const uint64_t lo = std::stoull(r.substr(0, dots));
      const uint64_t hi = dots == std::string::npos ? lo : std::stoull(r.substr(dots + 2));
      ranges.emplace_back(lo, hi);
    }
    if (ranges.empty()) return Fail();
    if (!count) {  // a fraction's digits: 0 for whole numbers
      bool in = false;
      for (const auto& r : ranges) in = in || (r.first == 0);
      return Constant(in != negated);
    }
    const std::string x = mod ? "n%" + std::to_string(mod) : "n";
    std::string text;
    for (const auto& r : ranges) {
      std::string one;
      if (r.first == r.second) one = x + "==" + std::to_string(r.first);
      else if (r.first == 0) one = x + "<=" + std::to_string(r.second);
      else one = x + ">=" + std::to_string(r.first) + " && " + x + "<=" + std::to_string(r.second);
      text += (text.empty() ? "" : " || ") + one;
    }
    if (negated && ranges.size() == 1 && ranges[0].first == ranges[0].second)
      return Text(x + "!=" + std::to_string(ranges[0].first));
    if (negated) return Text("!(" + text + ")");
    return Text(ranges.size() > 1 ? "(" + text + ")" : text);
  }

  Cond Fail() {
    ok_ = false;
    return Constant(false);
  }

  std::vector<std::string> tokens_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

struct Integers {
  bool ok = false;
  std::vector<std::string> categories;     // of each form, in order
  std::vector<std::string> fraction_only;  // categories only fractions reach
  std::string expression;
};

// The chain "c0 ? 0 : c1 ? 1 : ... : k" over the given categories, the
// last taking every count the others leave.
inline std::string Chain(const std::vector<std::pair<std::string, Cond>>& forms) {
  std::string e;
  for (std::size_t k = 0; k + 1 < forms.size(); ++k) {
    const Cond& c = forms[k].second;
    e += (c.constant ? std::string(c.value ? "1" : "0") : c.text) + " ? " + std::to_string(k) + " : ";
  }
  return e + std::to_string(forms.size() - 1);
}

// Calls visit(index, keyword, condition) for each "keyword: condition" of
// ICU's rule text ("one: n = 1; other: "), `index` the keyword's place in
// Order(), while visit returns true. False when visit stopped, or at a
// keyword Order() lacks (then in `unknown`).
template <typename Visit>
inline bool ForEachRule(const std::string& rules, std::string& unknown, Visit&& visit) {
  std::size_t at = 0;
  while (at < rules.size()) {
    std::size_t end = rules.find(';', at);
    if (end == std::string::npos) end = rules.size();
    const std::string part = rules.substr(at, end - at);
    at = end + 1;
    const std::size_t colon = part.find(':');
    if (colon == std::string::npos) continue;
    std::string keyword = part.substr(0, colon);
    keyword.erase(0, keyword.find_first_not_of(' '));
    std::size_t index = 0;
    while (index < Order().size() && Order()[index] != keyword) ++index;
    if (index == Order().size()) {
      unknown = keyword;
      return false;
    }
    if (!visit(index, keyword, part.substr(colon + 1))) return false;
  }
  return true;
}

inline Integers ForIntegers(const std::string& rules) {
  Integers out;
  // "keyword: condition; keyword: condition; other: "
  std::vector<std::pair<std::string, Cond>> by_category(Order().size());
  std::vector<bool> present(Order().size(), false);
  std::string unknown;
  const bool parsed = ForEachRule(rules, unknown, [&](std::size_t index, const std::string& keyword,
                                                      const std::string& condition) {
    present[index] = true;
    Cond c = Constant(true);  // other
    if (keyword != "other" && !Parser(condition).Parse(c)) return false;
    by_category[index] = {keyword, c};
    return true;
  });
  if (!parsed) return out;
  present.back() = true;
  by_category.back() = {"other", Constant(true)};
  // Which categories whole numbers reach: the library decides it for
  // every count.
  std::vector<std::pair<std::string, Cond>> candidates;
  for (std::size_t i = 0; i < Order().size(); ++i)
    if (present[i]) candidates.push_back(by_category[i]);
  const std::string all = Chain(candidates);
  PluralsGettext g;
  const std::string header = plurals_header_text::Text(candidates.size(), all);
  if (PluralsReadGettext(&g, header.c_str(), nullptr) < 0) return out;
  PluralsGettextFacts facts;
  PluralsGettextAnalyze(&g, &facts);
  if (!facts.proven) return out;
  std::vector<std::pair<std::string, Cond>> reached;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (facts.reached[0] >> k & 1) {
      reached.push_back(candidates[k]);
      out.categories.push_back(candidates[k].first);
    } else {
      out.fraction_only.push_back(candidates[k].first);
    }
  }
  out.expression = Chain(reached);
  out.ok = !reached.empty();
  return out;
}

// The full rules, fractions and compact exponent included, as the library
// evaluates them: for each category but `other`, in CLDR's order, a
// disjunction of conjunctions of relations.
struct Relation {
  char operand = 'n';  // n i v w f t c (e is read as c)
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
  std::string why;                  // when not ok
  std::vector<Condition> conditions;  // `other` is not listed: it takes the rest
  std::vector<int> categories;      // every category of the rules, `other` included, in order
};

inline Full ForDecimals(const std::string& rules) {
  Full out;
  std::vector<Condition> by_category(Order().size());
  std::vector<bool> present(Order().size(), false);
  std::string unknown;
  const bool parsed = ForEachRule(rules, unknown, [&](std::size_t index, const std::string& keyword,
                                                      const std::string& condition) {
    present[index] = true;
    if (keyword == "other") return true;
    std::vector<std::string> tokens;
    std::string token;
    for (char c : condition + " ") {
      if (c == ' ' || c == ',') {
        if (!token.empty()) tokens.push_back(token);
        token.clear();
      } else {
        token += c;
      }
    }
    Condition cond;
    cond.category = static_cast<int>(index);
    Conjunction conj;
    std::size_t t = 0;
    auto eat = [&](const char* w) {
      if (t < tokens.size() && tokens[t] == w) {
        ++t;
        return true;
      }
      return false;
    };
    while (t < tokens.size()) {
      Relation r;
      const std::string& op = tokens[t++];
      if (op.size() != 1 || std::string("niwvftce").find(op[0]) == std::string::npos) {
        out.why = "unknown operand " + op;
        return false;
      }
      r.operand = op[0] == 'e' ? 'c' : op[0];
      if (eat("mod") || eat("%")) {
        if (t >= tokens.size()) return false;
        r.modulo = static_cast<uint32_t>(std::stoul(tokens[t++]));
      }
      if (eat("not")) r.negated = true;
      if (eat("!=")) r.negated = !r.negated;
      else if (eat("within")) { out.why = "within"; return false; }
      else if (!eat("in") && !eat("=") && !eat("is")) { out.why = "no relation"; return false; }
      if (eat("not")) r.negated = !r.negated;
      while (t < tokens.size() && tokens[t][0] >= '0' && tokens[t][0] <= '9') {
        const std::string& rg = tokens[t++];
        const std::size_t dots = rg.find("..");
        const uint32_t lo = static_cast<uint32_t>(std::stoul(rg.substr(0, dots)));
        const uint32_t hi = dots == std::string::npos ? lo : static_cast<uint32_t>(std::stoul(rg.substr(dots + 2)));
        r.ranges.emplace_back(lo, hi);
      }
      if (r.ranges.empty()) { out.why = "no range"; return false; }
      conj.push_back(r);
      if (eat("and")) continue;
      cond.disjunction.push_back(conj);
      conj.clear();
      if (eat("or")) continue;
      if (t < tokens.size()) { out.why = "unexpected " + tokens[t]; return false; }
    }
    by_category[index] = cond;
    return true;
  });
  if (!parsed) {
    if (!unknown.empty()) out.why = "unknown category " + unknown;
    return out;
  }
  present.back() = true;
  for (std::size_t i = 0; i < Order().size(); ++i) {
    if (!present[i]) continue;
    out.categories.push_back(static_cast<int>(i));
    if (i + 1 < Order().size()) out.conditions.push_back(by_category[i]);
  }
  out.ok = true;
  return out;
}

}  // namespace cldr_rules

#endif  // PLURALS_TOOLS_CLDR_RULES_H
