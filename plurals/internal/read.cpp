#include "internal/read.h"

#include <cstring>

#include "internal/code.h"
#include "internal/parse.h"
#include "internal/proof.h"
#include "internal/record.h"
#include "internal/scan.h"

namespace plurals_internal {
namespace {

// strstr within `size` bytes: the offset of the first `word`, or none.
// memchr finds each candidate's first byte (the C library's, word-wide).
std::size_t Search(const char* text, std::size_t size, const char* word, std::size_t length) noexcept {
  for (std::size_t at = 0; at + length <= size;) {
    const void* first = std::memchr(text + at, word[0], size - length + 1 - at);
    if (!first) return kNoField;
    at = static_cast<std::size_t>(static_cast<const char*>(first) - text);
    if (std::memcmp(text + at + 1, word + 1, length - 1) == 0) return at;
    ++at;
  }
  return kNoField;
}

// A rule record's expression as PluralsWriteGettext writes it, built as
// the parser builds that text's tree (the same nodes, in the same order).
class RuleTree {
 public:
  explicit RuleTree(Parser& p) : p_(p) {}

  int Expression(const Plurals& rule) {
    const bool zero = static_cast<uint32_t>(rule.zero_form) <= rule.count;
    int condition = 0;
    if (zero) condition = Compare(kEq, 0, 0);
    const int zero_value = zero ? Constant(p_, static_cast<uint64_t>(rule.zero_form)) : 0;
    const int rest = Ranges(rule, zero);
    return zero ? Choice(p_, condition, zero_value, rest) : rest;
  }

 private:
  int Base(uint32_t modulo) {
    const int n = Variable(p_);
    return modulo == 0 ? n : Binary(p_, kMod, n, Constant(p_, modulo));
  }
  int Compare(Op op, uint32_t modulo, uint32_t k) {
    const int base = Base(modulo);
    return Binary(p_, op, base, Constant(p_, k));
  }

  // The ranges' chain "c0 ? 0 : c1 ? 1 : ... : count", or its short forms.
  int Ranges(const Plurals& rule, bool zero) {
    if (rule.count == 0) return Constant(p_, 0);
    const PluralsForm& f = rule.form[0];
    const bool plain = rule.count == 1 && !zero && f.skip_teens == 0 && f.modulo == 0;
    if (plain && f.start == f.finish) return Compare(kNe, 0, static_cast<uint32_t>(f.start));
    if (plain && f.start == 0 && static_cast<uint32_t>(f.finish) < 0xFFFFFFFFu)
      return Compare(kGt, 0, static_cast<uint32_t>(f.finish));
    // In the text's order: each condition and its value, the last form,
    // then the choices from the innermost out.
    int condition[3], value[3];
    const uint32_t count = rule.count < 3 ? rule.count : 3;
    for (uint32_t i = 0; i < count; ++i) {
      condition[i] = Condition(rule.form[i]);
      value[i] = Constant(p_, i);
    }
    int rest = Constant(p_, rule.count);
    for (uint32_t i = count; i-- > 0;) rest = Choice(p_, condition[i], value[i], rest);
    return rest;
  }

  // A range over b = n or n % m, within what b can be (write.cpp's
  // WriteCondition, case for case); -1 where it holds for every b.
  int Range(const PluralsForm& f) {
    const uint32_t m = static_cast<uint32_t>(f.modulo);
    const uint32_t top = m == 0 ? 0xFFFFFFFFu : m - 1;
    const uint32_t s = static_cast<uint32_t>(f.start), e = static_cast<uint32_t>(f.finish);
    const uint32_t hi = e < top ? e : top;
    if (s <= e) {
      if (s > top) return Constant(p_, 0);
      if (m == 0 && hi == top) return s == 0 ? -1 : Compare(kGe, m, s);
      if (s == hi) return Compare(kEq, m, s);
      if (s == 0 && hi == top) return -1;
      if (s == 0) return Compare(kLe, m, hi);
      if (hi == top) return Compare(kGe, m, s);
      const int low = Compare(kGe, m, s);
      return Binary(p_, kAnd, low, Compare(kLe, m, hi));
    }
    if (s > top) return hi == top ? -1 : Compare(kLe, m, hi);
    if (hi + 1 >= s) return -1;
    const int low = Compare(kGe, m, s);
    return Binary(p_, kOr, low, Compare(kLe, m, hi));
  }
  int Condition(const PluralsForm& f) {
    const int range = Range(f);
    if (f.skip_teens == 0) return range >= 0 ? range : Constant(p_, 1);
    const int below = Compare(kLt, 100, 10);
    const int teens = Binary(p_, kOr, below, Compare(kGe, 100, 20));
    return range >= 0 ? Binary(p_, kAnd, range, teens) : teens;
  }

