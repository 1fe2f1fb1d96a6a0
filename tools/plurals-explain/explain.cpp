// plurals-explain's core for rule texts: each form in words, the warnings
// about what was ignored or looks wrong, the expected-forms string, and
// the report as the tool prints it. Gettext headers and expressions are
// explain_gettext.cpp.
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
#include "internal/expected_forms.h"
#include "internal/expression.h"
#include "internal/header_text.h"
#include "internal/period.h"
#include "internal/scan.h"

namespace explain {
namespace {

constexpr uint32_t kTop = 0xFFFFFFFFu;
// Counts a rule's reachable forms are decided on at most: the library's
// own budget (a rule whose moduli divide 100 needs a few hundred).
using plurals_internal::kWitnessBudget;


// The text between `begin` and `end` without the whitespace around it.
std::string Trimmed(const char* text, std::size_t begin, std::size_t end, std::size_t* first) {
  while (begin < end && plurals_internal::IsSpace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && plurals_internal::IsSpace(static_cast<unsigned char>(text[end - 1]))) --end;
  // The offset is into the whole text, so a warning can point at it; for nothing but whitespace it
  // is `end`.
  if (first) *first = begin;
  return std::string(text + begin, end - begin);
}

// The values of b that an entry takes, as at most two intervals within
// what b can be: 0..modulo-1, or all of 32 bits without a modulo.
struct Span {
  // 0 means that the range matches nothing, and 2 occurs only when it wraps around.
  int count = 0;
  uint32_t lo[2] = {0, 0}, hi[2] = {0, 0};
};

// The highest value b can have: 9 for modulo 10. A negative modulo is taken as its unsigned value,
// so -1 gives 4294967294.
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
    if (s <= top) add(s, top);
    // Zero is in every domain, so a wrapped range keeps at least this interval even when its start
    // is past the top: 12..3 with modulo 10 takes 0..3.
    add(0, e < top ? e : top);
  }
  return span;
}

// A field as written, with its unsigned value when that differs.
std::string AsUnsigned(int32_t v) {
  // -1 is shown as "-1 (4294967295)", the value that the comparisons use.
  return v < 0 ? std::to_string(v) + " (" + Num(static_cast<uint32_t>(v)) + ")" : std::to_string(v);
}

std::string Base(const PluralsForm& f) {
  return f.modulo == 0 ? "n" : "n mod " + Num(static_cast<uint32_t>(f.modulo));
}

// `open_top` says that `hi` is the largest 32-bit number, which is then left unsaid. Equality is
// tested first, so a range of that one number still reads as "n = 4294967295".
std::string Interval(const std::string& base, uint32_t lo, uint32_t hi, bool open_top) {
  if (lo == hi) return base + " = " + Num(lo);
  if (open_top && lo == 0) return "every n";
  if (open_top) return base + " >= " + Num(lo);
  return base + " in " + Num(lo) + ".." + Num(hi);
}

// A wrapped range is joined with "or": start 5, finish 2, modulo 10 reads "n mod 10 in 5..9 or n
// mod 10 in 0..2". The exception for the teens is added once and holds for both parts.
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
  // One slot more than there are ranges, for form p.count, which takes what no range claims.
  taken.assign(p.count + 1, false);
  return plurals_internal::ForEachWitness(plurals_internal::OfRecord(p), kWitnessBudget, [&](uint32_t n) {
    taken[static_cast<std::size_t>(PluralsGetForm(&p, n))] = true;
    return true;
  });
}


// `i` is a segment's index and must be 0..2.
std::string Ordinal(int i) {
  static const char* const kNames[] = {"first", "second", "third"};
  return kNames[i];
}

