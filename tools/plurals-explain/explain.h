// What a rule text means, in words, and what in it was ignored or looks
// wrong: the core of plurals-explain, apart from its command line so that
// tests can hold it to a table of rules.
#ifndef PLURALS_TOOLS_EXPLAIN_H
#define PLURALS_TOOLS_EXPLAIN_H

#include <cstdint>
#include <string>
#include <vector>

#include <plurals/plurals.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>

namespace explain {

struct Warning {
  std::string name;     // stable short name, such as "reversed-range"
  std::size_t offset;   // byte offset in the rule text
  std::string message;  // one line, quoting the text it is about
};

struct Explanation {
  bool gettext = false;            // explains a gettext header or expression
  Plurals rules;                   // the rule text's record, or the rule proven equal
  PluralsGettext selector;         // selects the forms, whichever kind the rule is
  int forms;                       // what PluralsReadCfg (or PluralsReadGettext) returns
  std::string zero;                // the zero rule in words, "" when none applies
  std::vector<std::string> words;  // each form in words, index = form
  std::vector<Warning> warnings;
  std::string expected;            // shortest expected-forms string for 0..999
  bool has_expected;               // false when no such string reproduces the rule
  std::string rule_line;           // gettext: "rule: \"TEXT\"" (proven) or "rule: none (REASON)"
  std::string header;              // rule text: "nplurals=N; plural=EXPR;", ready for a catalog
  std::vector<std::string> categories;  // CLDR: each form's category name
  std::vector<std::string> samples;     // CLDR: each form's samples line, "" for none
  std::vector<std::string> number_lines;  // CLDR: "1.5: one" lines, shown instead of the counts by form
  std::vector<std::string> notes;       // lines after the rule's other ways of writing
};

// One line: how a catalog's rule compares with the locale's CLDR cardinal
// rule: the same, the same split numbered otherwise (with the re-indexing),
// or different at a count, with the form each gives.
std::string CompareWithCldr(const PluralsGettext& g, const char* locale);

// Samples as CLDR writes them: "1, 21, 31, 1000001, …, 0.1, 1.0, …" (the
// counts, the large one and "…" when they never end, then the decimals and
// "…").
std::string SamplesText(const PluralsSamples& s);

// `s` as a C string literal shows it: in double quotes, with quotes and
// backslashes escaped and every byte outside printable ASCII as \xNN, so
// that nothing from the command line reaches the terminal raw.
std::string Quote(const std::string& s);

// Reads `rule` through the engine's own scanner and explains it.
Explanation Explain(const char* rule);

// Reads a gettext header or bare expression and explains it; false with
// the reader's error and byte offset when it does not read.
bool ExplainGettext(const char* text, Explanation& e, int& error, std::size_t& at);

// The counts in 0..upto that each form takes, as runs: "2-4, 22-24".
std::vector<std::string> NumbersByForm(const Plurals& rules, int forms, uint32_t upto);
std::vector<std::string> NumbersByForm(const PluralsGettext& g, int forms, uint32_t upto);

// The form of n as an expected-forms string gives it: positions 0..19 are
// n itself, then 20 + n mod 100 (or 20 + n mod 10 past the end of a string
// whose length is a multiple of 10), and the last character for the rest.
int FormFromExpected(uint32_t n, const std::string& s);

// The whole report, as the tool prints it, for a rule text or (when
// e.gettext) a gettext header. `numbers` empty: the counts of
// 0..upto by form; otherwise the form of each given count.
std::string Report(const char* rule, const Explanation& e, uint32_t upto,
                   const std::vector<uint32_t>& numbers);

}  // namespace explain

#endif  // PLURALS_TOOLS_EXPLAIN_H
