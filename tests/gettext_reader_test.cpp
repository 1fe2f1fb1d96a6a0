// gettext Plural-Forms headers: reading and its errors, evaluation against
// the plain evaluator, the proof of equality, conversion to rule records
// and back, and every real header of the catalog data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals.h>
#include <plurals/plurals_compiled.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>
#include <plurals/plurals_languages.h>

#include "gettext_info.h"
#include "counts.h"
#include "expression_generator.h"
#include "internal/header_text.h"
#include "test_data.h"
#include "oracles/gettext_eval.h"
#include "oracles/reference_selection.h"
#include "internal/expression.h"
#include "internal/period.h"
#include "internal/record.h"
#include "internal/shape.h"
#include "plurals_test.h"

namespace {

struct ReadCase {
  std::string text;
  int result;             // nplurals, or the error
  std::size_t error_at;   // for errors
  bool served = false;    // refused, yet served as gettext serves it (below)
};

const std::string kPolish = "n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2";

const ReadCase kReadCases[] = {
    // Headers as catalogs carry them, the fields in any order.
    {"nplurals=3; plural=" + kPolish + ";", 3, 0},
    {"Plural-Forms: nplurals=3; plural=(" + kPolish + ");\n", 3, 0},
    {"plural=n != 1; nplurals=2;", 2, 0},
    {"nplurals= \t2; plural=n>1", 2, 0},
    {"nplurals=2; plural=n != 1\nX-Generator: x", 2, 0},
    {"nplurals=1; plural=0;", 1, 0},
    // Bare expressions: as many forms as their largest value + 1.
    {"n != 1", 2, 0},
    {kPolish, 3, 0},
    {"\tn\t%\t10 ==\t1 ", 2, 0},
    {"0", 1, 0},
    {"", PLURALS_GETTEXT_SYNTAX_ERROR, 0},
    // Syntax errors, at the byte of the token that does not fit.
    {"n +", PLURALS_GETTEXT_SYNTAX_ERROR, 3},
    {"n = 1", PLURALS_GETTEXT_SYNTAX_ERROR, 2},
    {"n & 1", PLURALS_GETTEXT_SYNTAX_ERROR, 2},
    {"n | 1", PLURALS_GETTEXT_SYNTAX_ERROR, 2},
    {"(n != 1", PLURALS_GETTEXT_SYNTAX_ERROR, 7},
    {"n != 1)", PLURALS_GETTEXT_SYNTAX_ERROR, 6},
    {"n ? 1", PLURALS_GETTEXT_SYNTAX_ERROR, 5},
    {"x != 1", PLURALS_GETTEXT_SYNTAX_ERROR, 0},
    {"N != 1", PLURALS_GETTEXT_SYNTAX_ERROR, 0},
    {"-n", PLURALS_GETTEXT_SYNTAX_ERROR, 0},
    {"n != 1\r", PLURALS_GETTEXT_SYNTAX_ERROR, 6},  // glibc's blanks are space and tab only
    {"n ! 1", PLURALS_GETTEXT_SYNTAX_ERROR, 2},
    {"nplurals=2; plural=n !=;", PLURALS_GETTEXT_SYNTAX_ERROR, 23},
    // The header's own faults.
    {"plural=n != 1;", PLURALS_GETTEXT_NO_NPLURALS, 0},
    {"nplurals=2;", PLURALS_GETTEXT_NO_PLURAL, 0},
    {"nplurals=0; plural=0;", PLURALS_GETTEXT_BAD_NPLURALS, 9, true},
    {"nplurals=; plural=0;", PLURALS_GETTEXT_BAD_NPLURALS, 9},
    {"nplurals=-2; plural=0;", PLURALS_GETTEXT_BAD_NPLURALS, 9},
    {"nplurals=256; plural=0;", PLURALS_GETTEXT_BAD_NPLURALS, 9, true},
    {"nplurals=99999999999999999999999; plural=0;", PLURALS_GETTEXT_BAD_NPLURALS, 9, true},
    {"nplurals=0; plural=n +;", PLURALS_GETTEXT_SYNTAX_ERROR, 22},  // glibc falls back: the expression
    {"nplurals=255; plural=n%255;", 255, 0},
    // Constants that cannot be computed.
    {"n / 0", PLURALS_GETTEXT_DIVISION_BY_ZERO, 2},
    {"n % (2 - 2)", PLURALS_GETTEXT_DIVISION_BY_ZERO, 2},
    {"18446744073709551615 != n", 2, 0},
    {"n != 18446744073709551616", PLURALS_GETTEXT_NUMBER_TOO_LARGE, 5},
    // Bare expressions whose forms cannot be decided for every count.
    {"n", PLURALS_GETTEXT_FORMS_UNKNOWN, 0},
    {"n * 2 % 3", PLURALS_GETTEXT_FORMS_UNKNOWN, 0},
    {"nplurals=3; plural=n * 2 % 3;", 3, 0},
    // The bounds.
    {"nplurals=2; plural=" + std::string(4100, ' ') + "n;", PLURALS_GETTEXT_TOO_LONG, 4096},
    {std::string(32, '(') + "n" + std::string(32, ')') + " != 1", PLURALS_GETTEXT_TOO_DEEP, 32},
    {std::string(31, '(') + "n" + std::string(31, ')') + " != 1", 2, 0},
    {std::string(40, '!') + "n", PLURALS_GETTEXT_TOO_DEEP, 31},
};

std::string Describe(const std::string& text) { return text.size() > 80 ? text.substr(0, 80) + "..." : text; }

TEST(GettextReader, KnownTexts) {
  for (const ReadCase& c : kReadCases) {
    PluralsGettext g;
    std::size_t at = 12345;
    EXPECT_EQ(PluralsReadGettext(&g, c.text.c_str(), &at), c.result) << Describe(c.text);
    if (c.result < 0) {
      EXPECT_EQ(at, c.error_at) << Describe(c.text);
      if (c.served) continue;
      // glibc's fallback: n != 1 with two forms.
      EXPECT_EQ(g.nplurals, 2u) << Describe(c.text);
      EXPECT_EQ(PluralsGettextForm(&g, 1), 0);
      EXPECT_EQ(PluralsGettextForm(&g, 0), 1);
    } else {
      EXPECT_EQ(g.nplurals, static_cast<uint32_t>(c.result)) << Describe(c.text);
    }
  }
}

// Headers glibc reads and this reader refuses are served as gettext serves
// them: nplurals=0 gives msgstr[0] for every count (glibc's lookup: every
// value is nplurals or more), nplurals beyond this library's bound keeps
// the expression and its forms, and a division by a constant 0 gives form
// 0 where the evaluation reaches it (GNU libintl; glibc raises SIGFPE).
struct ServedCase {
  std::string text;
  int result;
  std::size_t error_at;
  uint32_t nplurals;
  std::vector<std::pair<uint64_t, int>> forms;  // count, form
};

const ServedCase kServedCases[] = {
    {"nplurals=0; plural=n != 1;", PLURALS_GETTEXT_BAD_NPLURALS, 9, 1, {{0, 0}, {1, 0}, {2, 0}, {5000000000u, 0}}},
    // nplurals above the bound: that many forms, each count its value below
    // it, form 0 above (as PluralsReadHeader serves it).
    {"nplurals=300; plural=n % 300;", PLURALS_GETTEXT_BAD_NPLURALS, 9, 255,
     {{0, 0}, {1, 1}, {254, 254}, {255, 0}, {256, 0}, {299, 0}, {300, 0}, {4294967296u, 196}}},
    {"nplurals=256; plural=n == 1 ? 255 : 7;", PLURALS_GETTEXT_BAD_NPLURALS, 9, 255, {{1, 0}, {2, 7}}},
    {"nplurals=2; plural=n / 0;", PLURALS_GETTEXT_DIVISION_BY_ZERO, 21, 2, {{0, 0}, {1, 0}, {2, 0}}},
    {"nplurals=2; plural=n == 5 ? n % 0 : 1;", PLURALS_GETTEXT_DIVISION_BY_ZERO, 30, 2, {{4, 1}, {5, 0}, {6, 1}}},
    {"nplurals=3; plural=(n != 1) + 1 / (2 - 2);", PLURALS_GETTEXT_DIVISION_BY_ZERO, 32, 3, {{1, 0}, {2, 0}}},
    {"nplurals=2; plural=n != 1 || 1 / 0;", PLURALS_GETTEXT_DIVISION_BY_ZERO, 31, 2, {{0, 1}, {1, 0}, {2, 1}}},
    {"nplurals=300; plural=n / 0;", PLURALS_GETTEXT_BAD_NPLURALS, 9, 255, {{0, 0}, {7, 0}}},
    {"nplurals=99999999999999999999999; plural=n;", PLURALS_GETTEXT_BAD_NPLURALS, 9, 255,
     {{5, 5}, {254, 254}, {255, 0}, {4294967296u, 0}}},
};

TEST(GettextReader, RefusedButServedAsGettextServes) {
  for (const ServedCase& c : kServedCases) {
    PluralsGettext g;
    std::size_t at = 12345;
    EXPECT_EQ(PluralsReadGettext(&g, c.text.c_str(), &at), c.result) << c.text;
    EXPECT_EQ(at, c.error_at) << c.text;
    EXPECT_EQ(g.nplurals, c.nplurals) << c.text;
    for (const auto& [n, form] : c.forms) EXPECT_EQ(PluralsGettextForm(&g, n), form) << c.text << " at " << n;
  }
}

// nplurals=0 is served as one form whose value is 0 for every count, by
// both readers: msgstr[0] everywhere, and no value for a checker to call
// beyond nplurals (the expression's own value, 5 at 5, is not served).
TEST(GettextReader, NpluralsZeroServedAsOneFormOfValueZero) {
  const std::string value = "nplurals=0; plural=n;";
  const std::string header = "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + value + "\n";
  PluralsGettext by_gettext, by_header;
  EXPECT_EQ(PluralsReadGettext(&by_gettext, value.c_str(), nullptr), PLURALS_GETTEXT_BAD_NPLURALS);
  PluralsHeader info;
  EXPECT_EQ(PluralsReadHeader(&by_header, header.data(), header.size(), &info), 1);
  EXPECT_EQ(info.nplurals, 0u);
  for (const PluralsGettext* g : {&by_gettext, &by_header}) {
    EXPECT_EQ(g->nplurals, 1u);
    for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{5}, uint64_t{4294967296u}, UINT64_MAX}) {
      int divided = 1;
      EXPECT_EQ(PluralsGettextValue(g, n, &divided), 0u) << "at " << n;
      EXPECT_EQ(divided, 0) << "at " << n;
      EXPECT_EQ(PluralsGettextForm(g, n), 0) << "at " << n;
    }
    PluralsGettextFacts facts;
    PluralsGettextAnalyze(g, &facts);
    EXPECT_FALSE(facts.beyond);
    EXPECT_EQ(facts.largest, 0u);
  }
}

