/*
 * Reads plural rule text in two ways and compares or prepares such text. For whole numbers, Parser
 * folds the fraction operands to constants and yields a gettext expression, which the library then
 * analyzes to find the forms that counts reach. For decimals, the same text becomes relations that
 * Evaluate tests against a number's operands, and SameMeaning compares two such rule sets. Both
 * readings split the text with ForEachRule and Tokens and number categories by their place in
 * Order(), where `other` comes last and takes what no condition claims. RulesText produces the
 * text that they read, and Samples expands the example lists beside it.
 */
#include "cldr_rules.h"

#include <plurals/plurals_gettext.h>

#include "internal/header_text.h"

namespace cldr_rules {

namespace {

// A condition over whole numbers: a constant, or a gettext expression.
struct Cond {
  // `value` counts only while `constant` is true and `text` only while it is false, so code must
  // test `constant` before it reads either.
  bool constant = true;
  bool value = false;
  std::string text;
};

Cond Constant(bool v) { return Cond{true, v, ""}; }
Cond Text(const std::string& t) { return Cond{false, false, t}; }

// Commas separate like spaces, so "n = 1,3..5" gives "n", "=", "1", "3..5". No token is ever
// empty, which lets the readers look at a token's first character unchecked.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::string token;
  // The added space ends the last token, which would otherwise be lost.
  for (char c : text + " ") {
    if (c == ' ' || c == ',') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  return tokens;
}

// A condition's relations over whole numbers, as a gettext expression.
class Parser {
 public:
  explicit Parser(const std::string& text) : tokens_(Tokens(text)) {}

  // Tokens left over after the last relation make the text unreadable, just as a failed relation
  // does. `out` is overwritten even when the result is false.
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
  // The first character alone decides, so this takes both "5" and "2..4" and stops at words such
  // as "and" or "or".
  static bool IsRange(const std::string& t) { return !t.empty() && t[0] >= '0' && t[0] <= '9'; }

  // The right side is parsed before any folding, since its tokens must be consumed even when the
  // left side already settles the result. A true constant absorbs the rest and a false one drops
  // out. Texts join without parentheses because && binds tighter than || in the expression.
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

  // Folds the other way round: false absorbs and true drops out, so "i = 1 and v = 0" becomes
  // plain "n==1". Joining with && needs each relation's text to hold no bare ||, which Relation
  // ensures with parentheses.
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

  // Reads operand, optional modulus, relation word and ranges, in that order. The operands n and i
  // give text; the others give a constant, though their ranges are still read so that the position
  // ends up behind them.
  Cond Relation() {
    if (at_ >= tokens_.size()) return Fail();
    const std::string operand = tokens_[at_++];
    const bool count = operand == "n" || operand == "i";
    if (!count && operand != "v" && operand != "w" && operand != "f" && operand != "t" && operand != "c" &&
        operand != "e")
      return Fail();
    // Zero stands for no modulus, and the text then uses plain n.
    uint64_t mod = 0;
    if (Eat("mod") || Eat("%")) {
      if (at_ >= tokens_.size()) return Fail();
      mod = std::stoull(tokens_[at_++]);
    }
    // Negation may come before the relation word, within it, or after it ("not in", "!=", "is
    // not"). Each occurrence after the first flips the flag back.
    bool negated = false;
    if (Eat("not")) negated = true;
    if (Eat("!=")) {
      negated = !negated;
    } else if (!Eat("in") && !Eat("=") && !Eat("within") && !Eat("is")) {
      return Fail();
    }
    if (Eat("not")) negated = !negated;
    // The range list has no end mark: it stops at the first token that does not begin with a
    // digit. A single number is stored as a range with equal ends, and the upper end is inclusive.
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    while (at_ < tokens_.size() && IsRange(tokens_[at_])) {
      const std::string& r = tokens_[at_++];
      const std::size_t dots = r.find("..");
      const uint64_t lo = std::stoull(r.substr(0, dots));
      const uint64_t hi = dots == std::string::npos ? lo : std::stoull(r.substr(dots + 2));
      ranges.emplace_back(lo, hi);
    }
    if (ranges.empty()) return Fail();
    // Zero lies in a range of unsigned numbers only if the range starts at 0, so the upper end
    // need not be looked at. "v = 0" gives true, "v != 0" false and "f = 1..9" false.
    if (!count) {  // a fraction's digits: 0 for whole numbers
      bool in = false;
      for (const auto& r : ranges) in = in || (r.first == 0);
      return Constant(in != negated);
    }
    const std::string x = mod ? "n%" + std::to_string(mod) : "n";
    // For "n % 10 = 2..4,9" the loop builds "n%10>=2 && n%10<=4 || n%10==9". A lower bound of 0 is
    // left out, as a count is never below it.
    std::string text;
    for (const auto& r : ranges) {
      std::string one;
      if (r.first == r.second) one = x + "==" + std::to_string(r.first);
      else if (r.first == 0) one = x + "<=" + std::to_string(r.second);
      else one = x + ">=" + std::to_string(r.first) + " && " + x + "<=" + std::to_string(r.second);
      text += (text.empty() ? "" : " || ") + one;
    }
    // One negated number reads shorter as "n%100!=11". The other negated forms need the
    // parentheses, because ! would otherwise bind to the first operand alone.
    if (negated && ranges.size() == 1 && ranges[0].first == ranges[0].second)
      return Text(x + "!=" + std::to_string(ranges[0].first));
    if (negated) return Text("!(" + text + ")");
    // Several ranges contain ||, so they are wrapped to survive a surrounding &&. A single range
    // has at most && and needs nothing.
    return Text(ranges.size() > 1 ? "(" + text + ")" : text);
  }

