/*
 * Turns a rule record into text in the caller's buffer, either as rule text that reads back or as
 * a conditional expression in n. Both writers first reject a count above 3 or a zero size, then
 * append through one Writer, whose Finish ends the text and gives the result. The expression tries
 * two short comparisons before it chains one condition per range.
 */
#include "internal/write.h"

#include <cstdint>

namespace plurals_internal {
namespace {

struct Writer {
  char* buf;
  std::size_t size;
  std::size_t at;
  bool overflow;

  // Once a character does not fit, `at` stays put, so every later non-empty Put fails as well. The
  // + 1 keeps room for Finish's NUL.
  void Put(const char* s) {
    for (; *s; ++s) {
      if (at + 1 >= size) {
        overflow = true;
        return;
      }
      buf[at++] = *s;
    }
  }
  void Int(int64_t v) {
    char digits[24];
    int n = 0;
    const bool negative = v < 0;
    // Negated as unsigned, since -v would overflow for INT64_MIN.
    uint64_t u = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    if (negative) digits[n++] = '-';
    char out[24];
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
    Put(out);
  }
  // The length, or -1 with the empty text when the buffer was too small.
  int Finish() {
    if (size == 0) return -1;
    buf[overflow ? 0 : at] = '\0';
    return overflow ? -1 : static_cast<int>(at);
  }
};

// A range as a gettext condition over b = n or n%m, within what b can be.
void WriteCondition(Writer& w, const PluralsForm& f) {
  const uint32_t m = static_cast<uint32_t>(f.modulo);
  const uint32_t top = m == 0 ? 0xFFFFFFFFu : m - 1;
  const uint32_t s = static_cast<uint32_t>(f.start), e = static_cast<uint32_t>(f.finish);
  auto base = [&] {
    w.Put("n");
    if (m != 0) {
      w.Put("%");
      w.Int(m);
    }
  };
  auto compare = [&](const char* op, uint32_t k) {
    base();
    w.Put(op);
    w.Int(k);
  };
  // False when the range takes every b: the end then writes the teens test alone, or 1.
  bool wrote = true;
  if (s <= e) {
    // Start 2, finish 20, modulo 10: top is 9, so hi is 9 and the text is n%10>=2.
    const uint32_t hi = e < top ? e : top;
    if (s > top) {
      w.Put("0");  // starts beyond what b can be: never
    } else if (m == 0 && hi == top) {
      // Up to the top of the 32-bit range: every larger 64-bit count too,
      // as for any range that reaches the top.
      if (s == 0) wrote = false;
      else compare(">=", s);
    } else if (s == hi) {
      compare("==", s);
    } else if (s == 0 && hi == top) {
      wrote = false;
    } else if (s == 0) {
      compare("<=", hi);
    } else if (hi == top) {
      compare(">=", s);
    } else {
      compare(">=", s);
      w.Put(" && ");
      compare("<=", hi);
    }
  } else {  // wraps: b >= s or b <= e
    // Here e < s, so hi + 1 cannot overflow. Start 5, finish 4, modulo 10 leaves no gap and takes
    // every b.
    const uint32_t hi = e < top ? e : top;
    if (s > top) {
      if (hi == top) wrote = false; else compare("<=", hi);
    } else if (hi + 1 >= s) {
      wrote = false;  // every b
    } else {
      // Parenthesized because the teens test may follow with &&, which binds tighter than ||.
      w.Put("(");
      compare(">=", s);
      w.Put(" || ");
      compare("<=", hi);
      w.Put(")");
    }
  }
  if (f.skip_teens != 0) {
    if (wrote) w.Put(" && ");
    w.Put("(n%100<10 || n%100>=20)");
  } else if (!wrote) {
    w.Put("1");
  }
}

}  // namespace

int RuleText(const Plurals& plurals, char* buf, std::size_t size) noexcept {
  const Plurals* rule = &plurals;
  if (rule->count > 3 || size == 0) {
    if (size != 0) buf[0] = '\0';
    return -1;
  }
  Writer w{buf, size, 0, false};
  // As unsigned, -1 exceeds any count, so one comparison drops both a missing and an out-of-range
  // zero form.
  if (static_cast<uint32_t>(rule->zero_form) <= rule->count) {
    w.Put("z=");
    w.Int(rule->zero_form);
    if (rule->count > 0) w.Put("; ");
  }
  for (uint32_t i = 0; i < rule->count; ++i) {
    const PluralsForm& f = rule->form[i];
    if (i) w.Put("; ");
    w.Int(f.start);
    // Fields are positional, so a later one forces those before it: start 1, finish 1, modulo 0
    // with the flag gives "1 1 0 t".
    if (f.finish != f.start || f.modulo != 0 || f.skip_teens != 0) {
      w.Put(" ");
      w.Int(f.finish);
    }
    if (f.modulo != 0 || f.skip_teens != 0) {
      w.Put(" ");
      w.Int(f.modulo);
    }
    if (f.skip_teens != 0) w.Put(" t");
  }
  return w.Finish();
}

int GettextExpression(const Plurals& plurals, char* buf, std::size_t size) noexcept {
  const Plurals* rule = &plurals;
  if (rule->count > 3 || size == 0) {
    if (size != 0) buf[0] = '\0';
    return -1;
  }
  Writer w{buf, size, 0, false};
  const bool zero = static_cast<uint32_t>(rule->zero_form) <= rule->count;
  if (zero) {
    w.Put("n==0 ? ");
    w.Int(rule->zero_form);
    w.Put(" : ");
  }
  if (rule->count == 0) {
    w.Put("0");
  } else if (rule->count == 1 && !zero && rule->form[0].skip_teens == 0 && rule->form[0].modulo == 0 &&
             rule->form[0].start == rule->form[0].finish) {
    // Two forms, one count apart: the familiar "n != 1".
    w.Put("n != ");
    w.Int(static_cast<uint32_t>(rule->form[0].start));
  } else if (rule->count == 1 && !zero && rule->form[0].skip_teens == 0 && rule->form[0].modulo == 0 &&
             rule->form[0].start == 0 && static_cast<uint32_t>(rule->form[0].finish) < 0xFFFFFFFFu) {
    // The comparison's 0 or 1 is itself the form. A finish of 0xFFFFFFFF goes to the chain
    // instead, giving "1 ? 0 : 1", as larger 64-bit counts belong to the range too.
    w.Put("n > ");
    w.Int(static_cast<uint32_t>(rule->form[0].finish));
  } else {
    // Nested conditionals keep the record's order, so the first range that takes n wins.
    for (uint32_t i = 0; i < rule->count; ++i) {
      WriteCondition(w, rule->form[i]);
      w.Put(" ? ");
      w.Int(i);
      w.Put(" : ");
    }
    w.Int(rule->count);
  }
  return w.Finish();
}

}  // namespace plurals_internal
