// Seeded random gettext plural expressions over the whole grammar: nesting,
// every operator, spacing with blanks and tabs, literals up to 2^64 - 1.
// For the tests that hold the compiled expressions to the plain evaluator
// and to glibc.
#ifndef PLURALS_TESTS_EXPRESSION_GENERATOR_H
#define PLURALS_TESTS_EXPRESSION_GENERATOR_H

#include <cstdint>
#include <random>
#include <string>

class ExpressionGenerator {
 public:
  // `million`: now and then n % 1000000, whose period makes reading slow.
  explicit ExpressionGenerator(uint32_t seed, bool million = true) : rng_(seed), million_(million) {}

  // An expression nested at most `depth` levels.
  std::string Next(int depth = 5) { return Expression(depth); }

  // A small number of forms for a header around the expression.
  int Forms() { return Pick(1, 6); }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Pick(0, 99) < percent; }

  std::string Blank() {
    static const char* const kBlanks[] = {"", "", "", " ", " ", "  ", "\t", " \t "};
    return kBlanks[Pick(0, 7)];
  }

  std::string Literal() {
    switch (Pick(0, 9)) {
      case 0: return "18446744073709551615";
      case 1: return "4294967296";
      case 2: return "4294967295";
      case 3: return "2147483648";
      case 4: return std::to_string(std::uniform_int_distribution<uint64_t>()(rng_));
      case 5: return "00" + std::to_string(Pick(0, 20));
      default: return std::to_string(Pick(0, 120));
    }
  }

  std::string Modulus() {
    // A period of a million (CLDR's rules for the Romance languages) makes
    // reading slow enough to keep it rare here.
    static const char* const kModuli[] = {"10", "100", "10", "100", "7", "20", "3", "1", "12", "1000"};
    return million_ && Chance(2) ? "1000000" : kModuli[Pick(0, 9)];
  }

  std::string Leaf() {
    switch (Pick(0, 5)) {
      case 0: return "n";
      case 1: return "n" + Blank() + "%" + Blank() + Modulus();
      case 2: return "n" + Blank() + "%" + Blank() + Modulus();
      case 3: return Literal();
      default: return std::to_string(Pick(0, 25));
    }
  }

  std::string Expression(int depth) {
    if (depth <= 0 || Chance(25)) return Leaf();
    static const char* const kBinary[] = {"*", "/", "%", "+", "-", "<", ">", "<=", ">=",
                                          "==", "!=", "&&", "||", "==", "<", "%"};
    switch (Pick(0, 9)) {
      case 0: return "!" + Blank() + Expression(depth - 1);
      case 1:
      case 2:
        return Expression(depth - 1) + Blank() + "?" + Blank() + Expression(depth - 1) + Blank() + ":" +
               Blank() + Expression(depth - 1);
      case 3: return "(" + Blank() + Expression(depth - 1) + Blank() + ")";
      default: {
        const std::string op = kBinary[Pick(0, 15)];
        return Expression(depth - 1) + Blank() + op + Blank() + Expression(depth - 1);
      }
    }
  }

  std::mt19937 rng_;
  bool million_;
};

#endif  // PLURALS_TESTS_EXPRESSION_GENERATOR_H
