// plurals-explain: warnings and descriptions for a table of rules, and the
// executable end to end.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <plurals/plurals_languages.h>

#include "explain.h"
#include "internal/header_text.h"
#include "plurals_test.h"
#include "run_program.h"
#include "test_data.h"

namespace {

// Holds the explain functions and the plurals-explain executable to tables of expected results.
// The first kind of test calls Explain, ExplainGettext or NumbersByForm in the process and
// compares warnings, wording and forms; this helper flattens warnings to "name@offset" so that a
// whole list compares at once, order included. The second kind runs the tool through RunProgram
// and looks at its exit code and both output streams. There 0 means no warnings, 1 means warnings,
// and 2 means that the arguments were refused. The tests share constant tables only, so their
// order does not matter.
std::vector<std::string> Names(const explain::Explanation& e) {
  std::vector<std::string> names;
  for (const explain::Warning& w : e.warnings) names.push_back(w.name + "@" + std::to_string(w.offset));
  return names;
}

struct WarningCase {
  const char* rule;
  std::vector<std::string> warnings;  // "name@offset", in order of offset
};

// A segment reads as start, finish, modulo and flag, and the offset is the byte in the rule that
// the warning is about. In "1 2 0  sdf;" the s stands where a flag may, at byte 7, and the rest is
// ignored from byte 8. In "0 1; 1 1" the first range has already taken 1, so the second, at byte
// 5, never matches. "0 -1" takes every count, which leaves the last form unused.
const WarningCase kWarningCases[] = {
    // Texts the reader checks and the edge cases of the format.
    {"xyz", {"empty-segment@0"}},
    {";", {"empty-segment@0"}},
    {"1 2;", {}},
    {"1 2 0  sdf;", {"unusual-flag@7", "ignored-text@8"}},
    {";xyz", {"empty-segment@0", "empty-segment@1"}},
    {"!1 a;xyz", {"empty-segment@0", "empty-segment@5"}},
    {"z=1", {"zero-form-ignored@2"}},
    {" z = 1 23 sdf ; 1 2 10 ; ^% 12 ad ; 10 20 0 2",
     {"ignored-text@7", "empty-segment@25", "unusual-flag@44"}},
    {"1;2;3;4", {"unread-text@6"}},
    {"1;2;3; \t", {}},
    {"1;   ", {}},
    {"1-5", {}},  // 1..4294967291 as unsigned: no wrap
    {"-1 5", {"reversed-range@0"}},  // 4294967295..5: wraps
    {"1+5", {}},
    {"1t", {"ignored-text@1"}},
    {"010", {}},
    {"0x10", {"ignored-text@1"}},
    {"Z=1; 2", {"empty-segment@0"}},
    {"z=a; 5", {"empty-segment@0"}},
    {"1 2 3 t junk", {"ignored-text@8"}},
    // Numbers, ranges and forms.
    {"99999999999", {"number-out-of-range@0"}},
    {"-99999999999", {"number-out-of-range@0"}},
    {"0 4294967295", {"number-out-of-range@2"}},
    {"1; 2-4 10 t", {"range-past-modulo@3"}},
    {"0 1000 100", {"range-past-modulo@0", "unused-form@0"}},
    {"5 0 100", {"reversed-range@0"}},
    {"5 6 3", {"never-matches@0"}},
    {"1; 1", {"never-matches@3"}},
    {"0 1; 1 1", {"never-matches@5"}},
    {"0 -1", {"unused-form@0"}},
    {"0; 1 -1", {"unused-form@3"}},
    {"z=5; 1", {"zero-form-ignored@2"}},
    {"z=-1; 1", {"zero-form-ignored@2"}},
    {"z=1; 0 0", {"never-matches@5"}},
    // Reachability with moduli that do not divide 100, decided exactly.
    {"0 99999; 5 5 1000003", {}},  // 1000008 takes form 1
    {"0 1; 0 0 1000000", {}},      // 1000000 takes form 1
    {"0 -2; 5 5 1000003", {"never-matches@6"}},  // only 4294967295 gets past "0 -2"
    {"0 -2; 954413 954413 1000003", {"unused-form@6"}},  // 4294967295 mod 1000003 = 954413
    {"1 1 7; 1 1 14", {"never-matches@7"}},  // n mod 14 = 1 has n mod 7 = 1
    // Too many counts to decide: nothing is claimed.
    {"1 1 2147483647; 1 1 2147483646; 0 0 2147483645", {}},
    {"z=1; 1", {}},
    {"z = 1 junk; 1", {"ignored-text@6"}},
    {"1 1 10 x", {"unusual-flag@7"}},
    {"1 1 10 t; 1 -1", {}},
    {"1 1 10; 0 -1", {"unused-form@8"}},  // Macedonian: "0 -1" takes every other n
};

struct MessageCase {
  const char* rule;
  const char* name;
  const char* says;
};

// Each text is compared whole, numbers included. never-matches comes twice because its wording
// depends on whether the zero clause or an earlier range takes the counts. In "2-4 10 t" the dash
// is a minus sign: the finish is -4, as unsigned 4294967292, so each remainder from 2 to 9 lies
// below it.
const MessageCase kMessageCases[] = {
    {"z=1; 0 0", "never-matches", "the range of form 0 is shadowed by the zero clause: no count reaches it"},
    {"0 1; 1 1", "never-matches", "the range of form 1 is shadowed by earlier ones: no count reaches it"},
    {"0 4294967295", "number-out-of-range",
     "\"4294967295\" is outside int32_t (-2147483648..2147483647); it reads as 2147483647"},
    {"-1 5", "reversed-range",
     "\"-1 5\": finish 5 is below start -1 (4294967295) as unsigned 32-bit numbers, so the range wraps "
     "around: it takes n = 4294967295 or n in 0..5"},
    {"1; 2-4 10 t", "range-past-modulo",
     "\"2-4 10 t\": finish -4 (4294967292) is at or above the modulo 10: the range takes n mod 10 in 2..9, "
     "except n mod 100 in 10..19"},
};

// Looks only at warnings with the expected name; others from the same rule are passed over here,
// as the table of names and offsets covers complete lists.
TEST(Explain, WarningMessages) {
  for (const MessageCase& c : kMessageCases) {
    const explain::Explanation e = explain::Explain(c.rule);
    bool found = false;
    for (const explain::Warning& w : e.warnings)
      if (w.name == c.name) {
        found = true;
        EXPECT_EQ(w.message, c.says) << c.rule;
      }
    // Without this a rule that gave no such warning would pass, since the comparison inside the
    // loop would never run.
    EXPECT_TRUE(found) << c.rule << " gives no " << c.name;
  }
}

// Comparing whole vectors makes an extra, a missing or a reordered warning fail, and the rows with
// an empty list show that a rule stays quiet.
TEST(Explain, Warnings) {
  for (const WarningCase& c : kWarningCases)
    EXPECT_EQ(Names(explain::Explain(c.rule)), c.warnings) << "rule \"" << c.rule << '"';
}

// words has one entry for each form by index, the last for the counts that no range takes. zero is
// empty when the rule has no zero clause.
struct WordsCase {
  const char* rule;
  std::string zero;
  std::vector<std::string> words;
};

// The words describe each range by itself and do not subtract what earlier ones took: after "0 -1"
// the last form still reads "every other number", though nothing is left for it. "5 0 100" starts
// above its finish and wraps, so it takes remainders 5 to 99 and 0. A finish of -1 is the largest
// unsigned number, which turns "1 -1" into n >= 1.
const WordsCase kWordsCases[] = {
    {"", "", {"every number"}},
    {"1; 2 4 10 t", "", {"n = 1", "n mod 10 in 2..4, except n mod 100 in 10..19", "every other number"}},
    {"z=1; 1; 1 19 100", "n = 0 takes form 1", {"n = 1", "n mod 100 in 1..19", "every other number"}},
    {"1 1 10 t; 1 -1", "", {"n mod 10 = 1, except n mod 100 in 10..19", "n >= 1", "every other number"}},
    {"5 0 100; 1 1 100; 2 2 100", "",
     {"n mod 100 in 5..99 or n mod 100 = 0", "n mod 100 = 1", "n mod 100 = 2", "every other number"}},
    {"5 6 3", "", {"nothing (the range starts at or above its modulo)", "every other number"}},
    {"0 -1", "", {"every n", "every other number"}},
};

TEST(Explain, FormsInWords) {
  for (const WordsCase& c : kWordsCases) {
    const explain::Explanation e = explain::Explain(c.rule);
    EXPECT_EQ(e.zero, c.zero) << c.rule;
    EXPECT_EQ(e.words, c.words) << c.rule;
  }
}

// Every reference rule explains cleanly, and its expected-forms string is
// no longer than the reference one and gives the reference formula's form
// for every n in 0..999.
TEST(Explain, ReferenceRulesAreClean) {
  // cfgs, nplurals, expected and funcs are parallel arrays, so index i must mean the same rule in
  // all four.
  for (int i = 0; i < kReferenceRules; ++i) {
    const explain::Explanation e = explain::Explain(cfgs[i]);
    EXPECT_EQ(e.forms, nplurals[i]) << cfgs[i];
    // front() is evaluated only when the expectation fails, which is when the list has an element.
    EXPECT_TRUE(e.warnings.empty()) << cfgs[i] << ": " << e.warnings.front().message;
    // An assertion that stops the test, because the checks below read the string and need it to be
    // there.
    ASSERT_TRUE(e.has_expected) << cfgs[i];
    EXPECT_LE(e.expected.size(), std::string(expected[i]).size()) << cfgs[i];
    for (uint32_t n = 0; n < 1000; ++n) {
      // Two separate checks: the string that Explain built must give the formula's form, and on
      // the reference string the explain reader must agree with FormFromString. The second would
      // catch a reader that is wrong in the same way as the builder.
      ASSERT_EQ(explain::FormFromExpected(n, e.expected), funcs[i](n)) << cfgs[i] << " n = " << n;
      ASSERT_EQ(explain::FormFromExpected(n, expected[i]), FormFromString(static_cast<int32_t>(n), expected[i]));
    }
  }
  EXPECT_EQ(explain::Explain(cfgs[kRowPolish]).expected, expected[kRowPolish]);
}

// Form 0 takes 1 to 200 and every other count takes form 1, with no modulo to repeat it. Having no
// string to offer is a normal result and gives no warning.
TEST(Explain, NoExpectedStringForRulesThatDoNotRepeat) {
  const explain::Explanation e = explain::Explain("1 200");
  EXPECT_FALSE(e.has_expected);
  EXPECT_TRUE(e.warnings.empty());
}

TEST(Explain, CountsByForm) {
  Plurals p;
  const int forms = PluralsReadCfg(&p, "1; 2 4 10 t");
  // The limit is inclusive, as 32-34 at the end shows. 12 to 14 end in the right digits but fall
  // under the t exception, so they appear within 5-21 of form 2.
  const std::vector<std::string> runs = explain::NumbersByForm(p, forms, 34);
  // Stops here on a wrong size, before the lines below index the vector.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], "1");
  EXPECT_EQ(runs[1], "2-4, 22-24, 32-34");
  EXPECT_EQ(runs[2], "0, 5-21, 25-31");
  // With a limit of 0 the only count is 0, which takes form 2, so form 0 has nothing to list.
  EXPECT_EQ(explain::NumbersByForm(p, forms, 0)[0], "(none)");
}

// The executable, as a user runs it.
const std::string kTool = Quoted(PLURALS_EXPLAIN);

TEST(ExplainTool, WarnsAboutADashForARange) {
  // The command goes through a shell. The single quotes keep the rule one argument and stop the
  // semicolon from ending the command.
  const Outcome run = RunProgram(kTool + " '1; 2-4 10 t'");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("forms: 3\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("form 1: n mod 10 in 2..9, except n mod 100 in 10..19\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("warning: range-past-modulo at byte 3: \"2-4 10 t\": finish -4 (4294967292) is at or "
                         "above the modulo 10"),
            std::string::npos)
      << run.out;
  // Warnings are part of the report on standard output; standard error stays empty even though the
  // exit code is 1.
  EXPECT_EQ(run.err, "");
}

// Compares the whole report, so a change to the order or wording of its lines has to be made here
// too. --upto 25 includes 25 itself, which is why it ends the list of form 2.
TEST(ExplainTool, ExplainsAReferenceRuleCleanly) {
  const Outcome run = RunProgram(kTool + " --upto 25 '1; 2 4 10 t'");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out,
            "rule: \"1; 2 4 10 t\"\n"
            "forms: 3\n"
            "form 0: n = 1\n"
            "form 1: n mod 10 in 2..4, except n mod 100 in 10..19\n"
            "form 2: every other number\n"
            "counts 0..25 by form:\n"
            "  form 0: 1\n"
            "  form 1: 2-4, 22-24\n"
            "  form 2: 0, 5-21, 25\n"
            "expected-forms: \"2011122222222222222222111222222222222222\"\n"
            "Plural-Forms: nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;\n");
}