// GNU gettext's own example: at 1666 the evaluation divides by zero and
// gives msgstr[0], not msgstr[1].
TEST(GettextReader, DivisionByZeroAbandonsTheEvaluation) {
  PluralsGettext g;
  ASSERT_EQ(PluralsReadGettext(&g, "nplurals=3; plural=(n!=1)+1/(n!=1666);", nullptr), 3);
  EXPECT_EQ(PluralsGettextForm(&g, 1666), 0);
  EXPECT_EQ(PluralsGettextForm(&g, 1665), 2);
  EXPECT_EQ(PluralsGettextForm(&g, 1), 1);
  int divided = 0;
  EXPECT_EQ(PluralsGettextValue(&g, 1666, &divided), 0u);
  EXPECT_EQ(divided, 1);
  PluralsGettextFacts facts;
  PluralsGettextAnalyze(&g, &facts);
  EXPECT_TRUE(facts.proven);
  EXPECT_TRUE(facts.divides_by_zero);
  EXPECT_EQ(facts.first_division_by_zero, 1666u);
}

// Every code has a text of its own (two codes sharing one would hide which
// fault it was), and only an unknown code gets the unknown text.
TEST(GettextReader, ErrorsHaveTextsOfTheirOwn) {
  std::map<std::string, int> errors;
  for (int code = PLURALS_GETTEXT_FORMS_UNKNOWN; code <= 0; ++code) {
    const std::string text = PluralsGettextError(code);
    EXPECT_NE(text, "unknown error") << code;
    EXPECT_FALSE(text.empty()) << code;
    const auto seen = errors.emplace(text, code);
    EXPECT_TRUE(seen.second) << "codes " << seen.first->second << " and " << code << " share \"" << text << '"';
  }
  EXPECT_STREQ(PluralsGettextError(PLURALS_GETTEXT_FORMS_UNKNOWN - 1), "unknown error");
  EXPECT_STREQ(PluralsGettextError(1), "unknown error");
  std::map<std::string, int> reasons;
  for (int reason = PLURALS_RULE_FOUND; reason <= PLURALS_RULE_NOT_SEARCHED; ++reason) {
    const std::string text = PluralsGettextRuleReason(reason);
    EXPECT_NE(text, "unknown reason") << reason;
    const auto seen = reasons.emplace(text, reason);
    EXPECT_TRUE(seen.second) << "reasons " << seen.first->second << " and " << reason << " share \"" << text << '"';
  }
  EXPECT_STREQ(PluralsGettextRuleReason(PLURALS_RULE_NOT_SEARCHED + 1), "unknown reason");
  EXPECT_STREQ(PluralsGettextRuleReason(-1), "unknown reason");
}

