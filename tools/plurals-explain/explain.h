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
#include <plurals/plurals_header.h>

#include "text.h"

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

// "language: ..." the same for the language table's rule of `locale`: the
// same, renumbered, or different at a count (with the form each gives), or
// no rule for the locale.
std::string CompareWithLanguage(const PluralsGettext& g, const char* locale);

// Samples as CLDR writes them: "1, 21, 31, 1000001, …, 0.1, 1.0, …" (the
// counts, the large one and "…" when they never end, then the decimals and
// "…").
std::string SamplesText(const PluralsSamples& s);

// `s` as a C string literal shows it (the tools' one quoting, in
// tools/common), so that nothing from the command line reaches the
// terminal raw.
inline std::string Quote(const std::string& s) { return tool::QuoteC(s); }

// The lines that say when a CLDR entry's rules last changed and what they
// were, newest change first: "cldr-history: last changed in CLDR 42", then
// each earlier rule with its versions, its categories, CLDR's text and its
// Plural-Forms; or "cldr-history: unchanged since CLDR 36 (or before)".
std::vector<std::string> CldrHistoryLines(const PluralsCldr* entry);

// "language-table: ..." where the language table and CLDR's cardinal rule
// give the locale's language a different number of forms (Vietnamese: 1
// and 2), "" where they agree or either has no rule.
std::string FormsDisagreement(const char* locale);

// Reads `rule` through the engine's own scanner and explains it.
Explanation Explain(const char* rule);

// Reads a gettext header or bare expression and explains it; false with
// the reader's error and byte offset when it does not read.
bool ExplainGettext(const char* text, Explanation& e, int& error, std::size_t& at);

// Reads `text` as plurals-explain --gettext does: a Plural-Forms value (or
// any text with "plural=" or "nplurals=" in it) as glibc reads a catalog's
// header, a bare expression ("n != 1") as an expression. False with the
// reason in `why` when glibc would fall back or this library's bound stops
// it; `info` says which.
bool ExplainGettextText(const char* text, Explanation& e, PluralsHeader& info, std::string& why);

// Reads a catalog's whole header entry as glibc does and explains what
// serves the catalog: the header's rule, or glibc's fallback n != 1, with
// a note or a warning that says which.
void ExplainHeader(const std::string& header, Explanation& e, PluralsHeader& info);

// A .po-style string's escapes (\n \r \t \" \\ and octal) read as a .po
// file reads them.
std::string Unescape(const std::string& s);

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
                   const std::vector<uint64_t>& numbers);

}  // namespace explain

#endif  // PLURALS_TOOLS_EXPLAIN_H