// Walks the scanner's reading beside the raw text and warns about what was clamped, skipped or
// oddly written. `r` must be the reading that e.rules was copied from, because segments are
// matched to its ranges by order.
void CheckPieces(const char* text, const plurals_internal::Reading& r, Explanation& e) {
  auto number = [&](const plurals_internal::Number& x) {
    if (x.clamped)
      Warn(e, "number-out-of-range", x.begin,
           Quote(std::string(text + x.begin, x.end - x.begin)) +
               " is outside int32_t (-2147483648..2147483647); it reads as " +
               std::to_string(x.value));
  };
  if (r.zero.read) {
    number(r.zero.number);
    const std::size_t semi = plurals_internal::SegmentEnd(text, r.zero.stop);
    std::size_t at = 0;
    const std::string rest = Trimmed(text, r.zero.stop, semi, &at);
    if (!rest.empty())
      Warn(e, "ignored-text", at, Quote(rest) + " after the zero clause's number is ignored");
  }
  // Index into e.rules.form, which runs behind `i` once a segment has yielded no range: if the
  // second segment is empty, the third one's range is form[1].
  int range = 0;
  for (int i = 0; i < r.segments; ++i) {
    const plurals_internal::Segment& seg = r.segment[i];
    if (seg.at_end) continue;
    std::size_t at = 0;
    if (seg.converted == 0) {
      const std::string whole = Trimmed(text, seg.begin, seg.end, &at);
      Warn(e, "empty-segment", at,
           "the " + Ordinal(i) + " segment " + (whole.empty() ? std::string("is empty") : Quote(whole) + " does not begin with a number") +
               ": it yields no range and still counts as one of the three");
      continue;
    }
    // A fourth converted item is the flag, not a number, so the loop stops at three.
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
    // Unsigned comparison decides what counts as reversed: 0 to -1 does not, since -1 is
    // 4294967295, but -1 to 5 does.
    if (finish < start) {
      Warn(e, "reversed-range", seg.numbers[0].begin,
           segment + ": finish " + AsUnsigned(f.finish) + " is below start " + AsUnsigned(f.start) +
               " as unsigned 32-bit numbers, so the range wraps around: it takes " + takes);
    } else if (const uint32_t modulo = static_cast<uint32_t>(f.modulo); modulo != 0 && start < modulo && finish >= modulo) {
      // With modulo 10, a range 5..12 is reported here as taking 5..9. A start at or above the
      // modulo is left to CheckForms, which reports it as never matching.
      Warn(e, "range-past-modulo", seg.numbers[0].begin,
           segment + ": finish " + AsUnsigned(f.finish) + " is at or above the modulo " +
               Num(static_cast<uint32_t>(f.modulo)) + ": the range takes " + takes);
    }
    ++range;
  }
  const std::size_t length = std::strlen(text);
  std::size_t at = 0;
  const std::string unread = Trimmed(text, r.rest, length, &at);
  if (!unread.empty())
    Warn(e, "unread-text", at, Quote(unread) + " after the third segment is never read");
}

// Warns about forms that cannot be selected, first from each range alone and then from how the
// ranges and the zero clause hide one another.
void CheckForms(const plurals_internal::Reading& r, Explanation& e) {
  const Plurals& p = e.rules;
  // A negative form turns into a huge unsigned number and so is outside too. A zero form equal to
  // p.count is valid: it names the last form.
  if (r.zero.read && static_cast<uint32_t>(p.zero_form) > p.count)
    Warn(e, "zero-form-ignored", r.zero.number.begin,
         "the zero clause names form " + std::to_string(p.zero_form) + ", outside 0.." + Num(p.count) +
             "; it is ignored");
  // Each range back to the segment it came from, for the offset.
  std::vector<std::size_t> where;
  // Segments without a number are left out, as they yielded no range; this keeps where[i] in step
  // with p.form[i].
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
  Plurals no_zero = p;
  // As unsigned, -1 is above any count of forms, so this copy has no zero clause in force.
  // Comparing the two runs tells what hides a range: if the zero clause names form 1 and the first
  // range is 0..0, form 0 is taken only in the copy, so the zero clause is to blame.
  no_zero.zero_form = -1;
  // If either run goes over the budget, the warnings below are dropped, since an incomplete run
  // proves nothing about the counts left out.
  if (!FormsTaken(p, taken) || !FormsTaken(no_zero, without_zero)) return;
  for (uint32_t i = 0; i < p.count; ++i) {
    // A range with no values of its own was reported above and would otherwise get a second
    // warning.
    if (taken[i] || Effective(p.form[i]).count == 0) continue;
    Warn(e, "never-matches", where[i],
         "the range of form " + Num(i) + " is shadowed by " +
             (without_zero[i] ? std::string("the zero clause") : std::string("earlier ones")) +
             ": no count reaches it");
  }
  // The ranges may cover every number, as 0 to -1 without a modulo does. If the zero clause names
  // form p.count, n = 0 takes it and there is no warning.
  if (!taken[p.count])
    Warn(e, "unused-form", where.empty() ? 0 : where.back(),
         "no count takes form " + Num(p.count) + ", the form of every number no range claims");
}