  // The flag is never set back, so one failure makes Parse return false whatever is read
  // afterwards. The constant returned only lets the callers finish.
  Cond Fail() {
    ok_ = false;
    return Constant(false);
  }

  std::vector<std::string> tokens_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// The chain "c0 ? 0 : c1 ? 1 : ... : k" over the given categories, the
// last taking every count the others leave.
std::string Chain(const std::vector<std::pair<std::string, Cond>>& forms) {
  std::string e;
  // The last form's condition is never written, as it is the final else. A single form therefore
  // gives just "0".
  for (std::size_t k = 0; k + 1 < forms.size(); ++k) {
    const Cond& c = forms[k].second;
    // ?: groups to the right, so the chain needs no parentheses: "n==1" followed by `other` gives
    // "n==1 ? 0 : 1". A constant becomes a literal 1 or 0 to keep the numbering of the forms
    // intact.
    e += (c.constant ? std::string(c.value ? "1" : "0") : c.text) + " ? " + std::to_string(k) + " : ";
  }
  return e + std::to_string(forms.size() - 1);
}

// Calls visit(index, keyword, condition) for each "keyword: condition" of
// the rule text ("one: n = 1; other: "), `index` the keyword's place in
// Order(), while visit returns true. False when visit stopped, or at a
// keyword Order() lacks (then in `unknown`).
template <typename Visit>
bool ForEachRule(const std::string& rules, std::string& unknown, Visit&& visit) {
  std::size_t at = 0;
  while (at < rules.size()) {
    std::size_t end = rules.find(';', at);
    // The last rule, usually "other: ", has no semicolon after it and runs to the end of the text.
    if (end == std::string::npos) end = rules.size();
    const std::string part = rules.substr(at, end - at);
    at = end + 1;
    const std::size_t colon = part.find(':');
    // Pieces without a colon, such as blanks after a final semicolon, are skipped and do not count
    // as errors.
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

// `n` is tested through i and corrected for fractions afterwards, and the letters not listed, in
// practice c, read the compact exponent.
bool Holds(const Relation& r, const Operands& x) {
  uint64_t value = 0;
  switch (r.operand) {
    case 'n': case 'i': value = x.i; break;
    case 'v': value = x.v; break;
    case 'w': value = x.w; break;
    case 'f': value = x.f; break;
    case 't': value = x.t; break;
    default: value = x.c; break;
  }
  // Zero means no modulus, and the test also keeps the division from being by zero.
  if (r.modulo) value %= r.modulo;
  bool in = false;
  for (const auto& range : r.ranges) in = in || (value >= range.first && value <= range.second);
  // n = 1..2 holds for whole numbers only: n is i when there is no fraction.
  if (r.operand == 'n' && x.t != 0) in = false;
  // Negation comes after the fraction check, so for 1.5 "n = 1" fails and "n != 1" holds. For 1.0,
  // t is 0 and "n = 1" holds.
  return in != r.negated;
}

// The comparison depends on order: the same relations joined in another sequence count as
// different here. That costs only time, since SameMeaning then compares by evaluation.
bool SameRelations(const Full& a, const Full& b) {
  if (a.categories != b.categories || a.conditions.size() != b.conditions.size()) return false;
  for (std::size_t k = 0; k < a.conditions.size(); ++k) {
    const Condition &x = a.conditions[k], &y = b.conditions[k];
    if (x.category != y.category || x.disjunction.size() != y.disjunction.size()) return false;
    for (std::size_t d = 0; d < x.disjunction.size(); ++d) {
      if (x.disjunction[d].size() != y.disjunction[d].size()) return false;
      for (std::size_t r = 0; r < x.disjunction[d].size(); ++r) {
        const Relation &p = x.disjunction[d][r], &q = y.disjunction[d][r];
        if (p.operand != q.operand || p.modulo != q.modulo || p.negated != q.negated || p.ranges != q.ranges)
          return false;
      }
    }
  }
  return true;
}

// Operands of the decimal k / 10^digits (digits 1..3), with the compact
// exponent c applied ("1.5c3" is 1500).
Operands DecimalOperands(uint64_t k, uint64_t digits, uint64_t c) {
  uint64_t scale = 1;
  for (uint64_t d = 0; d < digits; ++d) scale *= 10;
  Operands x;
  // For k = 15, digits = 1 and c = 3 this starts at i = 1, f = 5, v = 1. One pass of the loop
  // gives i = 15, f = 0, v = 0 with two steps left, and these make i = 1500.
  uint64_t i = k / scale, f = k % scale, v = digits;
  while (c > 0 && v > 0) {  // the point moves right over a fraction digit
    scale /= 10;
    i = i * 10 + f / scale;
    f %= scale;
    --v;
    --c;
  }
  // Once the fraction digits are used up, each remaining step of the exponent appends a zero to
  // the integer part.
  for (; c > 0; --c) i *= 10;
  x.i = i;
  x.f = f;
  x.v = v;
  // t and w are f and v without trailing zeros: 1.50 has f = 50, v = 2, t = 5, w = 1. The bound on
  // w ends the loop when f is 0, which can be divided by ten forever.
  uint64_t t = f, w = v;
  while (w > 0 && t % 10 == 0) t /= 10, --w;
  x.t = t;
  x.w = w;
  return x;
}

}  // namespace

const std::vector<std::string>& Order() {
  // The positions serve as category numbers in Full, Evaluate and the range tables, so a
  // reordering changes all of these. `other` must stay last, because it is reached through back()
  // and size() - 1.
  static const std::vector<std::string> order = {"zero", "one", "two", "few", "many", "other"};
  return order;
}

// Works in two rounds: a chain over all categories present goes to the library, then a second
// chain keeps just the forms that some count reaches. Each early return leaves `ok` false.
Integers ForIntegers(const std::string& rules) {
  Integers out;
  std::vector<std::pair<std::string, Cond>> by_category(Order().size());
  std::vector<bool> present(Order().size(), false);
  std::string unknown;
  const bool parsed = ForEachRule(rules, unknown, [&](std::size_t index, const std::string& keyword,
                                                      const std::string& condition) {
    present[index] = true;
    // The text after "other:" is not parsed; the category always holds.
    Cond c = Constant(true);  // other
    if (keyword != "other" && !Parser(condition).Parse(c)) return false;
    by_category[index] = {keyword, c};
    return true;
  });
  if (!parsed) return out;
  // `other` is added even if the text does not name it, so the candidate list is never empty and
  // its last form takes the rest.
  present.back() = true;
  by_category.back() = {"other", Constant(true)};
  // Which categories whole numbers reach: the library decides it for
  // every count.
  std::vector<std::pair<std::string, Cond>> candidates;
  for (std::size_t i = 0; i < Order().size(); ++i)
    if (present[i]) candidates.push_back(by_category[i]);
  const std::string all = Chain(candidates);
  PluralsGettext g;
  // The analysis works on a parsed header, so the form count and the chain are first put into
  // header text and read back. A negative result means that the reader refused it.
  const std::string header = plurals_internal::Text(candidates.size(), all);
  if (PluralsReadGettext(&g, header.c_str(), nullptr) < 0) return out;
  PluralsGettextFacts facts;
  PluralsGettextAnalyze(&g, &facts);
  if (!facts.proven) return out;
  std::vector<std::pair<std::string, Cond>> reached;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    // Bit k belongs to candidates[k], since Chain numbers the forms by their place in that list.
    // There are at most six candidates, so the first word holds all their bits.
    if (facts.reached[0] >> k & 1) {
      reached.push_back(candidates[k]);
      out.categories.push_back(candidates[k].first);
    } else {
      out.fraction_only.push_back(candidates[k].first);
    }
  }
  // Forms are renumbered here. With "one: i = 1 and v = 0; many: v != 0; other: " the first chain
  // is "n==1 ? 0 : 0 ? 1 : 2"; `many` is never reached, so the result is "n==1 ? 0 : 1" and `many`
  // goes to fraction_only.
  out.expression = Chain(reached);
  out.ok = !reached.empty();
  return out;
}

// Follows the same grammar as Parser but folds nothing, because v, w, f, t and c matter once a
// number has a fraction or an exponent. `ok` is set only at the very end.
Full ForDecimals(const std::string& rules) {
  Full out;
  std::vector<Condition> by_category(Order().size());
  std::vector<bool> present(Order().size(), false);
  std::string unknown;
  const bool parsed = ForEachRule(rules, unknown, [&](std::size_t index, const std::string& keyword,
                                                      const std::string& condition) {
    present[index] = true;
    if (keyword == "other") return true;
    const std::vector<std::string> tokens = Tokens(condition);
    Condition cond;
    cond.category = static_cast<int>(index);
    Conjunction conj;
    std::size_t t = 0;
    // Moves `t` forward only on a match, so alternatives can be tried one after another.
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
      // Storing e as c lets rules that differ only in this letter compare as equal.
      r.operand = op[0] == 'e' ? 'c' : op[0];
      if (eat("mod") || eat("%")) {
        if (t >= tokens.size()) return false;
        r.modulo = static_cast<uint32_t>(std::stoul(tokens[t++]));
      }
      if (eat("not")) r.negated = true;
      if (eat("!=")) {
        // For whole numbers "within" equals "in", and Parser accepts it. For fractions it also
        // covers the values between the bounds, which Relation cannot express, so it is refused
        // here.
        r.negated = !r.negated;
      } else if (eat("within")) {
        out.why = "within";
        return false;
      } else if (!eat("in") && !eat("=") && !eat("is")) {
        out.why = "no relation";
        return false;
      }
      if (eat("not")) r.negated = !r.negated;
      while (t < tokens.size() && tokens[t][0] >= '0' && tokens[t][0] <= '9') {
        const std::string& rg = tokens[t++];
        const std::size_t dots = rg.find("..");
        const uint32_t lo = static_cast<uint32_t>(std::stoul(rg.substr(0, dots)));
        const uint32_t hi = dots == std::string::npos ? lo : static_cast<uint32_t>(std::stoul(rg.substr(dots + 2)));
        r.ranges.emplace_back(lo, hi);
      }
      if (r.ranges.empty()) {
        out.why = "no range";
        return false;
      }
      // "and" keeps filling the same conjunction; anything else closes it, and "or" begins the
      // next. "n % 10 = 1 and n % 100 != 11 or v = 2" gives conjunctions of two relations and one.
      conj.push_back(r);
      if (eat("and")) continue;
      cond.disjunction.push_back(conj);
      conj.clear();
      if (eat("or")) continue;
      if (t < tokens.size()) {
        out.why = "unexpected " + tokens[t];
        return false;
      }
    }
    by_category[index] = cond;
    return true;
  });
  if (!parsed) {
    if (!unknown.empty()) out.why = "unknown category " + unknown;
    return out;
  }
  present.back() = true;
  // Walking Order() puts the result in a fixed order whatever order the text had, which Evaluate
  // and SameRelations depend on. `other` is listed as a category but gets no condition.
  for (std::size_t i = 0; i < Order().size(); ++i) {
    if (!present[i]) continue;
    out.categories.push_back(static_cast<int>(i));
    if (i + 1 < Order().size()) out.conditions.push_back(by_category[i]);
  }
  out.ok = true;
  return out;
}

// The first condition that holds wins, so their order matters when two overlap. A condition holds
// if one of its conjunctions has all its relations true.
int Evaluate(const Full& rules, const Operands& x) {
  for (const Condition& c : rules.conditions)
    for (const Conjunction& conj : c.disjunction) {
      bool all = true;
      for (const Relation& r : conj) all = all && Holds(r, x);
      if (all) return c.category;
    }
  return static_cast<int>(Order().size()) - 1;
}

bool SameMeaning(const Full& a, const Full& b) {
  // Equal relations settle the matter without walking millions of numbers.
  if (SameRelations(a, b)) return true;
  auto same = [&](const Operands& x) { return Evaluate(a, x) == Evaluate(b, x); };
  // All operands but i stay 0 through the two loops over whole numbers.
  Operands x;
  for (uint64_t i = 0; i <= 2100000; ++i) {
    x.i = i;
    if (!same(x)) return false;
  }
  for (uint64_t i = 1000000; i <= 1000000000; i += 1000000) {
    x.i = i;
    if (!same(x)) return false;
  }
  for (uint64_t digits = 1; digits <= 3; ++digits) {
    const uint64_t scale = digits == 1 ? 10 : digits == 2 ? 100 : 1000;
    // k counts in units of the last digit: with one digit, k runs from 0 to 1999 and covers 0.0 to
    // 199.9.
    for (uint64_t k = 0; k < 200 * scale; ++k)
      if (!same(DecimalOperands(k, digits, 0))) return false;
  }
  for (uint64_t c = 1; c <= 9; ++c)
    for (uint64_t digits = 0; digits <= 2; ++digits) {
      const uint64_t scale = digits == 0 ? 1 : digits == 1 ? 10 : 100;
      for (uint64_t k = 0; k < 100 * scale; ++k) {
        // DecimalOperands needs at least one digit, so a whole k is passed as k * 10 with one
        // digit. For k = 5 and c = 3, i = 5 and f = 0 become i = 50 when the point moves, then
        // 5000. Since c is at least 1, the extra digit is always used up.
        Operands y = DecimalOperands(k * (digits ? 1 : 10), digits ? digits : 1, c);
        // DecimalOperands applies the exponent but leaves c at 0, and relations on c need it.
        y.c = c;
        if (!same(y)) return false;
      }
    }
  return true;
}

// The outer loop over Order() sorts the output, and pairs with a keyword outside it are left out.
std::string RulesText(const std::vector<std::pair<std::string, std::string>>& conditions) {
  std::string text;
  for (const std::string& keyword : Order())
    for (const auto& [name, value] : conditions) {
      if (name != keyword) continue;
      // Without an "@" the find gives npos and the whole value is kept.
      std::string condition = value.substr(0, value.find('@'));
      condition.erase(0, condition.find_first_not_of(' '));
      while (!condition.empty() && condition.back() == ' ') condition.pop_back();
      text += keyword + ": " + condition + (keyword == "other" ? "" : "; ");
    }
  // The text always names `other`, even when the input had no such pair.
  if (text.find("other: ") == std::string::npos) text += "other: ";
  return text;
}

namespace {

// "0.0~1.5" in steps of its last digit, as texts with the same digits.
void Expand(const std::string& from, const std::string& to, std::vector<std::string>& out) {
  const std::size_t point = from.find('.');
  // The digit count comes from the start value alone, so both ends are expected to be written with
  // equally many fraction digits.
  const std::size_t digits = point == std::string::npos ? 0 : from.size() - point - 1;
  // Drops the point and reads the rest as one integer, so "1.5" becomes 15 and the steps need no
  // floating point.
  auto value = [](const std::string& s) {
    uint64_t v = 0;
    for (char c : s)
      if (c != '.') v = v * 10 + static_cast<uint64_t>(c - '0');
    return v;
  };
  for (uint64_t k = value(from), end = value(to); k <= end; ++k) {
    std::string s = std::to_string(k);
    // Pads until at least one digit stands before the point: 3 with one fraction digit becomes
    // "03", then "0.3".
    if (digits) {
      while (s.size() <= digits) s = "0" + s;
      s.insert(s.size() - digits, ".");
    }
    out.push_back(s);
  }
}

}  // namespace

void Samples(const std::string& value, std::vector<std::string>& integer, std::vector<std::string>& decimal) {
  // Null until a marker is met, so the condition text before "@integer" or "@decimal" is skipped.
  // Samples are appended, and what the lists already hold stays.
  std::vector<std::string>* list = nullptr;
  for (const std::string& token : Tokens(value)) {
    if (token == "@integer") list = &integer;
    else if (token == "@decimal") list = &decimal;
    else if (!list || token == "\xe2\x80\xa6" || token == "...") continue;
    else if (token.find('~') != std::string::npos) Expand(token.substr(0, token.find('~')), token.substr(token.find('~') + 1), *list);
    else list->push_back(token);
  }
}

}  // namespace cldr_rules