TEST(GettextReader, TooComplexIsRefused) {
  std::string text = "n%7==0";
  for (int i = 1; i < 60; ++i) text += " || n%7==" + std::to_string(i % 7) + " && n > " + std::to_string(i);
  PluralsGettext g;
  std::size_t at = 0;
  EXPECT_EQ(PluralsReadGettext(&g, ("nplurals=2; plural=" + text + ";").c_str(), &at),
            PLURALS_GETTEXT_TOO_COMPLEX);
}

// Never reads past the NUL: every prefix of a header, each in a buffer of
// exactly its size.
TEST(GettextReader, NeverReadsPastTheNul) {
  const std::string full = "nplurals=3; plural=(" + kPolish + ");";
  for (std::size_t len = 0; len <= full.size(); ++len) {
    std::vector<char> text(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
    text.push_back('\0');
    PluralsGettext g;
    PluralsReadGettext(&g, text.data(), nullptr);
  }
}

struct ValueCase {
  const char* expression;
  uint64_t n;
  uint64_t value;
  bool divided_by_zero;
};

const ValueCase kValueCases[] = {
    // Precedence and associativity.
    {"n + 2 * 3", 1, 7, false},
    {"(n + 2) * 3", 1, 9, false},
    {"n - 2 - 1", 5, 2, false},
    {"n / 2 / 2", 9, 2, false},
    {"n % 7 % 4", 13, 2, false},
    {"n < 5 == 1", 3, 1, false},
    {"n == 3 != 0", 3, 1, false},
    {"n > 1 > 0", 0, 0, false},
    {"!n + 1", 0, 2, false},
    {"!!n", 7, 1, false},
    {"n ? 1 : 2 ? 3 : 4", 0, 3, false},
    {"n ? n < 5 ? 1 : 2 : 3", 9, 2, false},
    {"n || 0 && 0", 1, 1, false},
    {"n && 5", 3, 1, false},
    {"0 || n", 7, 1, false},
    {"5 < n", 6, 1, false},
    {"5 >= n", 6, 0, false},
    // Unsigned 64-bit arithmetic.
    {"n - 5", 3, 18446744073709551614u, false},
    {"n * n", 4294967295u, 18446744065119617025u, false},
    {"n * n * n", 4294967295u, 12884901887u, false},
    {"n % 4294967296", 4294967295u, 4294967295u, false},
    {"n % 4294967295", 4294967295u, 0, false},
    {"n % 1", 12, 0, false},
    {"18446744073709551615 + n", 2, 1, false},
    // Counts beyond 32 bits, whole.
    {"n % 10", 5000000003u, 3, false},
    {"n % 4294967296", 4294967303u, 7, false},
    {"n / 4294967296", uint64_t{1} << 40, 256, false},
    {"n * 2", uint64_t{1} << 63, 0, false},
    {"n + 1", 18446744073709551615u, 0, false},
    {"n > 4294967295", 4294967296u, 1, false},
    {"n % 1000000 == 0", 4294967296000000u, 1, false},
    // Division by zero at run time abandons the whole evaluation: 0, as GNU
    // libintl gives (glibc raises SIGFPE). GNU gettext's own example first.
    {"(n!=1)+1/(n!=1666)", 1666, 0, true},
    {"(n!=1)+1/(n!=1666)", 1665, 2, false},
    {"(n!=1)+1/(n!=1666)", 1, 1, false},
    {"n / (n - 5)", 5, 0, true},
    {"n % (n - 5) + 1", 5, 0, true},
    {"n / (n - 5)", 6, 6, false},
    {"n / (n - 5) ? 1 : 2", 5, 0, true},
    {"n % (n - 5) && 1", 5, 0, true},
    {"!(n % (n - 5))", 5, 0, true},
    {"n == 5 ? n / (n - 5) : 1", 5, 0, true},
    // ... but only where gettext, which evaluates lazily, would divide.
    {"n == 5 ? 1 : n / (n - 5)", 5, 1, false},
    {"n != 5 && n / (n - 5)", 5, 0, false},
    {"n == 5 || n / (n - 5)", 5, 1, false},
    {"n == 5 ? 3 : 1 + n / (n - 5)", 5, 3, false},
};

TEST(GettextReader, Values) {
  for (const ValueCase& c : kValueCases) {
    PluralsGettext g;
    ASSERT_GE(PluralsReadGettext(&g, (std::string("nplurals=2; plural=") + c.expression + ";").c_str(), nullptr), 1)
        << c.expression;
    int divided = -1;
    EXPECT_EQ(PluralsGettextValue(&g, c.n, &divided), c.value) << c.expression << " at " << c.n;
    EXPECT_EQ(divided != 0, c.divided_by_zero) << c.expression << " at " << c.n;
    if (c.divided_by_zero) {
      EXPECT_EQ(PluralsGettextForm(&g, c.n), 0) << c.expression << " at " << c.n;
    }
    uint64_t oracle = 0;
    bool oracle_divided = false;
    ASSERT_TRUE(GettextEval::Evaluate(c.expression, c.n, oracle, &oracle_divided)) << c.expression;
    EXPECT_EQ(oracle, c.value) << "the plain evaluator, " << c.expression << " at " << c.n;
    EXPECT_EQ(oracle_divided, c.divided_by_zero) << "the plain evaluator, " << c.expression << " at " << c.n;
  }
}

// Counts beyond 32 bits are answered whole, whatever serves the header:
// a 32-bit count would have wrapped (5,000,000,000 to 705,032,704, Polish
// "few" instead of "many"; 2^32 + 1 to 1, the English singular).
struct WideCase {
  std::string header;
  uint64_t n;
  int form;
  uint32_t served_by;
};

const std::string kFrenchCldr = "nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;";

const WideCase kWideCases[] = {
    {"nplurals=3; plural=" + kPolish + ";", 5000000000u, 2, PLURALS_BY_TABLE},
    {"nplurals=3; plural=" + kPolish + ";", 4294967302u, 1, PLURALS_BY_TABLE},   // 2 when wrapped
    {"nplurals=3; plural=" + kPolish + ";", 4294967297u, 2, PLURALS_BY_TABLE},   // 1: form 0 wrapped
    {"nplurals=2; plural=n != 1;", 4294967297u, 1, PLURALS_BY_TABLE},
    {"nplurals=2; plural=n != 1;", 18446744073709551615u, 1, PLURALS_BY_TABLE},
    // The table with its exception (n >= 10^6, n % 10^6 == 0), proven for
    // every 64-bit count.
    {kFrenchCldr, 4294967296000000u, 1, PLURALS_BY_TABLE},  // 0 when wrapped
    {kFrenchCldr, 4294967297u, 2, PLURALS_BY_TABLE},        // 0 when wrapped
    {kFrenchCldr, 1000000000000u, 1, PLURALS_BY_TABLE},
    {kFrenchCldr, 18446744073709000000u, 1, PLURALS_BY_TABLE},
    {kFrenchCldr, 18446744073709551615u, 2, PLURALS_BY_TABLE},
    // Thresholds and moduli of 32 bits and more: the table serves below
    // 2^32, where it is exact, and the expression above.
    {"nplurals=2; plural=n > 4294967295;", 4294967296u, 1, PLURALS_BY_TABLE},
    {"nplurals=2; plural=n > 4294967295;", 4294967295u, 0, PLURALS_BY_TABLE},
    {"nplurals=2; plural=n % 4294967296 != 0;", 4294967296u, 0, PLURALS_BY_TABLE},
    {"nplurals=2; plural=n % 4294967296 != 0;", 4294967297u, 1, PLURALS_BY_TABLE},
    {"nplurals=2; plural=n == 5000000000 ? 0 : 1;", 5000000000u, 0, PLURALS_BY_TABLE},
    {"nplurals=2; plural=n == 5000000000 ? 0 : 1;", 705032704u, 1, PLURALS_BY_TABLE},
};

TEST(GettextReader, CountsBeyond32Bits) {
  for (const WideCase& c : kWideCases) {
    PluralsGettext g;
    ASSERT_GT(PluralsReadGettext(&g, c.header.c_str(), nullptr), 0) << c.header;
    EXPECT_EQ(g.served_by, c.served_by) << c.header;
    EXPECT_EQ(PluralsGettextForm(&g, c.n), c.form) << c.header << " at " << c.n;
    PluralsGettext expression = g;
    plurals_internal::ServeByExpression(expression);
    EXPECT_EQ(PluralsGettextForm(&expression, c.n), c.form) << c.header << " at " << c.n << ", by expression";
    PluralsCompiled compiled;
    if (PluralsCompileGettext(&compiled, &g) >= 0) {
      EXPECT_EQ(PluralsCompiledForm(&compiled, c.n), c.form) << c.header << " at " << c.n << ", compiled";
    }
  }
}

// The value at or beyond nplurals gives form 0, as glibc's lookup does.
TEST(GettextReader, FormsBeyondNpluralsAreZero) {
  PluralsGettext g;
  ASSERT_EQ(PluralsReadGettext(&g, "nplurals=2; plural=n%3;", nullptr), 2);
  EXPECT_EQ(PluralsGettextForm(&g, 1), 1);
  EXPECT_EQ(PluralsGettextForm(&g, 2), 0);
  EXPECT_EQ(PluralsGettextValue(&g, 2, nullptr), 2u);
}

std::vector<uint64_t> SampleCounts() {
  std::vector<uint64_t> n = EdgeAndWideCounts(300, 25);
  std::mt19937_64 rng(7);
  for (int i = 0; i < 300; ++i) n.push_back(static_cast<uint32_t>(rng()));
  for (int i = 0; i < 300; ++i) n.push_back(rng());
  return n;
}

// Compiled code against the plain evaluator on thousands of random
// expressions: folding, jumps, the accumulator's reuse and fastmod.
TEST(GettextReader, AgreesWithThePlainEvaluator) {
  ExpressionGenerator gen(20261222, false);  // the glibc test has the slow ones
  const std::vector<uint64_t> counts = SampleCounts();
  int compiled = 0, zero_divisions = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string expression = gen.Next();
    PluralsGettext g;
    std::size_t at = 0;
    const int forms = PluralsReadGettext(&g, ("nplurals=6; plural=" + expression + ";").c_str(), &at);
    uint64_t oracle = 0;
    if (forms < 0) {
      ASSERT_TRUE(forms == PLURALS_GETTEXT_DIVISION_BY_ZERO || forms == PLURALS_GETTEXT_TOO_COMPLEX)
          << PluralsGettextError(forms) << " at " << at << ": " << expression;
      // A division by a constant 0 is refused, and served as GNU serves it.
      if (forms != PLURALS_GETTEXT_DIVISION_BY_ZERO) continue;
      ++zero_divisions;
    }
    ++compiled;
    for (uint64_t n : counts) {
      bool divided = false;
      ASSERT_TRUE(GettextEval::Evaluate(expression, n, oracle, &divided)) << expression;
      int engine_divided = 0;
      ASSERT_EQ(PluralsGettextValue(&g, n, &engine_divided), oracle) << expression << " at n = " << n;
      ASSERT_EQ(engine_divided != 0, divided) << expression << " at n = " << n;
      ASSERT_EQ(PluralsGettextForm(&g, n), oracle < 6 ? static_cast<int>(oracle) : 0) << expression << " at " << n;
    }
  }
  EXPECT_GT(compiled, 2500);
  EXPECT_GT(zero_divisions, 0);
}