// The opposite direction to a rule: the header text goes in and the report ends with an equivalent
// rule, "1; 2 4 10 t", where the report for a rule ends with a Plural-Forms line.
TEST(ExplainTool, ExplainsAGettextHeader) {
  const Outcome run = RunProgram(kTool + " --upto 5 --gettext 'nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && "
                                         "(n%100<10 || n%100>=20) ? 1 : 2);'");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "gettext: \"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\"\n"
            "forms: 3\n"
            "form 0: n = 1\n"
            "form 1: n mod 10 in 2..4, except n mod 100 in 10..19\n"
            "form 2: every other number\n"
            "counts 0..5 by form:\n"
            "  form 0: 1\n"
            "  form 1: 2-4\n"
            "  form 2: 0, 5\n"
            "expected-forms: \"2011122222222222222222111222222222222222\"\n"
            "rule: \"1; 2 4 10 t\"\n");
  // A bare formula without nplurals is accepted too, and its forms are counted from its values, 0
  // to 5. 103 % 100 is 3 and gives form 3, while 11 fails that range and gives form 4. Six forms
  // are too many for a rule, but that is no warning, so the exit code stays 0.
  const Outcome numbers = RunProgram(kTool + " --numbers 0 11 103 --gettext 'n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : "
                                             "n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5'");
  EXPECT_EQ(numbers.exit_code, 0) << numbers.err;
  EXPECT_NE(numbers.out.find("forms: 6\n0: form 0\n11: form 4\n103: form 3\n"), std::string::npos) << numbers.out;
  EXPECT_NE(numbers.out.find("rule: none (more than 4 forms)\n"), std::string::npos) << numbers.out;
}