  Parser& p_;
};

// nplurals=0: every value is nplurals or more, and glibc's lookup gives
// msgstr[0] for each; served as one form, whose value is 0 for every count.
void ServeFormZero(PluralsGettext& out) noexcept {
  Plurals none{};
  none.zero_form = -1;
  ServeRule(out, none);
}

}  // namespace

Fields FindFields(const char* text, std::size_t size, bool with_end) noexcept {
  Fields f{kNoField, 0, false, 2, kNoField, 0};
  if (!text) return f;
  f.nplurals_at = Search(text, size, "nplurals=", 9);
  if (f.nplurals_at != kNoField) {
    std::size_t at = f.nplurals_at + 9;
    while (at < size && plurals_internal::IsSpace(static_cast<unsigned char>(text[at]))) ++at;
    f.number_at = at;
    f.number = at < size && plurals_internal::IsDigit(static_cast<unsigned char>(text[at]));
    if (f.number) {
      uint64_t v = 0;
      for (; at < size && plurals_internal::IsDigit(static_cast<unsigned char>(text[at])); ++at) {
        const uint64_t digit = static_cast<uint64_t>(text[at] - '0');
        v = v > (UINT64_MAX - digit) / 10 ? UINT64_MAX : v * 10 + digit;
      }
      f.nplurals = v;
    }
  }
  const std::size_t plural = Search(text, size, "plural=", 7);
  if (plural != kNoField) {
    f.plural_at = plural + 7;
    f.plural_end = f.plural_at;
    while (with_end && f.plural_end < size && text[f.plural_end] != ';' && text[f.plural_end] != '\n') ++f.plural_end;
  }
  return f;
}

ExpressionReading ReadExpression(PluralsGettext& out, const char* text, std::size_t begin, std::size_t end, uint64_t nplurals,
                       bool bare, bool wrap_numbers) noexcept {
  out = PluralsGettext{};
  plurals_internal::FactsOf(out) = plurals_internal::Facts{};
  ExpressionReading r{};
  Parser p;
  const int root = Parse(p, text, begin, end, wrap_numbers);
  std::size_t at = 0;
  const int error = Compile(out, p, root, begin, &at);
  if (error != 0 && error != PLURALS_GETTEXT_DIVISION_BY_ZERO) {
    r.error = error;
    r.error_at = at;
    return r;
  }
  r.divides_by_zero = error != 0;
  r.zero_at = error != 0 ? at : 0;
  if (bare) {
    // A bare expression is no header: nothing gettext would serve.
    if (r.divides_by_zero) {
      r.error = PLURALS_GETTEXT_DIVISION_BY_ZERO;
      r.error_at = at;
      return r;
    }
    const uint32_t forms = CountForms(out);
    if (forms == 0) {
      r.error = PLURALS_GETTEXT_FORMS_UNKNOWN;
      r.error_at = 0;
      return r;
    }
    out.nplurals = forms;
  } else if (nplurals == 0) {
    ServeFormZero(out);
    return r;
  } else {
    // Above the bound, the bound: each count takes its value below it, else
    // form 0 (glibc would show msgstr[value] up to the header's nplurals,
    // which no catalog has).
    out.nplurals = static_cast<uint32_t>(nplurals < PLURALS_GETTEXT_MAX_FORMS ? nplurals : PLURALS_GETTEXT_MAX_FORMS);
  }
  // The search for a rule text would be most of the work, and the table
  // serves every real header: it waits until someone asks for the rule.
  BuildTable(out);
  plurals_internal::FactsOf(out).rule_reason = PLURALS_RULE_NOT_SEARCHED;
  return r;
}

void ServeFallback(PluralsGettext& out) noexcept {
  Plurals english{};
  english.count = 1;
  english.zero_form = -1;
  english.form[0] = PluralsForm{1, 1, 0, 0};
  ServeRule(out, english);
}

bool ServeRule(PluralsGettext& out, const Plurals& rule) noexcept {
  if (rule.count > 3) return false;
  Parser p;
  Start(p);
  const int root = RuleTree(p).Expression(rule);
  PluralsGettext g{};  // `out` changes only on success
  plurals_internal::FactsOf(g) = plurals_internal::Facts{};
  std::size_t at = 0;
  if (Compile(g, p, root, 0, &at) != 0) return false;
  g.nplurals = rule.count + 1;
  g.rule = rule;
  g.served_by = PLURALS_BY_RULE;
  plurals_internal::FactsOf(g).rule_reason = PLURALS_RULE_FOUND;
  BuildTable(g);
  out = g;
  return true;
}

}  // namespace plurals_internal