// ---------------------------------------------------------------------------
// Conversion to rule records.

struct RuleCase {
  std::string header;
  const char* cfg;  // the rule found, or nullptr
  int reason;
};

const RuleCase kRuleCases[] = {
    {"nplurals=3; plural=" + kPolish + ";", "1; 2 4 10 t", PLURALS_RULE_FOUND},
    {"nplurals=2; plural=(n != 1);", "1", PLURALS_RULE_FOUND},
    {"nplurals=2; plural=n>1;", "0 1", PLURALS_RULE_FOUND},
    {"nplurals=1; plural=0;", "", PLURALS_RULE_FOUND},
    // Latvian, Romanian: the zero clause or a range to the top.
    {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);", "1 1 10 t; 2 -1", PLURALS_RULE_FOUND},
    {"nplurals=3; plural=n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2;", "z=1; 1; 1 19 100",
     PLURALS_RULE_FOUND},
    // Slovenian catalogs' order: the first range wraps past 99.
    {"nplurals=4; plural=(n%100==1 ? 1 : n%100==2 ? 2 : n%100==3 || n%100==4 ? 3 : 0);",
     "5 0 100; 1 1 100; 2 2 100", PLURALS_RULE_FOUND},
    // Manx's third form is n % 20 == 0, written with n % 100.
    {"nplurals=4; plural=(n % 10 == 1) ? 0 : ((n % 10 == 2) ? 1 : ((n % 100 == 0 || n % 100 == 20 || "
     "n % 100 == 40 || n % 100 == 60 || n % 100 == 80) ? 2 : 3));",
     "1 1 10; 2 2 10; 0 0 20", PLURALS_RULE_FOUND},
    // CLDR's million for Spanish: a period of 10^6.
    {"nplurals=3; plural=n == 1 ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", "z=2; 1; 0 0 1000000",
     PLURALS_RULE_FOUND},
    // Macedonian: three forms declared, two used.
    {"nplurals=3; plural=n==1 || n%10==1 ? 0 : 1;", "1 1 10; 0 -1", PLURALS_RULE_FOUND},
    // Polish with a fourth form that no count takes.
    {"nplurals=4; plural=" + kPolish + ";", "1; 2 4 10 t; 0 -1", PLURALS_RULE_FOUND},
    // No rule, and why.
    {"nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;", nullptr,
     PLURALS_RULE_TOO_MANY_FORMS},
    {"nplurals=4; plural=(n==1 ? 0 : n==2 ? 1 : n>10 && n%10==0 ? 2 : 3);", nullptr, PLURALS_RULE_NOT_ONE_RANGE},
    {"nplurals=4; plural=n==1? 3 : n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : "
     "2;",
     nullptr, PLURALS_RULE_NOT_ONE_RANGE},
    {"nplurals=2; plural=n%3;", nullptr, PLURALS_RULE_BEYOND_NPLURALS},
    {"nplurals=2; plural=n*2%3 == 1;", nullptr, PLURALS_RULE_NOT_PROVEN},
    {"nplurals=2; plural=n%999983 == 1 || n%999979 == 5;", nullptr, PLURALS_RULE_TOO_MANY_COUNTS},
};

