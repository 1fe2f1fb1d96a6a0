/*
 * Explains plural rules, both range rules and gettext expressions, in words, with warnings that
 * point at bytes of the input. Each entry point fills one Explanation: the text is read into a
 * record, the forms are described, and the checks append their warnings. Either kind of rule ends
 * up in `e.selector`, which the expected-forms search and the printed tables evaluate, so it has
 * to be filled before they run. The report is then put together from the finished Explanation and
 * evaluates the selector again for its counts.
 */
#include "explain.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "internal/expected_forms.h"
#include "internal/expression.h"
#include "internal/header_text.h"
#include "internal/period.h"
#include "internal/scan.h"

namespace explain {
namespace {

// The largest 32-bit count. Describe compares a span's end with it to tell a range that is open at
// the top from one that merely ends high.
constexpr uint32_t kTop = 0xFFFFFFFFu;
// Counts a rule's reachable forms are decided on at most: the library's
// own budget (a rule whose moduli divide 100 needs a few hundred).
using plurals_expression::kWitnessBudget;

std::string Num(uint64_t v) { return std::to_string(v); }

// The text between `begin` and `end` without the whitespace around it.
std::string Trimmed(const char* text, std::size_t begin, std::size_t end, std::size_t* first) {
  while (begin < end && plurals_scan::IsSpace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && plurals_scan::IsSpace(static_cast<unsigned char>(text[end - 1]))) --end;
  // For text that is all whitespace this is the original `end`, so a warning about an empty
  // segment points at the segment's end.
  if (first) *first = begin;
  return std::string(text + begin, end - begin);
}

// The values of b that an entry takes, as at most two intervals within
// what b can be: 0..modulo-1, or all of 32 bits without a modulo.
struct Span {
  // 0 means that the range matches nothing; the callers test for it before they describe or index
  // the span.
  int count = 0;
  uint32_t lo[2] = {0, 0}, hi[2] = {0, 0};
};

// The modulo is taken as unsigned, so -1 stands for 4294967295 and the largest remainder is
// 4294967294. The 0 case has to be split off first, since it means no modulo at all.
uint32_t Domain(const PluralsForm& f) {
  return f.modulo == 0 ? kTop : static_cast<uint32_t>(f.modulo) - 1;
}

Span Effective(const PluralsForm& f) {
  const uint32_t top = Domain(f);
  const uint32_t s = static_cast<uint32_t>(f.start), e = static_cast<uint32_t>(f.finish);
  Span span;
  auto add = [&span](uint32_t lo, uint32_t hi) {
    span.lo[span.count] = lo;
    span.hi[span.count] = hi;
    ++span.count;
  };
  if (s <= e) {
    if (s <= top) add(s, e < top ? e : top);
  } else {  // wraps: s..top, then 0..e
    // With modulo 10, start 8 and finish 1 this gives 8..9 and then 0..1. A start of 12 is past
    // the top and leaves just 0..1, so a wrapped range is never empty.
    if (s <= top) add(s, top);
    add(0, e < top ? e : top);
  }
  return span;
}

// A field as written, with its unsigned value when that differs.
std::string AsUnsigned(int32_t v) {
  // -1 comes out as "-1 (4294967295)", the second number being the one the range comparisons use.
  return v < 0 ? std::to_string(v) + " (" + Num(static_cast<uint32_t>(v)) + ")" : std::to_string(v);
}

std::string Base(const PluralsForm& f) {
  return f.modulo == 0 ? "n" : "n mod " + Num(static_cast<uint32_t>(f.modulo));
}

// The order of the tests matters: a single value is named as such even at the very top, and "every
// n" is said only when the interval runs from 0 to the 32-bit limit. With a modulo, `open_top` is
// false, so 0..9 of modulo 10 reads "n mod 10 in 0..9".
std::string Interval(const std::string& base, uint32_t lo, uint32_t hi, bool open_top) {
  if (lo == hi) return base + " = " + Num(lo);
  if (open_top && lo == 0) return "every n";
  if (open_top) return base + " >= " + Num(lo);
  return base + " in " + Num(lo) + ".." + Num(hi);
}

// Expects a span that is not empty. Modulo 10 with 2..4 and the teens left out reads "n mod 10 in
// 2..4, except n mod 100 in 10..19"; the two halves of a wrapped range are joined by "or".
std::string Describe(const PluralsForm& f, const Span& span) {
  const std::string base = Base(f);
  std::string words;
  for (int i = 0; i < span.count; ++i) {
    if (i) words += " or ";
    words += Interval(base, span.lo[i], span.hi[i], f.modulo == 0 && span.hi[i] == kTop);
  }
  if (f.skip_teens != 0) words += ", except n mod 100 in 10..19";
  return words;
}

// The forms that some count in 0..2^32-1 takes, decided exactly from the
// counts of the rule's shape (its thresholds and period); false when the
// shape needs more counts than it is worth checking.
bool FormsTaken(const Plurals& p, std::vector<bool>& taken) {
  // One slot for each range and one more for the last form, which takes the counts no range
  // claims.
  taken.assign(p.count + 1, false);
  return plurals_period::ForEachWitness(plurals_period::OfRecord(p), kWitnessBudget, [&](uint32_t n) {
    taken[static_cast<std::size_t>(PluralsGetForm(&p, n))] = true;
    return true;
  });
}

void Warn(Explanation& e, const char* name, std::size_t offset, const std::string& message) {
  e.warnings.push_back(Warning{name, offset, message});
}

// `i` must be 0, 1 or 2: the table has three names and the index is not checked.
std::string Ordinal(int i) {
  static const char* const kNames[] = {"first", "second", "third"};
  return kNames[i];
}

// Warns about what the text says as opposed to what the rule does: clamped numbers, ignored or
// unread text, odd flags and ranges that wrap or overrun their modulo. It reads `e.rules` next to
// the scanned pieces, so the rules must already be copied there.
void CheckPieces(const char* text, const plurals_scan::Reading& r, Explanation& e) {
  auto number = [&](const plurals_scan::Number& x) {
    if (x.clamped)
      Warn(e, "number-out-of-range", x.begin,
           Quote(std::string(text + x.begin, x.end - x.begin)) +
               " is outside int32_t (-2147483648..2147483647); it reads as " +
               std::to_string(x.value));
  };
  if (r.zero.read) {
    number(r.zero.number);
    const std::size_t semi = plurals_scan::SegmentEnd(text, r.zero.stop);
    std::size_t at = 0;
    const std::string rest = Trimmed(text, r.zero.stop, semi, &at);
    if (!rest.empty())
      Warn(e, "ignored-text", at, Quote(rest) + " after the zero clause's number is ignored");
  }
  // Indexes `e.rules.form` and can lag behind `i`, because a segment without a number yields no
  // range. With an empty first segment, the second segment's range is form[0].
  int range = 0;
  for (int i = 0; i < r.segments; ++i) {
    const plurals_scan::Segment& seg = r.segment[i];
    if (seg.at_end) continue;
    std::size_t at = 0;
    if (seg.converted == 0) {
      const std::string whole = Trimmed(text, seg.begin, seg.end, &at);
      Warn(e, "empty-segment", at,
           "the " + Ordinal(i) + " segment " + (whole.empty() ? std::string("is empty") : Quote(whole) + " does not begin with a number") +
               ": it yields no range and still counts as one of the three");
      continue;
    }
    // A `converted` of 4 counts the flag as well, and the flag is not a number, hence the bound of
    // 3.
    for (int k = 0; k < seg.converted && k < 3; ++k) number(seg.numbers[k]);
    const std::string rest = Trimmed(text, seg.stop, seg.end, &at);
    if (!rest.empty())
      Warn(e, "ignored-text", at, Quote(rest) + " in the " + Ordinal(i) + " segment is ignored");
    if (seg.converted == 4 && seg.flag != 't')
      Warn(e, "unusual-flag", seg.flag_at,
           "the flag " + Quote(std::string(1, static_cast<char>(seg.flag))) +
               " is not \"t\"; any character keeps the range off the teens");
    const PluralsForm& f = e.rules.form[range];
    const uint32_t start = static_cast<uint32_t>(f.start), finish = static_cast<uint32_t>(f.finish);
    const std::string segment = Quote(Trimmed(text, seg.begin, seg.end, nullptr));
    const Span span = Effective(f);
    const std::string takes = span.count ? Describe(f, span) : std::string("nothing");
    // Compared as unsigned, the way Effective does it: start 2 with finish -1 is not reversed,
    // since -1 is 4294967295. A range that starts at or above its modulo without wrapping gets
    // neither of these two warnings, because CheckForms reports it as one that never matches.
    if (finish < start) {
      Warn(e, "reversed-range", seg.numbers[0].begin,
           segment + ": finish " + AsUnsigned(f.finish) + " is below start " + AsUnsigned(f.start) +
               " as unsigned 32-bit numbers, so the range wraps around: it takes " + takes);
    } else if (const uint32_t modulo = static_cast<uint32_t>(f.modulo); modulo != 0 && start < modulo && finish >= modulo) {
      Warn(e, "range-past-modulo", seg.numbers[0].begin,
           segment + ": finish " + AsUnsigned(f.finish) + " is at or above the modulo " +
               Num(static_cast<uint32_t>(f.modulo)) + ": the range takes " + takes);
    }
    // Reached only for a segment that yielded a range, which keeps the index in step with the
    // rule's forms.
    ++range;
  }
  const std::size_t length = std::strlen(text);
  std::size_t at = 0;
  const std::string unread = Trimmed(text, r.rest, length, &at);
  if (!unread.empty())
    Warn(e, "unread-text", at, Quote(unread) + " after the third segment is never read");
}

// Warns about what the rule does as a whole: a zero clause without effect, ranges that cannot
// match, ranges hidden by others and a last form that goes unused. The scanned pieces serve mainly
// to give each warning its byte offset.
void CheckForms(const plurals_scan::Reading& r, Explanation& e) {
  const Plurals& p = e.rules;
  // The cast turns a negative form into a huge number, so one comparison covers both ends. A zero
  // form equal to `p.count` is valid: it is the last form.
  if (r.zero.read && static_cast<uint32_t>(p.zero_form) > p.count)
    Warn(e, "zero-form-ignored", r.zero.number.begin,
         "the zero clause names form " + std::to_string(p.zero_form) + ", outside 0.." + Num(p.count) +
             "; it is ignored");
  // Each range back to the segment it came from, for the offset.
  std::vector<std::size_t> where;
  // The test has to be the one by which CheckPieces counts ranges. If the two differed, where[i]
  // would name another range's segment or lie past the end.
  for (int i = 0; i < r.segments; ++i)
    if (r.segment[i].converted > 0) where.push_back(r.segment[i].numbers[0].begin);
  for (uint32_t i = 0; i < p.count; ++i)
    if (Effective(p.form[i]).count == 0)
      Warn(e, "never-matches", where[i],
           "the range of form " + Num(i) + " starts at " + Num(static_cast<uint32_t>(p.form[i].start)) +
               ", at or above its modulo " + Num(static_cast<uint32_t>(p.form[i].modulo)) +
               ": it never matches");
  // Reachability is claimed only where it is decided for every count.
  std::vector<bool> taken, without_zero;
  // The same rule with its zero clause switched off. A range that takes a count here but none in
  // the full rule loses it to the zero clause, for example a range that matches only n = 0; a
  // range that takes none in either is hidden by earlier ranges.
  Plurals no_zero = p;
  no_zero.zero_form = -1;
  if (!FormsTaken(p, taken) || !FormsTaken(no_zero, without_zero)) return;
  for (uint32_t i = 0; i < p.count; ++i) {
    // An empty range was already reported above, and calling it shadowed as well would give a
    // second, wrong reason.
    if (taken[i] || Effective(p.form[i]).count == 0) continue;
    Warn(e, "never-matches", where[i],
         "the range of form " + Num(i) + " is shadowed by " +
             (without_zero[i] ? std::string("the zero clause") : std::string("earlier ones")) +
             ": no count reaches it");
  }
  // The last form has no segment of its own, so the warning points at the last range, or at byte 0
  // when there is none.
  if (!taken[p.count])
    Warn(e, "unused-form", where.empty() ? 0 : where.back(),
         "no count takes form " + Num(p.count) + ", the form of every number no range claims");
}

using plurals_expected_forms::Position;

// The shortest expected-forms string that gives the rule's form for every
// n in 0..999, or false when none does (the rule is not a function of
// n mod 100 above 19).
bool ShortestExpected(const PluralsGettext& g, std::string& out) {
  // The rule is evaluated once for each count, and every length tried below is checked against
  // this table.
  int form[1000];
  for (uint32_t n = 0; n < 1000; ++n) form[n] = PluralsGettextForm(&g, n);
  for (int f : form)
    if (f > 9) return false;  // one digit a form
  // A rule that gives form 0 throughout is written without any digit, which FormFromExpected reads
  // back as form 0.
  bool all_zero = true;
  for (int f : form) all_zero = all_zero && f == 0;
  if (all_zero) {
    out.clear();
    return true;
  }
  // Lengths are tried in rising order, so the first that fits is the shortest. '?' marks a
  // position no count has reached yet: the first count that lands there sets its digit, and a
  // later one that wants another digit rejects the length.
  for (std::size_t len = 1; len <= 120; ++len) {
    std::string s(len, '?');
    bool ok = true;
    for (uint32_t n = 0; n < 1000 && ok; ++n) {
      const std::size_t at = Position(n, len);
      const char digit = static_cast<char>('0' + form[n]);
      if (s[at] == '?') s[at] = digit;
      ok = s[at] == digit;
    }
    // A '?' still left means that no count up to 999 lands on that position, so its digit would be
    // made up; such a length is rejected too.
    if (ok && s.find('?') == std::string::npos) {
      out = s;
      return true;
    }
  }
  return false;
}

// Joins neighbouring values: 0, 1, 2, 5 becomes "0-2, 5". The values must be in rising order
// without duplicates, which is how NumbersByForm collects them.
std::string Runs(const std::vector<uint32_t>& values) {
  std::string s;
  for (std::size_t i = 0; i < values.size();) {
    std::size_t j = i;
    while (j + 1 < values.size() && values[j + 1] == values[j] + 1) ++j;
    if (!s.empty()) s += ", ";
    s += Num(values[i]);
    if (j > i) s += "-" + Num(values[j]);
    i = j + 1;
  }
  return s.empty() ? "(none)" : s;
}

void DescribeForms(const Plurals& p, Explanation& e) {
  if (static_cast<uint32_t>(p.zero_form) <= p.count)
    e.zero = "n = 0 takes form " + std::to_string(p.zero_form);
  for (uint32_t i = 0; i < p.count; ++i) {
    const Span span = Effective(p.form[i]);
    e.words.push_back(span.count ? Describe(p.form[i], span)
                                 : "nothing (the range starts at or above its modulo)");
  }
  e.words.push_back(p.count == 0 ? "every number" : "every other number");
}

// Three reasons are spelled out because they can name the count or form recorded with them; for
// the others the library's own text is used.
std::string RuleReason(const PluralsGettext& g) {
  switch (g.rule_reason) {
    case PLURALS_RULE_NOT_PROVEN:
      return "not proven: n appears other than as n % K, compared with a constant or as a truth value";
    case PLURALS_RULE_BEYOND_NPLURALS:
      return "count " + Num(g.reason_count) + " gives a value beyond nplurals";
    case PLURALS_RULE_NOT_ONE_RANGE:
      return "form " + Num(g.reason_form) + " is not one range: no range takes its counts and leaves " +
             Num(g.reason_count) + " (form " + std::to_string(PluralsGettextForm(&g, g.reason_count)) +
             ") alone";
    default:
      return PluralsGettextRuleReason(g.rule_reason);
  }
}

// Where the expression begins in a header value: after "plural=".
std::size_t ExpressionStart(const char* text) {
  // This does not match inside "nplurals=", where an "s" stands before the "=". The 7 added below
  // is the length of "plural=", and text without it, such as a bare expression, starts at 0.
  const char* plural = std::strstr(text, "plural=");
  return plural ? static_cast<std::size_t>(plural - text) + 7 : 0;
}

// Every warning here rests on one analysis of the selector; `text` serves only to find the offset,
// so they all point at the start of the expression. When the analysis is not a proof, `checked` is
// added to each claim to limit it to the counts that were tried.
void CheckGettext(const char* text, const PluralsGettext& g, Explanation& e) {
  PluralsGettextFacts f;
  PluralsGettextAnalyze(&g, &f);
  const std::size_t at = ExpressionStart(text);
  const std::string checked = f.proven ? "" : " (of the counts checked; not proven for every count)";
  // Why the proof does not decide it: the expression's structure, or (the
  // structure is covered) the counts that would decide it.
  if (!f.proven && !g.covered)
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
  // One past the highest form reached, not the number of forms reached: with only forms 0 and 2 in
  // use it ends as 3.
  uint32_t used = 0;
  for (uint32_t k = 0; k < g.nplurals; ++k) {
    // `reached` is a bit set with 32 forms to a word: form 35 is bit 3 of word 1.
    if (f.reached[k / 32] & (uint32_t{1} << (k % 32))) {
      used = k + 1;
      continue;
    }
    Warn(e, "unreachable-form", at, "no count gives form " + Num(k) + checked);
  }
  // With nplurals 3 and values 0 and 1, `largest` is 1 and `used` is 2, which reads "forms 0..1".
  // If some value is beyond nplurals, the other message names the largest value instead, since the
  // forms in use would not show it.
  if (f.largest + 1 != g.nplurals && !f.beyond)
    Warn(e, "nplurals-mismatch", at,
         "nplurals is " + Num(g.nplurals) + ", but the expression gives only " +
             (used <= 1 ? std::string("form 0") : "forms 0.." + Num(used - 1)) + checked);
  else if (f.beyond)
    Warn(e, "nplurals-mismatch", at,
         "nplurals is " + Num(g.nplurals) + ", but the expression gives values up to " +
             std::to_string(f.largest) + checked);
}

}  // namespace

std::string CompareWithCldr(const PluralsGettext& g, const char* locale) {
  const PluralsCldr* cldr = PluralsFindCldr(locale, PLURALS_CARDINAL);
  if (!cldr) return "cldr: no CLDR rule for " + Quote(locale);
  PluralsGettext c;
  PluralsCldrRule(locale, PLURALS_CARDINAL, &c);
  std::vector<std::string> names;
  // Splits the category names at the spaces. For "one other", `next` is 3 and then 9, the end;
  // `at` becomes 10 and the loop stops. A name's index in the list is taken as its form number.
  for (std::size_t at = 0, next; at < std::strlen(cldr->categories); at = next + 1) {
    next = std::strcspn(cldr->categories + at, " ") + at;
    names.emplace_back(cldr->categories + at, next - at);
  }
  // Gives "?" for a form without a name, so a negative or too large number never indexes the list.
  auto name = [&names](int form) {
    return form >= 0 && static_cast<std::size_t>(form) < names.size() ? names[static_cast<std::size_t>(form)]
                                                                         : std::string("?");
  };
  const std::string whose = "CLDR's cardinal rule for " + std::string(cldr->locale);
  PluralsComparison v;
  // The order of the arguments fixes the meaning of the result: `form_a` belongs to the rule being
  // explained and `form_b` to CLDR's. A negative entry in `mapping` has no counterpart and is left
  // out of the list.
  switch (PluralsGettextCompare(&g, &c, nullptr, &v)) {
    case PLURALS_SAME:
      return "cldr: the same as " + whose;
    case PLURALS_RENUMBERED: {
      std::string map;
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

// Works like CompareWithCldr, but against the built-in language table. Those forms have no
// category names, so the messages give numbers only and quote the other rule in full for the
// reader to compare.
std::string CompareWithLanguage(const PluralsGettext& g, const char* locale) {
  const PluralsLanguage* entry = PluralsFindAnyLanguage(locale);
  PluralsGettext want;
  if (!entry || !PluralsLanguageRule(locale, &want)) return "language: no built-in rule for " + Quote(locale);
  const std::string whose = "the rule of " + std::string(entry->code) + " (nplurals=" +
                            std::to_string(entry->nplurals) + "; plural=" + entry->plural + ")";
  PluralsComparison v;
  switch (PluralsGettextCompare(&g, &want, nullptr, &v)) {
    case PLURALS_SAME:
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

// Looks a count up with the same Position that ShortestExpected used to place the digits; the two
// have to agree or the string would be misread. The character found is taken to be a digit without
// a check.
int FormFromExpected(uint32_t n, const std::string& s) {
  if (s.empty()) return 0;
  return s[Position(n, s.size())] - '0';
}

// The scanned rules go into `e` first because the description and both checks read them there.
// There is always one form more than there are ranges, so even a rule without ranges has form 0.
Explanation Explain(const char* rule) {
  plurals_scan::Reading r;
  plurals_scan::Scan(rule, r);
  Explanation e;
  e.rules = r.rules;
  e.forms = static_cast<int>(r.rules.count) + 1;
  const Plurals& p = e.rules;
  DescribeForms(p, e);
  CheckPieces(rule, r, e);
  CheckForms(r, e);
  // The two checks each ran over the whole text, so their warnings are merged into the order of
  // the text here. The stable sort keeps the order in which they were raised for warnings at the
  // same byte.
  std::stable_sort(e.warnings.begin(), e.warnings.end(),
                   [](const Warning& a, const Warning& b) { return a.offset < b.offset; });
  // ShortestExpected and the report's tables evaluate the selector, so it is built from the ranges
  // before either is used.
  PluralsGettextFromRule(&e.selector, &p);
  e.has_expected = ShortestExpected(e.selector, e.expected);
  char expression[PLURALS_WRITE_GETTEXT_SIZE];
  // When the rule cannot be written into the buffer, the header stays empty and the report leaves
  // its line out.
  if (PluralsWriteGettext(&p, expression, sizeof expression) >= 0)
    e.header = plurals_header_text::Text(e.forms, expression);
  return e;
}

namespace {

// Explains the record in e.selector, read from `text`.
void DescribeGettext(const char* text, Explanation& e) {
  PluralsGettextFindRule(&e.selector);  // the tool shows the rule, where one is equal
  const PluralsGettext& g = e.selector;
  e.forms = static_cast<int>(g.nplurals);
  // `g.rule` is used only when the search found an equal rule. Otherwise no words are produced,
  // and the report shows the reason in place of the rule.
  if (g.rule_reason == PLURALS_RULE_FOUND) {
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

// An offset at the end of the text, or on a NUL, is given as a number alone: there is no character
// to quote.
std::string ByteAt(const PluralsHeader& info, const char* header, std::size_t length) {
  std::string s = "at byte " + std::to_string(info.at);
  if (info.at < length && header[info.at] != '\0') s += " (" + Quote(std::string(1, header[info.at])) + ")";
  return s;
}

// This library's own bound behind a PLURALS_GETTEXT_... code.
std::string Bound(int code) {
  switch (code) {
    case PLURALS_GETTEXT_TOO_LONG:
      return "an expression of at most " + std::to_string(PLURALS_HEADER_MAX_EXPRESSION) + " bytes";
    case PLURALS_GETTEXT_TOO_DEEP:
      return "nesting of at most " + std::to_string(PLURALS_GETTEXT_MAX_DEPTH);
    case PLURALS_GETTEXT_TOO_COMPLEX:
      return "at most " + std::to_string(PLURALS_GETTEXT_MAX_CODE) + " instructions";
    default:
      return PluralsGettextError(code);
  }
}

}  // namespace

// Puts the outcome of reading a header into one sentence. A header that was read with a nonzero
// nplurals gives an empty string, which the callers take as nothing to report.
std::string HeaderVerdict(const PluralsHeader& info, const char* header, std::size_t length) {
  const std::string fallback = ": glibc's fallback applies, n != 1 with 2 forms";
  switch (info.status) {
    case PLURALS_HEADER_READ:
      if (info.nplurals == 0)
        return "nplurals is 0: glibc reads it and shows msgstr[0] for every count (served as 1 form)";
      return "";
    case PLURALS_HEADER_ABSENT:
      return "no plural fields (no Plural-Forms, nplurals= or plural=): glibc uses n != 1 with 2 forms";
    case PLURALS_HEADER_FALLBACK:
      switch (info.code) {
        // One code covers two situations, and `plural_at` tells them apart: with no plural= found
        // either, the whole value is named, otherwise the plural= that stands alone.
        case PLURALS_GETTEXT_NO_NPLURALS:
          if (info.plural_at == PLURALS_HEADER_NONE)
            return "the Plural-Forms value at byte " + std::to_string(info.at) + " has neither nplurals= nor plural=" +
                   fallback;
          return "plural= at byte " + std::to_string(info.at) + " has no nplurals= anywhere in the header" + fallback;
        case PLURALS_GETTEXT_NO_PLURAL:
          return "nplurals= at byte " + std::to_string(info.at) + " has no plural= anywhere in the header" + fallback;
        case PLURALS_GETTEXT_BAD_NPLURALS:
          return "nplurals= is not followed by a number " + ByteAt(info, header, length) + fallback;
        default:
          return std::string(PluralsGettextError(info.code)) + " " + ByteAt(info, header, length) +
                 " in the plural expression" + fallback;
      }
    case PLURALS_HEADER_TRAPS:
      return "division by zero " + ByteAt(info, header, length) +
             ": glibc reads the rule but stops the program (SIGFPE) wherever that division is reached; GNU libintl "
             "(0.22.3 on) and this library give form 0 there";
    case PLURALS_HEADER_BEYOND:
      // Too many forms is the one bound that keeps the header's own expression, with the number of
      // forms capped. Past the other bounds, n != 1 is served instead, and ExplainGettextText
      // refuses such a text for that reason.
      if (info.code == PLURALS_GETTEXT_BAD_NPLURALS)
        return "nplurals " + std::to_string(info.nplurals) + " " + ByteAt(info, header, length) +
               " is above this library's own bound of " + std::to_string(PLURALS_GETTEXT_MAX_FORMS) +
               " forms, not gettext's (glibc reads it): served with " + std::to_string(PLURALS_GETTEXT_MAX_FORMS) +
               " forms, a value beyond them gives form 0";
      return std::string(PluralsGettextError(info.code)) + " " + ByteAt(info, header, length) +
             ": beyond this library's own bound (" + Bound(info.code) +
             "), not gettext's; glibc reads it, this library serves n != 1 with 2 forms instead";
    default:
      return PluralsHeaderStatus(info.status);
  }
}

namespace {

// A header whose nplurals is above the bound is served with the bound's
// forms: what the served record says of its forms is said of the header's
// nplurals instead.
void SayOfHeaderNplurals(const PluralsHeader& info, Explanation& e) {
  // Has to run after DescribeGettext, whose two warnings it removes: they were worded with the
  // capped number of forms. The facts are worked out again because DescribeGettext does not keep
  // them.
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

// Starts from an empty Explanation. On a read error only `error` and `at` are of use to the
// caller, since nothing has been described yet.
bool ExplainGettext(const char* text, Explanation& e, int& error, std::size_t& at) {
  e = Explanation{};
  e.gettext = true;
  error = PluralsReadGettext(&e.selector, text, &at);
  if (error < 0) return false;
  DescribeGettext(text, e);
  return true;
}

// Accepts either a bare expression or a Plural-Forms value. It returns false, with the reason in
// `why`, when the text's own rule would not be the one served; ExplainHeader describes the served
// rule in the same cases.
bool ExplainGettextText(const char* text, Explanation& e, PluralsHeader& info, std::string& why) {
  const std::size_t length = std::strlen(text);
  e = Explanation{};
  e.gettext = true;
  info = PluralsHeader{};
  // Both searches are needed, because "nplurals=" does not contain "plural=". Text with either one
  // is judged as a header, so a missing partner is reported as such and not as a syntax error in
  // an expression.
  if (!std::strstr(text, "plural=") && !std::strstr(text, "nplurals=")) {
    // A bare expression: read as one, though no catalog header holds it so.
    int error = 0;
    std::size_t at = 0;
    if (!ExplainGettext(text, e, error, at)) {
      why = std::string(PluralsGettextError(error)) + " at byte " + std::to_string(at);
      return false;
    }
    e.notes.push_back(
        "note: a bare expression; as a catalog's Plural-Forms value glibc would not read it (no nplurals=, no "
        "plural=) and would use n != 1 with 2 forms");
    return true;
  }
  PluralsReadHeader(&e.selector, text, length, &info);
  // After these statuses the selector holds a substitute for what was typed, so describing it
  // would explain the wrong rule. Too many forms is let through, because the expression is still
  // the user's.
  if (info.status == PLURALS_HEADER_FALLBACK ||
      (info.status == PLURALS_HEADER_BEYOND && info.code != PLURALS_GETTEXT_BAD_NPLURALS)) {
    why = HeaderVerdict(info, text, length);
    return false;
  }
  DescribeGettext(text, e);
  const std::string verdict = HeaderVerdict(info, text, length);
  // Only the case of too many forms gets this far, since the other bounds returned above; that is
  // why the code is not tested again here, as it is in ExplainHeader.
  if (info.status == PLURALS_HEADER_BEYOND) {
    SayOfHeaderNplurals(info, e);
    Warn(e, "beyond-bounds", info.at, verdict);
  } else if (info.status == PLURALS_HEADER_READ && !verdict.empty()) Warn(e, "nplurals-mismatch", info.at, verdict);
  else if (info.status == PLURALS_HEADER_TRAPS) e.notes.push_back("note: " + verdict);
  return true;
}

// Never refuses: it describes whatever rule the header leads to, a fallback included, and tells
// the reader through a note or a warning. The header is read by its size, while DescribeGettext
// uses its text only to find where the expression starts.
void ExplainHeader(const std::string& header, Explanation& e, PluralsHeader& info) {
  e = Explanation{};
  e.gettext = true;
  PluralsReadHeader(&e.selector, header.data(), header.size(), &info);
  DescribeGettext(header.c_str(), e);
  const std::string verdict = HeaderVerdict(info, header.data(), header.size());
  switch (info.status) {
    case PLURALS_HEADER_ABSENT:
      e.notes.push_back("note: " + verdict);
      break;
    case PLURALS_HEADER_FALLBACK:
      Warn(e, "glibc-fallback", info.at, verdict);
      break;
    case PLURALS_HEADER_TRAPS:
      e.notes.push_back("note: " + verdict);
      break;
    case PLURALS_HEADER_BEYOND:
      // Past the other bounds the served rule is complete in itself, so its own warnings about
      // forms stay as they are.
      if (info.code == PLURALS_GETTEXT_BAD_NPLURALS) SayOfHeaderNplurals(info, e);
      Warn(e, "beyond-bounds", info.at, verdict);
      break;
    default:
      if (!verdict.empty()) Warn(e, "nplurals-mismatch", info.at, verdict);
  }
}

std::string Unescape(const std::string& s) {
  // The null pointer is allowed because `c_stops_line` is false: \c then gives a plain "c" and the
  // flag is never written.
  return tool::ExpandEscapes(s, tool::EscapeRules{false, false}, nullptr);  // \" and any other: the character
}

// `forms` must be greater than every form `g` gives for these counts, since the form is used as an
// index without a check. A form that takes no count up to `upto` is listed as "(none)".
std::vector<std::string> NumbersByForm(const PluralsGettext& g, int forms, uint32_t upto) {
  std::vector<std::vector<uint32_t>> by(static_cast<std::size_t>(forms));
  for (uint32_t n = 0;; ++n) {
    by[static_cast<std::size_t>(PluralsGettextForm(&g, n))].push_back(n);
    // Tested here and not in the loop's head: with `upto` at 4294967295, n <= upto would hold for
    // every 32-bit value and the loop would not end.
    if (n == upto) break;
  }
  std::vector<std::string> out;
  for (const auto& values : by) out.push_back(Runs(values));
  return out;
}

// Turns the ranges into a selector first, so both overloads count in the same way.
std::vector<std::string> NumbersByForm(const Plurals& rules, int forms, uint32_t upto) {
  PluralsGettext g;
  PluralsGettextFromRule(&g, &rules);
  return NumbersByForm(g, forms, upto);
}

std::string SamplesText(const PluralsSamples& s) {
  std::string out;
  auto add = [&out](const std::string& item) { out += (out.empty() ? "" : ", ") + item; };
  for (int k = 0; k < s.count; ++k) add(std::to_string(s.counts[k]));
  if (s.endless) {
    // Counts 1, 21, 31 with a `large` of 1000001 read "1, 21, 31, 1000001" before the ellipsis. A
    // large number equal to the last one listed is not repeated, and the test for an empty list
    // comes first so that counts[-1] is never read.
    if (s.count == 0 || s.large != s.counts[s.count - 1]) add(std::to_string(s.large));
    add("\u2026");
  }
  for (int k = 0; k < s.decimal_count; ++k) add(s.decimals[k]);
  if (s.decimal_count > 0) add("\u2026");
  return out;
}

// Prints the parts in a fixed order and leaves out the optional ones that are empty. The tables by
// form and by number are worked out here from the selector, so it must still hold the explained
// rule.
std::string Report(const char* text, const Explanation& e, uint32_t upto,
                   const std::vector<uint64_t>& numbers) {
  std::string out = (e.gettext ? "gettext: " : "rule: ") + Quote(text) + "\n";
  out += "forms: " + std::to_string(e.forms) + "\n";
  if (!e.zero.empty()) out += "zero rule: " + e.zero + "\n";
  // Each form, with its CLDR category when it has one, and in words where
  // a rule says them.
  const std::size_t forms = std::max(e.words.size(), e.categories.size());
  // Words and categories can differ in number, for example when a gettext expression has no equal
  // rule; the longer list sets the number of lines, and each part is added only where it exists.
  for (std::size_t i = 0; i < forms; ++i) {
    out += "form " + std::to_string(i);
    if (i < e.categories.size()) out += " (" + e.categories[i] + ")";
    out += i < e.words.size() ? ": " + e.words[i] + "\n" : "\n";
    if (i < e.samples.size() && !e.samples[i].empty()) out += "  samples: " + e.samples[i] + "\n";
  }
  // Lines prepared by the caller take the place of both tables. Without them, an empty `numbers`
  // asks for the overview of 0..`upto`, and otherwise each number gets its own line.
  if (!e.number_lines.empty()) {
    for (const std::string& line : e.number_lines) out += line + "\n";
  } else if (numbers.empty()) {
    out += "counts 0.." + Num(upto) + " by form:\n";
    const std::vector<std::string> runs = NumbersByForm(e.selector, e.forms, upto);
    for (std::size_t i = 0; i < runs.size(); ++i)
      out += "  form " + std::to_string(i) + ": " + runs[i] + "\n";
  } else {
    for (uint64_t n : numbers)
      out += Num(n) + ": form " + std::to_string(PluralsGettextForm(&e.selector, n)) + "\n";
  }
  out += "expected-forms: " +
         (e.has_expected ? Quote(e.expected) : std::string("none (the forms above 19 do not repeat every 100)")) +
         "\n";
  if (!e.rule_line.empty()) out += e.rule_line + "\n";
  if (!e.header.empty()) out += "Plural-Forms: " + e.header + "\n";
  for (const std::string& note : e.notes) out += note + "\n";
  for (const Warning& w : e.warnings)
    out += "warning: " + w.name + " at byte " + std::to_string(w.offset) + ": " + w.message + "\n";
  return out;
}

}  // namespace explain