using plurals_internal::Position;




}  // namespace

namespace internal {

std::string Num(uint64_t v) { return std::to_string(v); }

void Warn(Explanation& e, const char* name, std::size_t offset, const std::string& message) {
  e.warnings.push_back(Warning{name, offset, message});
}

// The shortest expected-forms string that gives the rule's form for every
// n in 0..999, or false when none does (the rule is not a function of
// n mod 100 above 19).
bool ShortestExpected(const PluralsGettext& g, std::string& out) {
  // The forms are worked out once, because the search below goes over them again for each length
  // it tries.
  int form[1000];
  for (uint32_t n = 0; n < 1000; ++n) form[n] = PluralsGettextForm(&g, n);
  for (int f : form)
    if (f > 9) return false;  // one digit a form
  // A rule that gives form 0 throughout gets the empty string, which FormFromExpected reads as 0;
  // the search would find "0" instead.
  bool all_zero = true;
  for (int f : form) all_zero = all_zero && f == 0;
  if (all_zero) {
    out.clear();
    return true;
  }
  // Positions 0..19 stand for n itself and the next hundred for n mod 100, so 120 characters are
  // the full layout and a longer string could tell no more counts apart.
  for (std::size_t len = 1; len <= 120; ++len) {
    // '?' marks a position no count has reached yet. The first count there sets the digit and
    // later ones must agree. For n != 1, length 1 fails as 0 needs '1' and 1 needs '0'; length 2
    // fails at n = 2, which shares the last position with 1; length 3 gives "101".
    std::string s(len, '?');
    bool ok = true;
    for (uint32_t n = 0; n < 1000 && ok; ++n) {
      const std::size_t at = Position(n, len);
      const char digit = static_cast<char>('0' + form[n]);
      if (s[at] == '?') s[at] = digit;
      ok = s[at] == digit;
    }
    // A '?' still left is a position that none of the thousand counts uses, so it has no digit and
    // the length is refused.
    if (ok && s.find('?') == std::string::npos) {
      out = s;
      return true;
    }
  }
  return false;
}

// `values` must be ascending and without duplicates, since only a next value exactly one higher
// extends a run: 2, 3, 4, 22 gives "2-4, 22".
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
  // The unsigned comparison also rules out a negative zero_form, which leaves e.zero empty and the
  // report without its line.
  if (static_cast<uint32_t>(p.zero_form) <= p.count)
    e.zero = "n = 0 takes form " + std::to_string(p.zero_form);
  for (uint32_t i = 0; i < p.count; ++i) {
    const Span span = Effective(p.form[i]);
    e.words.push_back(span.count ? Describe(p.form[i], span)
                                 : "nothing (the range starts at or above its modulo)");
  }
  // This last entry brings the words to p.count + 1, the number that Explain puts in e.forms.
  e.words.push_back(p.count == 0 ? "every number" : "every other number");
}

}  // namespace internal