struct GettextWarningCase {
  const char* text;
  std::vector<std::string> warnings;
  const char* rule_line;
};

// Offset 19 is where the formula starts, after "nplurals=2; plural=". In the division case a last
// digit of 3 makes the divisor 0. Digits 0 to 2 wrap to a huge divisor and divide to 0; 4, 5 and 6
// give 4, 2 and 2; only 7 to 9 give 1, so form 0 covers digits 0 to 6. In the last case the
// formula yields just 0 and 1, and the added "0 -1" takes all remaining counts so that the rule
// still has the three forms the header declares.
const GettextWarningCase kGettextCases[] = {
    {"nplurals=2; plural=n != 1;", {}, "rule: \"1\""},
    {"nplurals=4; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;",
     {"unreachable-form@19", "nplurals-mismatch@19"}, "rule: \"1; 2 4 10 t; 0 -1\""},
    {"nplurals=2; plural=n%3;", {"beyond-nplurals@19", "nplurals-mismatch@19"},
     "rule: none (count 2 gives a value beyond nplurals)"},
    {"nplurals=2; plural=n%10/(n%10-3) == 1;", {"division-by-zero@19"},
     "rule: \"0 6 10\""},  // 7, 8 and 9 divide to 1
    {"nplurals=2; plural=n*3%4 == 1;", {"not-proven@19"},
     "rule: none (not proven: n appears other than as n % K, compared with a constant or as a truth value)"},
    {"nplurals=4; plural=(n==1 ? 0 : n==2 ? 1 : n>10 && n%10==0 ? 2 : 3);", {},
     "rule: none (form 2 is not one range: no range takes its counts and leaves 21 (form 3) alone)"},
    {"nplurals=3; plural=n==1 ? 0 : 1;", {"unreachable-form@19", "nplurals-mismatch@19"}, "rule: \"1; 0 -1\""},
};