TEST(GettextRules, KnownHeaders) {
  for (const RuleCase& c : kRuleCases) {
    PluralsGettext g;
    ASSERT_GT(PluralsReadGettext(&g, c.header.c_str(), nullptr), 0) << c.header;
    PluralsGettextFindRule(&g);
    const int reason = GettextInfo(g).rule_reason;
    EXPECT_EQ(reason, c.reason) << c.header << ": " << PluralsGettextRuleReason(reason);
    if (!c.cfg) continue;
    EXPECT_NE(g.served_by, static_cast<uint32_t>(PLURALS_BY_EXPRESSION)) << c.header;
    char text[PLURALS_WRITE_CFG_SIZE];
    ASSERT_GT(PluralsWriteCfg(&g.rule, text, sizeof text), -1);
    EXPECT_STREQ(text, c.cfg) << c.header;
  }
}

TEST(GettextRules, ReasonsNameTheFormAndACount) {
  PluralsGettext g;
  ASSERT_EQ(PluralsReadGettext(&g, "nplurals=2; plural=n%3;", nullptr), 2);
  EXPECT_EQ(PluralsGettextFindRule(&g), 0);
  EXPECT_EQ(GettextInfo(g).reason_count, 2u);
  ASSERT_EQ(PluralsReadGettext(&g, "nplurals=4; plural=(n==1 ? 0 : n==2 ? 1 : n>10 && n%10==0 ? 2 : 3);", nullptr), 4);
  EXPECT_EQ(GettextInfo(g).rule_reason, PLURALS_RULE_NOT_SEARCHED);  // the table serves
  EXPECT_EQ(PluralsGettextFindRule(&g), 0);
  EXPECT_EQ(GettextInfo(g).rule_reason, PLURALS_RULE_NOT_ONE_RANGE);
  EXPECT_EQ(GettextInfo(g).reason_form, 2u);
  const uint64_t later = GettextInfo(g).reason_count;
  EXPECT_EQ(PluralsGettextForm(&g, later), 3) << later;  // a later form's count
}

// Every rule the library knows, written as a rule text and as an
// expression, reads back to the same selection, proven.
std::vector<Plurals> KnownRecords() {
  std::vector<Plurals> records;
  auto add = [&](const char* cfg) {
    Plurals p;
    PluralsReadCfg(&p, cfg);
    records.push_back(p);
  };
  for (int i = 0; i < kReferenceRules; ++i) add(cfgs[i]);
  int count = 0;
  const PluralsLanguage* table = PluralsListLanguages(&count);
  for (int i = 0; i < count; ++i) add(table[i].cfg);
  for (const char* cfg : {"10 2", "-5 5", "1 1 7", "0 0 -1", "z=5; 1", "z=-1; 0 1", "z=0", "1 1 10 x",
                          "5 6 3", "1 1 0 t", "0 -1 0 t", "7 3 10; 5 5 1000000", "2 2 1; 0 0 2 t"})
    add(cfg);
  std::mt19937 rng(99);
  const int32_t values[] = {0, 1, 2, 3, 5, 9, 10, 11, 19, 20, 99, 100, -1, -2, 1000};
  const int32_t moduli[] = {0, 0, 0, 10, 100, 2, 3, 7, 20, 1000, 1};
  for (int i = 0; i < 300; ++i) {
    Plurals p{};
    p.count = rng() % 4;
    p.zero_form = static_cast<int32_t>(rng() % 6) - 1;
    for (uint32_t k = 0; k < p.count; ++k)
      p.form[k] = PluralsForm{values[rng() % 15], values[rng() % 15], moduli[rng() % 11],
                              rng() % 3 == 0 ? 't' : 0};
    records.push_back(p);
  }
  return records;
}

// Whether the proof can decide a record at all (a modulo in the billions
// has too long a period).
bool Decidable(const Plurals& p) {
  const plurals_internal::Shape s = plurals_internal::OfRecord(p);
  return plurals_internal::WitnessCount(s) <= plurals_internal::kWitnessBudget;
}