int FormFromExpected(uint32_t n, const std::string& s) {
  // An empty string has no last character to fall back on; ShortestExpected writes it when all
  // forms are 0.
  if (s.empty()) return 0;
  return s[Position(n, s.size())] - '0';
}

// The order matters: e.rules is filled before the checks that read its ranges, and the selector
// before the search for the expected-forms string. `rule` must end in a null byte, as its length
// is taken with strlen.
Explanation Explain(const char* rule) {
  plurals_internal::Reading r;
  plurals_internal::Scan(rule, r);
  Explanation e;
  e.rules = r.rules;
  e.forms = static_cast<int>(r.rules.count) + 1;
  const Plurals& p = e.rules;
  DescribeForms(p, e);
  CheckPieces(rule, r, e);
  CheckForms(r, e);
  // The checks add their warnings by kind, not by place. A stable sort puts them in text order and
  // keeps those at one offset as they were added, pieces before forms.
  std::stable_sort(e.warnings.begin(), e.warnings.end(),
                   [](const Warning& a, const Warning& b) { return a.offset < b.offset; });
  PluralsGettextFromRule(&e.selector, &p);
  e.has_expected = ShortestExpected(e.selector, e.expected);
  char expression[PLURALS_WRITE_GETTEXT_SIZE];
  // On a negative result the header stays empty, and Report then leaves out its Plural-Forms line.
  if (PluralsWriteGettext(&p, expression, sizeof expression) >= 0)
    e.header = plurals_internal::Text(e.forms, expression);
  return e;
}

// `forms` must be above every form that the selector gives for 0..upto, because the form is used
// as an index without a check.
std::vector<std::string> NumbersByForm(const PluralsGettext& g, int forms, uint32_t upto) {
  std::vector<std::vector<uint32_t>> by(static_cast<std::size_t>(forms));
  for (uint32_t n = 0;; ++n) {
    by[static_cast<std::size_t>(PluralsGettextForm(&g, n))].push_back(n);
    // The test stands after the work so that upto = 4294967295 ends; with n <= upto as the
    // condition, n would wrap to 0 and go on.
    if (n == upto) break;
  }
  std::vector<std::string> out;
  for (const auto& values : by) out.push_back(Runs(values));
  return out;
}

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
    // The large sample is left out when it is already the last count listed; testing s.count first
    // avoids reading before the array.
    if (s.count == 0 || s.large != s.counts[s.count - 1]) add(std::to_string(s.large));
    add("\u2026");
  }
  for (int k = 0; k < s.decimal_count; ++k) add(s.decimals[k]);
  if (s.decimal_count > 0) add("\u2026");
  return out;
}

// Parts that are empty in `e` are left out, so the same code serves rule texts and gettext
// headers. Text given by the user goes through Quote.
std::string Report(const char* text, const Explanation& e, uint32_t upto,
                   const std::vector<uint64_t>& numbers) {
  std::string out = (e.gettext ? "gettext: " : "rule: ") + Quote(text) + "\n";
  out += "forms: " + std::to_string(e.forms) + "\n";
  if (!e.zero.empty()) out += "zero rule: " + e.zero + "\n";
  // Each form, with its CLDR category when it has one, and in words where
  // a rule says them.
  const std::size_t forms = std::max(e.words.size(), e.categories.size());
  // The two lists may differ in length, so each is checked on its own; Explain fills only the
  // words.
  for (std::size_t i = 0; i < forms; ++i) {
    out += "form " + std::to_string(i);
    if (i < e.categories.size()) out += " (" + e.categories[i] + ")";
    out += i < e.words.size() ? ": " + e.words[i] + "\n" : "\n";
    if (i < e.samples.size() && !e.samples[i].empty()) out += "  samples: " + e.samples[i] + "\n";
  }
  // Ready-made lines win over both `numbers` and `upto`, which then have no effect here.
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

