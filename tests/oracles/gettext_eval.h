// A gettext plural expression evaluated straight from its text, the plain
// way: recursive descent with the grammar's precedence, unsigned 64-bit
// arithmetic, lazy ?: && || as gettext's, and a division by zero that the
// evaluation reaches abandoning it with the value 0 (GNU libintl's answer).
// No folding, no compiling: the oracle the compiled expressions are held
// to (and glibc holds both where it does not trap).
#ifndef PLURALS_TESTS_ORACLES_GETTEXT_EVAL_H
#define PLURALS_TESTS_ORACLES_GETTEXT_EVAL_H

#include <cstdint>
#include <string>

class GettextEval {
 public:
  // False when `text` is not an expression (up to ";", newline or end).
  // `*divided_by_zero` (when not null) says the evaluation was abandoned.
  static bool Evaluate(const std::string& text, uint64_t n, uint64_t& value, bool* divided_by_zero = nullptr) {
    GettextEval e(text, n);
    e.Skip();
    value = e.Ternary();
    e.Skip();
    if (e.abandoned_) value = 0;
    if (divided_by_zero) *divided_by_zero = e.abandoned_;
    return e.ok_ && (e.at_ == e.text_.size() || e.text_[e.at_] == ';' || e.text_[e.at_] == '\n');
  }

 private:
  GettextEval(const std::string& text, uint64_t n) : text_(text), n_(n) {}

  char Peek() { return at_ < text_.size() ? text_[at_] : '\0'; }
  void Skip() {
    while (Peek() == ' ' || Peek() == '\t') ++at_;
  }
  bool Eat(const char* token) {
    Skip();
    std::size_t i = 0;
    while (token[i] && at_ + i < text_.size() && text_[at_ + i] == token[i]) ++i;
    if (token[i]) return false;
    at_ += i;
    return true;
  }

  uint64_t Ternary() {
    const uint64_t c = Or();
    if (!Eat("?")) return c;
    // Both branches are read; only the one taken is evaluated.
    dead_ += c == 0;
    const uint64_t a = Ternary();
    dead_ -= c == 0;
    if (!Eat(":")) ok_ = false;
    dead_ += c != 0;
    const uint64_t b = Ternary();
    dead_ -= c != 0;
    return c ? a : b;
  }
  uint64_t Or() {
    uint64_t v = And();
    while (Eat("||")) {
      dead_ += v != 0;
      const uint64_t r = And();
      dead_ -= v != 0;
      v = v || r;
    }
    return v;
  }
  uint64_t And() {
    uint64_t v = Equality();
    while (Eat("&&")) {
      dead_ += v == 0;
      const uint64_t r = Equality();
      dead_ -= v == 0;
      v = v && r;
    }
    return v;
  }
  uint64_t Equality() {
    uint64_t v = Relation();
    for (;;) {
      if (Eat("==")) v = v == Relation();
      else if (Eat("!=")) v = v != Relation();
      else return v;
    }
  }
  uint64_t Relation() {
    uint64_t v = Sum();
    for (;;) {
      if (Eat("<=")) v = v <= Sum();
      else if (Eat(">=")) v = v >= Sum();
      else if (Eat("<")) v = v < Sum();
      else if (Eat(">")) v = v > Sum();
      else return v;
    }
  }
  uint64_t Sum() {
    uint64_t v = Product();
    for (;;) {
      if (Eat("+")) v = v + Product();
      else if (Eat("-")) v = v - Product();
      else return v;
    }
  }
  uint64_t Product() {
    uint64_t v = Unary();
    for (;;) {
      if (Eat("*")) {
        v = v * Unary();
      } else if (Eat("/")) {
        const uint64_t d = Unary();
        Divides(d);
        v = d ? v / d : 0;
      } else if (Eat("%")) {
        const uint64_t d = Unary();
        Divides(d);
        v = d ? v % d : 0;
      } else {
        return v;
      }
    }
  }
  void Divides(uint64_t d) {
    if (d == 0 && dead_ == 0) abandoned_ = true;
  }
  uint64_t Unary() {
    Skip();
    if (Peek() == '!' && (at_ + 1 >= text_.size() || text_[at_ + 1] != '=')) {
      ++at_;
      return !Unary();
    }
    return Primary();
  }
  uint64_t Primary() {
    Skip();
    if (Eat("(")) {
      const uint64_t v = Ternary();
      if (!Eat(")")) ok_ = false;
      return v;
    }
    if (Eat("n")) return n_;
    if (Peek() >= '0' && Peek() <= '9') {
      uint64_t v = 0;
      while (Peek() >= '0' && Peek() <= '9') v = v * 10 + static_cast<uint64_t>(text_[at_++] - '0');
      return v;
    }
    ok_ = false;
    return 0;
  }

  const std::string& text_;
  uint64_t n_;
  std::size_t at_ = 0;
  bool ok_ = true;
  int dead_ = 0;  // inside operands the evaluation does not compute
  bool abandoned_ = false;
};

#endif  // PLURALS_TESTS_ORACLES_GETTEXT_EVAL_H