TEST(Explain, GettextWarnings) {
  for (const GettextWarningCase& c : kGettextCases) {
    // A new object for each case, so that warnings and the rule line cannot carry over from the
    // previous one.
    explain::Explanation e;
    int error = 0;
    std::size_t at = 0;
    // error and at belong to the failure path; a text that does not read ends the test here,
    // before the explanation is looked at.
    ASSERT_TRUE(explain::ExplainGettext(c.text, e, error, at)) << c.text;
    EXPECT_EQ(Names(e), c.warnings) << c.text;
    EXPECT_EQ(e.rule_line, c.rule_line) << c.text;
  }
}

// --lang explains every language, whichever kind of rule serves it, and
// gives its catalogs' header ready to paste.
TEST(ExplainTool, EveryLanguage) {
  // Starts the tool once for each language in the table, so the running time grows with the table.
  // The code goes into the command unquoted.
  for (const PluralsLanguage* lang : AllLanguages()) {
    const Outcome run = RunProgram(kTool + " --upto 3 --lang " + lang->code);
    // The library's own rules are sound: nothing to warn about.
    EXPECT_EQ(run.exit_code, 0) << lang->code << ": " << run.out << run.err;
    // rfind with position 0 can match only at the start, so this tests that the output begins with
    // the language line.
    EXPECT_EQ(run.out.rfind(std::string("language: ") + lang->code + " (for \"" + lang->code + "\")\n", 0), 0u)
        << run.out;
    // The newline closes the number, so that a wrong count with further digits cannot match.
    EXPECT_NE(run.out.find("forms: " + std::to_string(lang->nplurals) + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Plural-Forms: " + plurals_internal::Text(lang->nplurals, lang->plural) + "\n"),
              std::string::npos)
        << run.out;
  }
}

struct CldrCase {
  const char* args;
  std::vector<std::string> lines;  // each must be in the output
};

// Integers print as form numbers and decimals as category names. For Czech, 1 is form 0 but 1.0 is
// "many", so the digits after the point count even when they are zeros. Icelandic differs at 21,
// which ends in 1: the language's own rule gives it form 1, while the header n%10!=1 || n%100==11
// gives 0, as CLDR does. Hebrew shows a version change: in CLDR 41, 20 is a multiple of 10 above
// 10 and takes form 2 of four, and from 42 on there are three forms.
const CldrCase kCldrCases[] = {
    {"--cldr pl_PL --numbers 1 2 5",
     {"cldr: pl cardinal (CLDR 49.0, for \"pl_PL\")\n", "rule: \"1; 2 4 10 t\"\n", "form 0 (one): n = 1\n",
      "form 2 (many): every other number\n", "1: form 0\n2: form 1\n5: form 2\n", "fractions only: other\n"}},
    {"--ordinal en_US --numbers 1 2 3 4 11 21",
     {"cldr: en ordinal (CLDR 49.0, for \"en_US\")\n", "forms: 4\n",
      "form 0 (one): n mod 10 = 1, except n mod 100 in 10..19\n", "form 3 (other): every other number\n",
      "1: form 0\n2: form 1\n3: form 2\n4: form 3\n11: form 3\n21: form 0\n"}},
    {"--cldr ar --numbers 11", {"forms: 6\n", "form 0 (zero)\n", "form 5 (other)\n", "11: form 4\n"}},
    {"--ordinal ja", {"forms: 1\n", "form 0 (other): every number\n"}},
    // A catalog's rule against CLDR's: the same, renumbered, different.
    {"--lang ru_RU", {"cldr: the same as CLDR's cardinal rule for ru\n"}},
    {"--lang sl", {"cldr: the same split of counts as CLDR's cardinal rule for sl, numbered otherwise: form 0 is CLDR "
                   "form 3 (other), form 1 is CLDR form 0 (one), form 2 is CLDR form 1 (two), form 3 is CLDR form 2 "
                   "(few)\n"}},
    {"--lang is", {"cldr: differs from CLDR's cardinal rule for is at n = 21: form 1 here, CLDR form 0 (one)\n"}},
    {"--gettext 'nplurals=2; plural=n%10!=1 || n%100==11;' --lang is_IS",
     {"gettext: ", "cldr: the same as CLDR's cardinal rule for is\n"}},
    // Decimals by category, counts by form, in the order given.
    {"--cldr cs --numbers 1 1.5 2 -2.5 1.0 5 1.2c6",
     {"1: form 0\n1.5: many\n2: form 1\n-2.5: many\n1.0: many\n5: form 2\n1.2c6: other\n",
      "form 1 (few): n in 2..4\n  samples: 2, 3, 4\n", "fractions only: many\n  samples: 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, \u2026\n"}},
    {"--cldr en --numbers 1 1.0", {"1: form 0\n1.0: other\n", "form 0 (one): n = 1\n  samples: 1\n",
                                   "  samples: 0, 2, 3, 4, 5, 6, 1000000, \u2026, 0.0, 0.1, 0.2, 0.3, 0.4, 0.5, \u2026\n"}},
    {"--ordinal en", {"form 1 (two): n mod 10 = 2, except n mod 100 in 10..19\n  samples: 2, 22, 32, 42, 52, 62, 1000002, \u2026\n"}},
    {"--cldr fr --numbers 1.5 1.2c6 1.2e6 1200000", {"1.5: one\n1.2c6: many\n1.2e6: many\n1200000: form 2\n"}},
    {"--cldr ru --range 1 2", {"1\u20132: few\n"}},
    {"--cldr ru --range 2 21", {"2\u201321: one\n"}},
    {"--cldr en --range 1 2", {"1\u20132: other\n"}},
    {"--cldr pl --range 0.5 1.5", {"0.5\u20131.5: other\n"}},
    // When CLDR last changed the rules, and what they were; an earlier
    // version's rule explained as it stood.
    {"--cldr he", {"cldr-history: last changed in CLDR 42\n",
                   "cldr-history: CLDR 36 (or before) to 41: 4 forms (one two many other), \"one: i = 1 and v = 0; "
                   "two: i = 2 and v = 0; many: v = 0 and n != 0..10 and n % 10 = 0; other:\"\n"
                   "  Plural-Forms: nplurals=4; plural=n==1 ? 0 : n==2 ? 1 : !(n<=10) && n%10==0 ? 2 : 3;\n",
                   "cldr-rule: \"one: i = 1 and v = 0 or i = 0 and v != 0; two: i = 2 and v = 0; other:\"\n"}},
    {"--cldr he --cldr-version 41 --numbers 20 21 1.5",
     {"cldr: he cardinal (CLDR 41, for \"he\")\n", "forms: 4\n", "form 2 (many)\n", "20: form 2\n21: form 3\n1.5: other\n"}},
    {"--cldr he --cldr-version 42.0", {"cldr: he cardinal (CLDR 42, for \"he\")\n", "forms: 3\n"}},
    {"--cldr en", {"cldr-history: unchanged since CLDR 36 (or before)\n"}},
    {"--ordinal scn --cldr-version 47", {"form 0 (many)\n", "cldr-history: last changed in CLDR 48\n"}},
    {"--cldr vi", {"cldr-history: CLDR 36 (or before) to 48: 1 form (other), \"other:\"\n",
                   "language-table: vi has 1 form there (what catalogs use), 2 in CLDR 49.0's cardinal rule for vi "
                   "(one other); the language table does not follow CLDR\n"}},
    {"--lang vi", {"language-table: vi has 1 form there (what catalogs use), 2 in CLDR 49.0's"}},
};

TEST(ExplainTool, ExplainsCldrRules) {
  for (const CldrCase& c : kCldrCases) {
    const Outcome run = RunProgram(kTool + " " + c.args);
    // Up to 1 is accepted because some of these rules may give warnings, which is not the point
    // here; 2 would mean that the arguments were refused.
    EXPECT_LE(run.exit_code, 1) << c.args << ": " << run.err;
    for (const std::string& line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << c.args << "\n" << run.out;
  }
  const Outcome unknown = RunProgram(kTool + " --cldr xx_YY");
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_NE(unknown.err.find("no CLDR rule for the locale \"xx_YY\""), std::string::npos) << unknown.err;
  // One locale and one kind of rule at a time: the two options exclude each other.
  EXPECT_EQ(RunProgram(kTool + " --cldr pl --ordinal pl").exit_code, 2);
  // Only rules that have them print a "fractions only:" line.
  EXPECT_EQ(RunProgram(kTool + " --cldr en").out.find("fractions only"), std::string::npos);
  EXPECT_EQ(RunProgram(kTool + " --ordinal ru").out.find("fractions only"), std::string::npos);
  struct Refused {
    const char* args;
    const char* error;
  };
  // Byte positions count within the number, not the command line: in "1,5" byte 1 is the comma,
  // and in "2." byte 2 is the end, where a digit is missing. The versions 35 and 50 lie just
  // outside the accepted 36 to 49.
  const Refused refused[] = {
      {" --cldr en --numbers 1,5", "\"1,5\" is no decimal number: not part of a decimal number at byte 1\n"},
      {" --cldr en --range 1 2.", "\"2.\" is no decimal number: a digit expected at byte 2\n"},
      {" --lang pl --numbers 1.5", "decimals in --numbers need --cldr or --ordinal"},
      {" --ordinal en --range 1 2", "--range takes --cldr LOCALE"},
      {" --cldr en --range 1", "--range takes two decimal numbers"},
      {" --cldr en --cldr-version 35", "--cldr-version takes a CLDR version from 36 to 49"},
      {" --cldr en --cldr-version 50", "--cldr-version takes a CLDR version from 36 to 49"},
      {" --cldr en --cldr-version x", "--cldr-version takes a CLDR version from 36 to 49"},
      {" --cldr-version 41 '1'", "--cldr-version takes --cldr LOCALE or --ordinal LOCALE"},
      {" --cldr blo --cldr-version 43", "CLDR 43 has no rule for the locale \"blo\"\ncldr-history: last changed in CLDR 44\n"
                                        "cldr-history: CLDR 36 (or before) to 43: no rule (the locale came with CLDR 44)\n"},
      {" --cldr he --cldr-version 41 --range 1 2", "--range has CLDR 49.0's ranges only"},
  };
  for (const Refused& r : refused) {
    const Outcome run = RunProgram(kTool + r.args);
    EXPECT_EQ(run.exit_code, 2) << r.args;
    // A refusal must come before anything is printed, so that a script reading standard output
    // never gets half a report.
    EXPECT_EQ(run.out, "") << r.args;
    EXPECT_NE(run.err.find(r.error), std::string::npos) << r.args << "\n" << run.err;
  }
  EXPECT_EQ(RunProgram(kTool + " --cldr pl 1").exit_code, 2);
}

// The region and the encoding are dropped to find the language, but the name is shown as given. 22
// takes form 1; 112 also ends in 2, yet 112 mod 100 is 12, inside the 10..19 exception, so it
// takes form 2.
TEST(ExplainTool, ShowsALanguage) {
  const Outcome run = RunProgram(kTool + " --lang pl_PL.UTF-8 --numbers 1 2 5 22 112");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("language: pl (for \"pl_PL.UTF-8\")\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("rule: \"1; 2 4 10 t\"\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1: form 0\n2: form 1\n5: form 2\n22: form 1\n112: form 2\n"), std::string::npos)
      << run.out;
}

// A locale name is shown quoted, so that escape bytes never reach the
// terminal.
TEST(ExplainTool, QuotesTheLocaleName) {
  // The doubled backslashes leave \033 and \007 for printf in the shell, which turns them into
  // real control bytes. The double quotes keep the result one argument.
  const Outcome unknown = RunProgram(kTool + " --lang \"$(printf 'xx\\033]0;owned\\007')\"");
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_EQ(unknown.err.find('\033'), std::string::npos) << unknown.err;
  EXPECT_NE(unknown.err.find("\"xx\\x1b]0;owned\\x07\""), std::string::npos) << unknown.err;
  // The part after @ does not stop the locale from being found, so here the name goes to standard
  // output, the other stream that has to be checked.
  const Outcome known = RunProgram(kTool + " --lang \"$(printf 'pl_PL@\\033x')\"");
  EXPECT_EQ(known.out.find('\033'), std::string::npos) << known.out;
  EXPECT_NE(known.out.find("(for \"pl_PL@\\x1bx\")"), std::string::npos) << known.out;
}

// The exit status says whether there were warnings, not how many.
TEST(ExplainTool, ExitStatusIsOneForAnyNumberOfWarnings) {
  // These give two, three and one warnings. A count used as the status would also lose its meaning
  // on POSIX, which keeps only eight bits: 256 would read as 0.
  const char* const rules[] = {"'1 2 0  sdf;'", "'1 2 0  sdf; x'", "'1; 2-4 10 t'"};
  for (const char* rule : rules) EXPECT_EQ(RunProgram(kTool + " " + rule).exit_code, 1) << rule;
  // Confirms that the second rule really has several warnings, without which the loop above would
  // prove little.
  EXPECT_EQ(explain::Explain("1 2 0  sdf; x").warnings.size(), 3u);
}

TEST(ExplainTool, UsageErrors) {
  // The arguments are unquoted here, so "1 2" is two arguments and not one rule.
  // 18446744073709551616 is 2^64, one more than the largest count, which is accepted further down.
  const char* const bad[] = {"", "--lang xx_YY", "--upto", "--upto many 1", "--bogus 1", "1 2", "--lang pl 1",
                             // "--" never replaces a rule already given
                             "'1; 2 4 10 t' -- 1",
                             // counts beyond 64 bits are refused, not taken for a rule
                             "--numbers 5 18446744073709551616 -- 1", "--numbers 18446744073709551616",
                             "--numbers 99999999999999999999 1",
                             // a gettext text that does not read, or given beside a rule
                             "--gettext 'n +'", "--gettext", "--gettext 'n != 1' 1", "--gettext n --lang pl",
                             "--cldr", "--ordinal"};
  for (const char* args : bad) {
    const Outcome run = RunProgram(kTool + " " + args);
    EXPECT_EQ(run.exit_code, 2) << args;
    EXPECT_EQ(run.out, "") << args;
    EXPECT_NE(run.err.find("plurals-explain: "), std::string::npos) << args;
  }
  EXPECT_EQ(RunProgram(kTool + " --help").exit_code, 0);
  EXPECT_EQ(RunProgram(kTool + " -h").exit_code, 0);
  EXPECT_NE(RunProgram(kTool + " 1 2").err.find("-h | --help"), std::string::npos);
  // --numbers takes the numbers that follow it, so "--" is needed to mark the 1 after it as the
  // rule.
  EXPECT_NE(RunProgram(kTool + " --numbers 4294967295 -- 1").out.find("4294967295: form 1\n"), std::string::npos);
  // Counts beyond 32 bits, whole: 5,000,000,000 is Polish "many", not the
  // "few" of 705,032,704; 2^32 + 6 is "few", not the "many" of 6.
  EXPECT_NE(RunProgram(kTool + " --numbers 5000000000 4294967302 18446744073709551615 -- '1; 2 4 10 t'")
                .out.find("5000000000: form 2\n4294967302: form 1\n18446744073709551615: form 2\n"),
            std::string::npos);
  // The formula starts at byte 19 with n; the lone exclamation mark stands at byte 21.
  EXPECT_NE(RunProgram(kTool + " --gettext 'nplurals=2; plural=n ! 1;'").err.find("syntax error at byte 21"),
            std::string::npos);
  EXPECT_NE(RunProgram(kTool + " --version").out.find("plurals-explain "), std::string::npos);
}

}  // namespace