TEST(GettextRules, RecordsWriteAndReadBack) {
  for (const Plurals& p : KnownRecords()) {
    char cfg[PLURALS_WRITE_CFG_SIZE], expression[PLURALS_WRITE_GETTEXT_SIZE];
    ASSERT_GE(PluralsWriteCfg(&p, cfg, sizeof cfg), 0);
    Plurals back;
    PluralsReadCfg(&back, cfg);
    PluralsComparison same;
    PluralsGettext via_text;
    ASSERT_EQ(PluralsGettextFromRule(&via_text, &back), static_cast<int>(back.count) + 1) << cfg;
    const int verdict = Decidable(p) ? PLURALS_SAME : PLURALS_NOT_PROVEN;
    EXPECT_EQ(PluralsGettextCompare(&via_text, nullptr, &p, &same), verdict) << cfg << " differs at " << same.count;

    ASSERT_GE(PluralsWriteGettext(&p, expression, sizeof expression), 0) << cfg;
    PluralsGettext g;
    ASSERT_EQ(PluralsReadGettext(&g, plurals_internal::Text(p.count + 1, expression).c_str(),
                                 nullptr),
              static_cast<int>(p.count) + 1)
        << expression;
    EXPECT_TRUE(GettextInfo(g).covered) << expression;
    EXPECT_EQ(PluralsGettextCompare(&g, nullptr, &p, &same), verdict)
        << cfg << " as " << expression << " differs at " << same.count;
    // The rule found for the expression selects as the record does.
    for (uint32_t n : {0u, 1u, 2u, 5u, 11u, 12u, 21u, 22u, 100u, 101u, 111u, 1000u, 4294967295u})
      ASSERT_EQ(PluralsGettextForm(&g, n), ReferenceGetForm(p, n)) << cfg << " as " << expression << " at " << n;
  }
  char small[4];
  Plurals polish;
  PluralsReadCfg(&polish, "1; 2 4 10 t");
  EXPECT_EQ(PluralsWriteCfg(&polish, small, sizeof small), -1);
  EXPECT_EQ(PluralsWriteGettext(&polish, small, sizeof small), -1);
  Plurals wide = polish;
  wide.count = 4;
  EXPECT_EQ(PluralsWriteCfg(&wide, small, sizeof small), -1);
}

