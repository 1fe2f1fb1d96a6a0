// plurals-explain's core for gettext headers and expressions: what glibc
// makes of them, the warnings, the rule proven equal, and comparisons
// with the language table's and CLDR's rules.
#include "explain.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "explain_internal.h"
#include "header_verdict.h"
#include "internal/expected_forms.h"
#include "internal/expression.h"
#include "internal/header_text.h"
#include "internal/period.h"
#include "internal/scan.h"

namespace explain {
namespace {

using plurals_internal::kWitnessBudget;

// Turns a gettext header or expression into an Explanation: the equal rule text or the reason
// there is none, the warnings, and one-line comparisons with other rules. ExplainGettext,
// ExplainGettextText and ExplainHeader read the text into e.selector, which DescribeGettext then
// works from, so reading has to come first. CheckGettext adds what the analysis of the selector
// finds; SayOfHeaderNplurals later replaces part of that for a header whose nplurals is above the
// bound. The two compare functions take a selector already read and return a sentence, leaving the
// Explanation alone.
std::string RuleReason(const PluralsGettext& g) {
  PluralsGettextInfo info;
  PluralsGettextGetInfo(&g, &info);
  switch (info.rule_reason) {
    case PLURALS_RULE_NOT_PROVEN:
      return "not proven: n appears other than as n % K, compared with a constant or as a truth value";
    case PLURALS_RULE_BEYOND_NPLURALS:
      return "count " + Num(info.reason_count) + " gives a value beyond nplurals";
    case PLURALS_RULE_NOT_ONE_RANGE:
      return "form " + Num(info.reason_form) + " is not one range: no range takes its counts and leaves " +
             Num(info.reason_count) + " (form " + std::to_string(PluralsGettextForm(&g, info.reason_count)) +
             ") alone";
    default:
      return PluralsGettextRuleReason(info.rule_reason);
  }
}

// Where the expression begins in a header value: after "plural=".
std::size_t ExpressionStart(const char* text) {
  // The search cannot stop inside "nplurals=", where an s stands before the equals sign. In
  // "nplurals=2; plural=n != 1;" the match is at 12 and the result 19; a bare expression has no
  // match and starts at 0.
  const char* plural = std::strstr(text, "plural=");
  return plural ? static_cast<std::size_t>(plural - text) + 7 : 0;
}

void CheckGettext(const char* text, const PluralsGettext& g, Explanation& e) {
  PluralsGettextFacts f;
  PluralsGettextAnalyze(&g, &f);
  PluralsGettextInfo info;
  PluralsGettextGetInfo(&g, &info);
  const std::size_t at = ExpressionStart(text);
  // Ends the statements about values below, so that a result taken from sampled counts does not
  // read as one that holds for every count.
  const std::string checked = f.proven ? "" : " (of the counts checked; not proven for every count)";
  // Why the proof does not decide it: the expression's structure, or (the
  // structure is covered) the counts that would decide it.
  if (!f.proven && !info.covered)
    Warn(e, "not-proven", at,
         "n appears other than as n % K, compared with a constant or as a truth value: what follows comes "
         "from the counts checked, not from every count");
  else if (!f.proven)
    Warn(e, "not-proven", at,
         "the proof covers the expression, but deciding it takes more than " + Num(kWitnessBudget) +
             " counts, or counts of 2^32 and more: what follows comes from the counts checked, not from "
             "every count");
  if (f.beyond)
    Warn(e, "beyond-nplurals", at,
         "count " + Num(f.first_beyond) + " gives " + std::to_string(PluralsGettextValue(&g, f.first_beyond, nullptr)) +
             ", not below nplurals " + Num(g.nplurals) + "; gettext takes form 0 there" + checked);
  if (f.divides_by_zero)
    Warn(e, "division-by-zero", at,
         "count " + Num(f.first_division_by_zero) +
             " divides by zero; glibc stops the program there (SIGFPE), GNU libintl and this engine give form 0" + checked);
  // One past the highest form reached, 0 when none was. For nplurals=3 with n != 1, forms 0 and 1
  // are reached, used ends at 2, form 2 is warned of, and the mismatch below names forms 0..1.
  uint32_t used = 0;
  for (uint32_t k = 0; k < g.nplurals; ++k) {
    // The reached forms are a bit set in 32-bit words: form 33 is bit 1 of word 1.
    if (f.reached[k / 32] & (uint32_t{1} << (k % 32))) {
      used = k + 1;
      continue;
    }
    Warn(e, "unreachable-form", at, "no count gives form " + Num(k) + checked);
  }
  // A largest value of nplurals - 1 fits exactly, even with a gap below it, which is left to
  // unreachable-form. Values beyond nplurals take the other branch, since nplurals is then too
  // small rather than too large: nplurals=2 with n % 3 has largest 2.
  if (f.largest + 1 != g.nplurals && !f.beyond)
    Warn(e, "nplurals-mismatch", at,
         "nplurals is " + Num(g.nplurals) + ", but the expression gives only " +
             (used <= 1 ? std::string("form 0") : "forms 0.." + Num(used - 1)) + checked);
  else if (f.beyond)
    Warn(e, "nplurals-mismatch", at,
         "nplurals is " + Num(g.nplurals) + ", but the expression gives values up to " +
             std::to_string(f.largest) + checked);
}

void DescribeGettext(const char* text, Explanation& e) {
  // Comes before PluralsGettextGetInfo, whose rule_reason tells how this search ended.
  PluralsGettextFindRule(&e.selector);  // the tool shows the rule, where one is equal
  const PluralsGettext& g = e.selector;
  e.forms = static_cast<int>(g.nplurals);
  PluralsGettextInfo info;
  PluralsGettextGetInfo(&g, &info);
  // g.rule is used on this outcome alone; on the others RuleReason puts the reason into words.
  if (info.rule_reason == PLURALS_RULE_FOUND) {
    e.rules = g.rule;
    DescribeForms(g.rule, e);
    char cfg[PLURALS_WRITE_CFG_SIZE];
    PluralsWriteCfg(&g.rule, cfg, sizeof cfg);
    e.rule_line = "rule: " + Quote(cfg);
  } else {
    e.rule_line = "rule: none (" + RuleReason(g) + ")";
  }
  CheckGettext(text, g, e);
  e.has_expected = ShortestExpected(g, e.expected);
}

}  // namespace

std::string CompareWithCldr(const PluralsGettext& g, const char* locale) {
  const PluralsCldr* cldr = PluralsFindCldr(locale, PLURALS_CARDINAL);
  if (!cldr) return "cldr: no CLDR rule for " + Quote(locale);
  PluralsGettext c;
  PluralsCldrRule(locale, PLURALS_CARDINAL, &c);
  std::vector<std::string> names;
  // next is the index of the space or of the end, and the step skips that space. "one other" gives
  // 0 to 3, then 4 to 9; at is then 10, past the length 9, and the loop ends.
  for (std::size_t at = 0, next; at < std::strlen(cldr->categories); at = next + 1) {
    next = std::strcspn(cldr->categories + at, " ") + at;
    names.emplace_back(cldr->categories + at, next - at);
  }
  // Form numbers come in signed and may lie past the names, so one outside them becomes "?"
  // instead of an out-of-bounds read.
  auto name = [&names](int form) {
    return form >= 0 && static_cast<std::size_t>(form) < names.size() ? names[static_cast<std::size_t>(form)]
                                                                         : std::string("?");
  };
  const std::string whose = "CLDR's cardinal rule for " + std::string(cldr->locale);
  PluralsComparison v;
  // The argument order decides the wording: form_a and the index into mapping belong to g, form_b
  // and the values in mapping to CLDR.
  switch (PluralsGettextCompare(&g, &c, nullptr, &v)) {
    case PLURALS_SAME:
      return "cldr: the same as " + whose;
    case PLURALS_RENUMBERED: {
      std::string map;
      // A form with a negative mapping has no counterpart and is left out. For n == 1 held to n !=
      // 1 with the categories one and other, the text is "form 0 is CLDR form 1 (other), form 1 is
      // CLDR form 0 (one)".
      for (uint32_t f = 0; f < g.nplurals; ++f)
        if (v.mapping[f] >= 0)
          map += (map.empty() ? "" : ", ") + std::string("form ") + Num(f) + " is CLDR form " +
                 std::to_string(v.mapping[f]) + " (" + name(v.mapping[f]) + ")";
      return "cldr: the same split of counts as " + whose + ", numbered otherwise: " + map;
    }
    case PLURALS_DIFFERENT:
      return "cldr: differs from " + whose + " at n = " + Num(v.count) + ": form " + std::to_string(v.form_a) +
             " here, CLDR form " + std::to_string(v.form_b) + " (" + name(v.form_b) + ")";
    default:
      return "cldr: not proven the same as " + whose;
  }
}

std::string CompareWithLanguage(const PluralsGettext& g, const char* locale) {
  const PluralsLanguage* entry = PluralsFindAnyLanguage(locale);
  PluralsGettext want;
  // The second test fills want and runs just when the entry was found, so past this line both can
  // be used.
  if (!entry || !PluralsLanguageRule(locale, &want)) return "language: no built-in rule for " + Quote(locale);
  const std::string whose = "the rule of " + std::string(entry->code) + " (nplurals=" +
                            std::to_string(entry->nplurals) + "; plural=" + entry->plural + ")";
  PluralsComparison v;
  switch (PluralsGettextCompare(&g, &want, nullptr, &v)) {
    case PLURALS_SAME:
      // Print in main.cpp looks for the opening words "language: the same" to set the exit status:
      // this line and the renumbered one must keep them, and the other results must not begin so.
      return "language: the same as " + whose;
    case PLURALS_RENUMBERED: {
      std::string map;
      for (uint32_t f = 0; f < g.nplurals; ++f)
        if (v.mapping[f] >= 0)
          map += (map.empty() ? "" : ", ") + std::string("form ") + Num(f) + " is its form " +
                 std::to_string(v.mapping[f]);
      return "language: the same split of counts as " + whose + ", numbered otherwise: " + map;
    }
    case PLURALS_DIFFERENT:
      return "language: differs from " + whose + " at n = " + Num(v.count) + ": form " + std::to_string(v.form_a) +
             " here, form " + std::to_string(v.form_b) + " there";
    default:
      return "language: not proven the same as " + whose;
  }
}

namespace {

// A header whose nplurals is above the bound is served with the bound's
// forms: what the served record says of its forms is said of the header's
// nplurals instead.
void SayOfHeaderNplurals(const PluralsHeader& info, Explanation& e) {
  // DescribeGettext must have run, as two of its warnings are taken out here; they speak of the
  // served number of forms, not the header's. The remaining warnings keep their order.
  std::vector<Warning> kept;
  for (const Warning& w : e.warnings)
    if (w.name != "unreachable-form" && w.name != "nplurals-mismatch") kept.push_back(w);
  e.warnings = kept;
  PluralsGettextFacts f;
  PluralsGettextAnalyze(&e.selector, &f);
  Warn(e, "nplurals-mismatch", info.at,
       "nplurals is " + std::to_string(info.nplurals) + ", but the expression gives values up to " +
           std::to_string(f.largest) + (f.proven ? "" : " (of the counts checked; not proven for every count)"));
}

}  // namespace

bool ExplainGettext(const char* text, Explanation& e, int& error, std::size_t& at) {
  // Cleared before the read, so nothing of an earlier explanation stays. On failure error is the
  // negative code that PluralsGettextError words, and nothing has been described yet.
  e = Explanation{};
  e.gettext = true;
  error = PluralsReadGettext(&e.selector, text, &at);
  if (error < 0) return false;
  DescribeGettext(text, e);
  return true;
}

bool ExplainGettextText(const char* text, Explanation& e, PluralsHeader& info, std::string& why) {
  const std::size_t length = std::strlen(text);
  e = Explanation{};
  e.gettext = true;
  info = PluralsHeader{};
  // Both searches are needed, as "nplurals=" does not contain "plural=". A text with either, even
  // "nplurals=2" alone, is read as a header below.
  if (!std::strstr(text, "plural=") && !std::strstr(text, "nplurals=")) {
    // A bare expression: read as one, though no catalog header holds it so.
    int error = 0;
    std::size_t at = 0;
    if (!ExplainGettext(text, e, error, at)) {
      why = std::string(PluralsGettextError(error)) + " at byte " + std::to_string(at);
      return false;
    }
    // Added after ExplainGettext, which starts e afresh and would drop an earlier note.
    e.notes.push_back(
        "note: a bare expression; as a catalog's Plural-Forms value glibc would not read it (no nplurals=, no "
        "plural=) and would use n != 1 with 2 forms");
    return true;
  }
  PluralsReadHeader(&e.selector, text, length, &info);
  // A fallback is refused here, while ExplainHeader explains it with a warning. Of the headers
  // beyond the bounds, one whose nplurals alone is too large goes on, because it is still served.
  if (info.status == PLURALS_HEADER_FALLBACK ||
      (info.status == PLURALS_HEADER_BEYOND && info.code != PLURALS_GETTEXT_BAD_NPLURALS)) {
    why = tool::HeaderVerdict(info, text, length);
    return false;
  }
  // Comes before the status is handled, because SayOfHeaderNplurals edits the warnings added here.
  DescribeGettext(text, e);
  const std::string verdict = tool::HeaderVerdict(info, text, length);
  if (info.status == PLURALS_HEADER_BEYOND) {
    SayOfHeaderNplurals(info, e);
    Warn(e, "beyond-bounds", info.at, verdict);
  } else if (info.status == PLURALS_HEADER_READ && !verdict.empty()) Warn(e, "nplurals-mismatch", info.at, verdict);
  else if (info.status == PLURALS_HEADER_TRAPS) e.notes.push_back("note: " + verdict);
  return true;
}

void ExplainHeader(const std::string& header, Explanation& e, PluralsHeader& info) {
  e = Explanation{};
  e.gettext = true;
  // No status ends the explanation early: the selector is described in each case, and the status
  // decides which note or warning goes with it.
  PluralsReadHeader(&e.selector, header.data(), header.size(), &info);
  DescribeGettext(header.c_str(), e);
  const std::string verdict = tool::HeaderVerdict(info, header.data(), header.size());
  switch (info.status) {
    case PLURALS_HEADER_ABSENT:
      // A note does not raise the tool's exit status, while a warning does.
      e.notes.push_back("note: " + verdict);
      break;
    case PLURALS_HEADER_FALLBACK:
      Warn(e, "glibc-fallback", info.at, verdict);
      break;
    case PLURALS_HEADER_TRAPS:
      e.notes.push_back("note: " + verdict);
      break;
    case PLURALS_HEADER_BEYOND:
      // Just this code is served with the bound's forms, so its warnings about the number of forms
      // have to be put in the header's terms.
      if (info.code == PLURALS_GETTEXT_BAD_NPLURALS) SayOfHeaderNplurals(info, e);
      Warn(e, "beyond-bounds", info.at, verdict);
      break;
    default:
      if (!verdict.empty()) Warn(e, "nplurals-mismatch", info.at, verdict);
  }
}

std::string Unescape(const std::string& s) {
  return tool::ExpandEscapes(s, tool::EscapeRules{false, false}, nullptr);  // \" and any other: the character
}

}  // namespace explain