namespace {

// The manual's example sessions are the tool's real output: each line
// "    $ plurals-explain ARGS" and the indented lines after it.
TEST(ExplainTool, ManualSessionsAreReal) {
  // The path comes from a build definition. The assertion below stops the test if the file does
  // not open, which would otherwise look like a manual without sessions.
  std::ifstream in(PLURALS_EXPLAIN_DOC);
  ASSERT_TRUE(in) << PLURALS_EXPLAIN_DOC;
  const std::string prompt = "    $ plurals-explain ";
  std::vector<std::pair<std::string, std::string>> sessions;  // arguments, output
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prompt, 0) == 0) {
      // The rest of the line is kept as shell text, quotes included, and is run later just as a
      // reader would type it.
      sessions.emplace_back(line.substr(prompt.size()), "");
    } else if (!sessions.empty() && line.rfind("    ", 0) == 0 && line.rfind("    $", 0) != 0) {
      // Removes the four spaces of indentation and puts back the newline that getline dropped, so
      // the text can be compared byte for byte.
      sessions.back().second += line.substr(4) + "\n";
    } else if (!sessions.empty() && !sessions.back().second.empty()) {
      // An empty entry closes the session. Indented blocks further down the manual that belong to
      // no command are collected there, and the comparison skips it because it has no arguments.
      sessions.emplace_back("", "");  // the session ended
    }
  }
  int compared = 0;
  for (const auto& [arguments, shown] : sessions) {
    if (arguments.empty() || shown.empty()) continue;
    EXPECT_EQ(RunProgram(kTool + " " + arguments).out, shown) << arguments;
    ++compared;
  }
  // Keeps the test from passing when no session was recognised. Adding or removing an example
  // session in the manual means changing this number.
  EXPECT_EQ(compared, 3);
}

}  // namespace