// A record served through PluralsGettextFromRule is built straight from
// the record, with no text: the same compiled program, decision list and
// shape as reading the expression PluralsWriteGettext writes.
TEST(GettextRules, FromRuleBuildsWhatItsTextReads) {
  int compared = 0;
  for (const Plurals& p : KnownRecords()) {
    char expression[PLURALS_WRITE_GETTEXT_SIZE];
    ASSERT_GE(PluralsWriteGettext(&p, expression, sizeof expression), 0);
    PluralsGettext by_rule, by_text;
    ASSERT_EQ(PluralsGettextFromRule(&by_rule, &p), static_cast<int>(p.count) + 1) << expression;
    ASSERT_EQ(PluralsReadGettext(&by_text, plurals_internal::Text(p.count + 1, expression).c_str(), nullptr),
              static_cast<int>(p.count) + 1)
        << expression;
    EXPECT_EQ(GettextInfo(by_rule).covered, GettextInfo(by_text).covered) << expression;
    EXPECT_EQ(by_rule.nplurals, by_text.nplurals) << expression;
    // The tree's products (the table may differ: a rule-served record is
    // tabled for the rule's own reading above 2^32).
    const plurals_internal::RecordState& r = plurals_internal::StateOf(by_rule);
    const plurals_internal::RecordState& t = plurals_internal::StateOf(by_text);
    EXPECT_EQ(r.code_size, t.code_size) << expression;
    EXPECT_EQ(std::memcmp(r.code, t.code, sizeof r.code), 0) << expression;
    // The decision list, member by member (its padding is no part of it).
    const plurals_internal::List& rl = r.list;
    const plurals_internal::List& tl = t.list;
    EXPECT_EQ(std::memcmp(rl.base_magic, tl.base_magic, sizeof rl.base_magic), 0) << expression;
    EXPECT_EQ(std::memcmp(rl.base_k, tl.base_k, sizeof rl.base_k), 0) << expression;
    EXPECT_EQ(std::memcmp(rl.residue_at, tl.residue_at, sizeof rl.residue_at), 0) << expression;
    EXPECT_EQ(rl.small_tests, tl.small_tests) << expression;
    EXPECT_EQ(std::memcmp(rl.small_kill, tl.small_kill, sizeof rl.small_kill), 0) << expression;
    EXPECT_EQ(std::memcmp(rl.residue_kill, tl.residue_kill, sizeof rl.residue_kill), 0) << expression;
    EXPECT_EQ(std::memcmp(rl.term_value, tl.term_value, sizeof rl.term_value), 0) << expression;
    for (int i = 0; i < r.tests && i < plurals_internal::kListTests; ++i) {
      EXPECT_EQ(rl.test[i].lo, tl.test[i].lo) << expression;
      EXPECT_EQ(rl.test[i].span, tl.test[i].span) << expression;
      EXPECT_EQ(rl.test[i].kill_if_held, tl.test[i].kill_if_held) << expression;
      EXPECT_EQ(rl.test[i].kill_if_not, tl.test[i].kill_if_not) << expression;
      EXPECT_EQ(rl.test[i].base, tl.test[i].base) << expression;
    }
    EXPECT_EQ(r.terms + 0, t.terms + 0) << expression;
    EXPECT_EQ(r.tests + 0, t.tests + 0) << expression;
    const plurals_internal::Shape rs = plurals_internal::ShapeOf(by_rule), ts = plurals_internal::ShapeOf(by_text);
    EXPECT_EQ(rs.cuts, ts.cuts) << expression;
    EXPECT_EQ(std::memcmp(rs.cut, ts.cut, sizeof rs.cut), 0) << expression;
    EXPECT_EQ(rs.moduli, ts.moduli) << expression;
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

TEST(GettextRules, ReadableExpressions) {
  struct Case {
    const char* cfg;
    const char* expression;
  };
  const Case cases[] = {
      {"", "0"},
      {"1", "n != 1"},
      {"0 1", "n > 1"},
      {"1; 2 4 10 t", "n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2"},
      {"z=1; 1; 1 19 100", "n==0 ? 1 : n==1 ? 0 : n%100>=1 && n%100<=19 ? 1 : 2"},
      {"5 0 100; 1 1 100; 2 2 100", "(n%100>=5 || n%100<=0) ? 0 : n%100==1 ? 1 : n%100==2 ? 2 : 3"},
      {"1 1 10 t; 1 -1", "n%10==1 && (n%100<10 || n%100>=20) ? 0 : n>=1 ? 1 : 2"},
  };
  for (const Case& c : cases) {
    Plurals p;
    PluralsReadCfg(&p, c.cfg);
    char text[PLURALS_WRITE_GETTEXT_SIZE];
    ASSERT_GE(PluralsWriteGettext(&p, text, sizeof text), 0);
    EXPECT_STREQ(text, c.expression) << c.cfg;
  }
}

// The longest texts the writers make fit the buffers their macros give,
// and the rule text reads back: every number at its widest.
TEST(GettextRules, TheLongestTextsFitTheBufferSizes) {
  Plurals widest = Record(3, 3, {{INT32_MIN, INT32_MIN, INT32_MIN, 't'}, {INT32_MIN, INT32_MIN, INT32_MIN, 't'},
                                 {INT32_MIN, INT32_MIN, INT32_MIN, 't'}});
  char cfg[PLURALS_WRITE_CFG_SIZE];
  EXPECT_EQ(PluralsWriteCfg(&widest, cfg, sizeof cfg), 120);
  Plurals back;
  PluralsReadCfg(&back, cfg);
  EXPECT_EQ(std::memcmp(&back, &widest, sizeof back), 0) << cfg;
  // Three ranges that wrap, with the largest modulo and the teen flag.
  Plurals wrapped = Record(3, 3, {{-2147483647, 2147483647, -1, 't'}, {-2147483647, 2147483647, -1, 't'},
                                  {-2147483647, 2147483647, -1, 't'}});
  char expression[PLURALS_WRITE_GETTEXT_SIZE];
  EXPECT_EQ(PluralsWriteGettext(&wrapped, expression, sizeof expression), 276) << expression;
  EXPECT_EQ(PluralsWriteCfg(&widest, cfg, 120), -1);  // no room for the NUL
  EXPECT_STREQ(cfg, "");  // a failed writing leaves the empty text
  EXPECT_EQ(PluralsWriteGettext(&wrapped, expression, 276), -1);
  EXPECT_STREQ(expression, "");
  Plurals four = widest;
  four.count = 4;
  std::strcpy(cfg, "x");
  EXPECT_EQ(PluralsWriteCfg(&four, cfg, sizeof cfg), -1);
  EXPECT_STREQ(cfg, "");
}

// ---------------------------------------------------------------------------
// Comparison and facts.

PluralsGettext Read(const std::string& header) {
  PluralsGettext g;
  EXPECT_GT(PluralsReadGettext(&g, header.c_str(), nullptr), 0) << header;
  return g;
}

TEST(GettextCompare, Verdicts) {
  const PluralsGettext slovenian =
      Read("nplurals=4; plural=(n%100==1 ? 1 : n%100==2 ? 2 : n%100==3 || n%100==4 ? 3 : 0);");
  const PluralsGettext hundreds = Read("nplurals=4; plural=n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3;");
  PluralsComparison c;
  ASSERT_EQ(PluralsGettextCompare(&slovenian, &hundreds, nullptr, &c), PLURALS_RENUMBERED);
  EXPECT_EQ(c.mapping[0], 3);
  EXPECT_EQ(c.mapping[1], 0);
  EXPECT_EQ(c.mapping[2], 1);
  EXPECT_EQ(c.mapping[3], 2);
  EXPECT_EQ(c.count, 0u);

  const PluralsGettext polish = Read("nplurals=3; plural=" + kPolish + ";");
  const PluralsGettext russian = Read(
      "nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;");
  ASSERT_EQ(PluralsGettextCompare(&polish, &russian, nullptr, &c), PLURALS_DIFFERENT);
  EXPECT_EQ(c.count, 21u);
  EXPECT_EQ(c.form_a, 2);
  EXPECT_EQ(c.form_b, 0);

  // Written otherwise, the same rule; and against the record itself.
  const PluralsGettext spaced = Read("nplurals=3;plural=((n == 1) ? 0 : ((n % 10 >= 2) && (n % 10 <= 4) && "
                                     "((n % 100 < 10) || (n % 100 >= 20))) ? 1 : 2)");
  EXPECT_EQ(PluralsGettextCompare(&polish, &spaced, nullptr, &c), PLURALS_SAME);
  Plurals record;
  PluralsReadCfg(&record, "1; 2 4 10 t");
  EXPECT_EQ(PluralsGettextCompare(&spaced, nullptr, &record, &c), PLURALS_SAME);

  // A difference beyond every sample still shows: the top count alone.
  const PluralsGettext top = Read("nplurals=2; plural=n == 4294967295 ? 1 : 0;");
  const PluralsGettext none = Read("nplurals=2; plural=0;");
  ASSERT_EQ(PluralsGettextCompare(&top, &none, nullptr, &c), PLURALS_DIFFERENT);
  EXPECT_EQ(c.count, 4294967295u);

  // Outside the proof: sameness is not claimed, a difference is.
  const PluralsGettext doubled = Read("nplurals=2; plural=n*2%4 == 2;");
  const PluralsGettext odd = Read("nplurals=2; plural=n%2 == 1;");
  EXPECT_EQ(PluralsGettextCompare(&doubled, &odd, nullptr, &c), PLURALS_NOT_PROVEN);
  const PluralsGettext even = Read("nplurals=2; plural=n%2 == 0;");
  EXPECT_EQ(PluralsGettextCompare(&doubled, &even, nullptr, &c), PLURALS_NOT_PROVEN);
  const PluralsGettext three = Read("nplurals=2; plural=n*2%3 == 2;");
  ASSERT_EQ(PluralsGettextCompare(&doubled, &three, nullptr, &c), PLURALS_DIFFERENT);
  EXPECT_NE(PluralsGettextForm(&doubled, c.count), PluralsGettextForm(&three, c.count));
}

struct FactsCase {
  std::string header;
  bool proven;
  uint32_t reached;  // forms 0..31 as bits
  bool beyond;
  uint32_t first_beyond;
  uint64_t largest;
  bool divides_by_zero;
  uint32_t first_division_by_zero;
};

const FactsCase kFactsCases[] = {
    {"nplurals=4; plural=" + kPolish + ";", true, 0x7, false, 0, 2, false, 0},  // form 3: no count
    {"nplurals=2; plural=n%3;", true, 0x3, true, 2, 2, false, 0},
    {"nplurals=2; plural=n%10 / (n%10 - 3) > 5;", true, 0x1, false, 0, 0, true, 3},
    {"nplurals=2; plural=n > 3000000000 ? 5 : 0;", true, 0x1, true, 3000000001u, 5, false, 0},
    {"nplurals=3; plural=n*3%4;", false, 0x7, true, 1, 3, false, 0},
};

TEST(GettextFacts, ReachBeyondAndDivisionByZero) {
  for (const FactsCase& c : kFactsCases) {
    PluralsGettextFacts f;
    const PluralsGettext g = Read(c.header);
    PluralsGettextAnalyze(&g, &f);
    EXPECT_EQ(f.proven != 0, c.proven) << c.header;
    EXPECT_EQ(f.reached[0], c.reached) << c.header;
    EXPECT_EQ(f.beyond != 0, c.beyond) << c.header;
    if (c.beyond) {
      EXPECT_EQ(f.first_beyond, c.first_beyond) << c.header;
    }
    EXPECT_EQ(f.largest, c.largest) << c.header;
    EXPECT_EQ(f.divides_by_zero != 0, c.divides_by_zero) << c.header;
    if (c.divides_by_zero) {
      EXPECT_EQ(f.first_division_by_zero, c.first_division_by_zero) << c.header;
    }
  }
}

// ---------------------------------------------------------------------------
// The real headers of the catalog data.

struct Row {
  std::string lang, nplurals, plural, family;
};

std::vector<Row> CatalogRows() {
  std::vector<Row> rows;
  for (const auto& f : TsvRows(std::string(PLURALS_DATA) + "/catalog-plural-forms.tsv", 5))
    rows.push_back(Row{f[0], f[1], f[2], f[4]});
  return rows;
}

// A figure docs/gettext.md states: the number in the first match of
// `pattern`'s group, or -1 when the page does not say it.
long ReadmeFigure(const std::string& pattern) {
  std::ifstream in(PLURALS_GETTEXT_DOC);
  std::ostringstream text;
  text << in.rdbuf();
  std::string readme = text.str();
  for (char& c : readme)
    if (c == '\n') c = ' ';
  std::smatch m;
  if (!std::regex_search(readme, m, std::regex(pattern))) return -1;
  return std::stol(m[1]);
}

// Every header reads (or says why it cannot); where the data says it
// selects as a reference rule does, the rule it converts to is that rule,
// proven; and the figures docs/gettext.md gives are the ones computed here.
TEST(GettextRules, EveryRealHeader) {
  const std::vector<Row> rows = CatalogRows();
  EXPECT_EQ(static_cast<long>(rows.size()), ReadmeFigure("Of the ([0-9]+) real rows of catalog data"));
  int without_header = 0, with_header = 0, converted = 0, tabled = 0;
  long longest_code = 0;  // instructions of the compiled program
  for (const Row& row : rows) {
    if (row.plural.empty() && row.nplurals.empty()) {  // no Plural-Forms: glibc's n != 1
      ++without_header;
      continue;
    }
    const std::string header = plurals_internal::Text(row.nplurals, row.plural);
    PluralsGettext g;
    std::size_t at = 0;
    const int forms = PluralsReadGettext(&g, header.c_str(), &at);
    if (row.nplurals.empty()) {
      EXPECT_EQ(forms, PLURALS_GETTEXT_BAD_NPLURALS) << row.lang << ": " << header;
      continue;
    }
    ++with_header;
    ASSERT_GT(forms, 0) << row.lang << ": " << PluralsGettextError(forms) << " at " << at << ": " << header;
    // Reading leaves the search for a rule to whoever asks for it.
    EXPECT_EQ(GettextInfo(g).rule_reason, PLURALS_RULE_NOT_SEARCHED) << row.lang << ": " << header;
    PluralsGettextFindRule(&g);
    if (GettextInfo(g).rule_reason == PLURALS_RULE_FOUND) ++converted;
    if (g.served_by == PLURALS_BY_TABLE) ++tabled;
    const long size = plurals_internal::StateOf(g).code_size;
    if (size > longest_code) longest_code = size;
    // A rule found serves the header when no table does.
    if (g.served_by == PLURALS_BY_EXPRESSION) {
      EXPECT_NE(GettextInfo(g).rule_reason, PLURALS_RULE_FOUND) << row.lang << ": " << header;
    }
    if (row.family == "none") continue;
    const int family = std::stoi(row.family);
    Plurals want;
    PluralsReadCfg(&want, cfgs[family]);
    PluralsComparison c;
    EXPECT_EQ(PluralsGettextCompare(&g, nullptr, &want, &c), PLURALS_SAME)
        << row.lang << ": " << header << " differs from \"" << cfgs[family] << "\" at " << c.count;
    EXPECT_EQ(GettextInfo(g).rule_reason, PLURALS_RULE_FOUND) << row.lang << ": " << header;
  }
  EXPECT_EQ(without_header, ReadmeFigure("catalogs\\), ([0-9]+) have no Plural-Forms field"));
  EXPECT_EQ(with_header, ReadmeFigure("The other ([0-9]+) headers all read"));
  EXPECT_EQ(converted, ReadmeFigure("and ([0-9]+) of them convert to a rule text"));
  EXPECT_EQ(tabled, ReadmeFigure("and ([0-9]+) of the [0-9]+ real headers are served in one lookup"));
  EXPECT_EQ(with_header, ReadmeFigure("and [0-9]+ of the ([0-9]+) real headers are served in one lookup"));
  EXPECT_EQ(longest_code, ReadmeFigure("longest real header needs ([0-9]+)\\)"));
}

// Every language, through the one path, selects as its entry says.
TEST(GettextRules, EveryLanguageThroughOnePath) {
  int count = 0;
  const PluralsLanguage* table = PluralsListLanguages(&count);
  for (int i = 0; i < count; ++i) {
    PluralsGettext g;
    ASSERT_EQ(PluralsLanguageRule(table[i].code, &g), table[i].nplurals) << table[i].code;
    Plurals p;
    PluralsReadCfg(&p, table[i].cfg);
    PluralsComparison c;
    EXPECT_EQ(PluralsGettextCompare(&g, nullptr, &p, &c), PLURALS_SAME) << table[i].code;
    const PluralsGettext expression = Read(plurals_internal::Text(table[i].nplurals, table[i].plural));
    EXPECT_EQ(PluralsGettextCompare(&g, &expression, nullptr, &c), PLURALS_SAME)
        << table[i].code << ": the entry's expression differs at " << c.count;
  }
  const PluralsLanguage* only = PluralsListGettextLanguages(&count);
  EXPECT_EQ(count, 7);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(only[i].cfg, nullptr);
    EXPECT_EQ(PluralsFindLanguage(only[i].code), nullptr) << only[i].code;
    EXPECT_EQ(PluralsFindAnyLanguage(only[i].code), &only[i]) << only[i].code;
    PluralsGettext g;
    EXPECT_EQ(PluralsLanguageRule(only[i].code, &g), only[i].nplurals) << only[i].code;
  }
  PluralsGettext arabic;
  ASSERT_EQ(PluralsLanguageRule("ar_EG.UTF-8", &arabic), 6);
  const int want[] = {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4};
  for (uint32_t n = 0; n < 13; ++n) EXPECT_EQ(PluralsGettextForm(&arabic, n), want[n]) << n;
  EXPECT_EQ(PluralsGettextForm(&arabic, 100), 5);
  EXPECT_EQ(PluralsGettextForm(&arabic, 102), 5);
  EXPECT_EQ(PluralsGettextForm(&arabic, 103), 3);
  EXPECT_EQ(PluralsLanguageRule("xx_YY", &arabic), 0);
  EXPECT_EQ(PluralsFindAnyLanguage("pl_PL"), PluralsFindLanguage("pl_PL"));
  EXPECT_STREQ(PluralsFindAnyLanguage("he-IL")->code, "he");
}

}  // namespace
