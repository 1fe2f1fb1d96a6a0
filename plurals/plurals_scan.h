// The one scanner of configuration texts. Internal, not installed.
//
// PluralsReadCfg fills a record through it; the explain tool reads the same
// walk and keeps what the record throws away: where each piece starts and
// stops, and where the text that played no part lies.
//
// The walk follows the C library's formatted input on the patterns
// " z = %d " (the zero clause) and " %d %d %d %1[^;] " (a segment) to the
// letter, with two differences that make it safe on any text: whitespace is
// exactly the six bytes 9..13 and 32 in every locale, and a number outside
// the int32_t range is clamped instead of being undefined.
#ifndef PLURALS_PLURALS_SCAN_H
#define PLURALS_PLURALS_SCAN_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "plurals.h"

namespace plurals_scan {

inline bool IsSpace(unsigned char c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool IsDigit(unsigned char c) noexcept {
  return c >= '0' && c <= '9';
}

inline std::size_t SkipSpace(const char* text, std::size_t at) noexcept {
  while (IsSpace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// One number as %d reads it: [begin, end) holds the sign and the digits.
struct Number {
  int32_t value;
  std::size_t begin;
  std::size_t end;
  bool clamped;  // the digits were outside int32_t; value is the nearest bound
};

// Reads a decimal number at `at` after whitespace. On success fills `out` and
// returns true; otherwise the number is missing (`out.begin` says where).
inline bool ScanNumber(const char* text, std::size_t at, Number& out) noexcept {
  at = SkipSpace(text, at);
  out.begin = at;
  out.end = at;
  out.value = 0;
  out.clamped = false;
  std::size_t digits = at;
  const char sign = text[at];
  if (sign == '+' || sign == '-') ++digits;
  if (!IsDigit(static_cast<unsigned char>(text[digits]))) return false;
  std::size_t last = digits;
  while (IsDigit(static_cast<unsigned char>(text[last]))) ++last;
  // from_chars takes "-" but not "+"; start it at the minus, past a plus.
  const char* first = text + (sign == '-' ? at : digits);
  const auto parsed = std::from_chars(first, text + last, out.value, 10);
  if (parsed.ec == std::errc::result_out_of_range) {
    out.clamped = true;
    out.value = sign == '-' ? std::numeric_limits<int32_t>::min()
                            : std::numeric_limits<int32_t>::max();
  }
  out.end = last;
  return true;
}

// The zero clause " z = %d " at the very start of the text.
struct ZeroClause {
  bool read;           // the number was converted
  Number number;
  std::size_t stop;    // first byte after what the clause consumed
};

inline ZeroClause ScanZeroClause(const char* text) noexcept {
  ZeroClause zero{};
  std::size_t at = SkipSpace(text, 0);
  zero.number.begin = at;
  zero.stop = 0;
  if (text[at] != 'z') return zero;
  at = SkipSpace(text, at + 1);
  if (text[at] != '=') return zero;
  zero.read = ScanNumber(text, at + 1, zero.number);
  if (zero.read) zero.stop = SkipSpace(text, zero.number.end);
  return zero;
}

// One range segment " %d %d %d %1[^;] ".
struct Segment {
  std::size_t begin;     // first byte of the segment
  std::size_t stop;      // first byte the scan did not consume
  std::size_t end;       // the ";" that ends the segment, or the NUL
  int converted;         // 0..4: numbers read, plus one for the flag
  bool empty;            // only whitespace stood before the end of the text
  Number numbers[3];
  std::size_t flag_at;   // where the flag byte stands, when converted == 4
  unsigned char flag;
};

inline Segment ScanSegment(const char* text, std::size_t begin) noexcept {
  Segment seg{};
  seg.begin = begin;
  std::size_t at = begin;
  while (seg.converted < 3 && ScanNumber(text, at, seg.numbers[seg.converted])) {
    at = seg.numbers[seg.converted].end;
    ++seg.converted;
  }
  if (seg.converted < 3) {
    // Where the missing number should have stood.
    at = seg.numbers[seg.converted].begin;
    seg.empty = seg.converted == 0 && text[at] == '\0';
  } else {
    at = SkipSpace(text, at);
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c != '\0' && c != ';') {
      seg.flag_at = at;
      seg.flag = c;
      ++seg.converted;
      at = SkipSpace(text, at + 1);
    }
  }
  seg.stop = at;
  seg.end = at + std::strcspn(text + at, ";");
  return seg;
}

// The whole walk of a reading: the record it fills and every piece it took.
struct Reading {
  Plurals rules;
  ZeroClause zero;
  int segments;          // turns taken, 0..3
  Segment segment[3];
  std::size_t rest;      // where the text that was never read begins (at the
                         // NUL when all of it was read)
};

// Never reads past the NUL: every step stops at it, and a ";" is only ever
// passed when one was found.
inline void Scan(const char* text, Reading& r) noexcept {
  r.rules = Plurals{};
  r.rules.zero_form = -1;
  r.segments = 0;
  r.rest = 0;
  r.zero = ScanZeroClause(text);
  std::size_t at = 0;
  if (r.zero.read) {
    r.rules.zero_form = r.zero.number.value;
    const std::size_t semi = r.zero.stop + std::strcspn(text + r.zero.stop, ";");
    if (text[semi] == '\0') {
      r.rest = semi;
      return;
    }
    at = semi + 1;
  }
  for (;;) {
    Segment& seg = r.segment[r.segments];
    seg = ScanSegment(text, at);
    ++r.segments;
    if (!seg.empty && seg.converted > 0) {
      PluralsForm& form = r.rules.form[r.rules.count++];
      form.start = seg.numbers[0].value;
      form.finish = seg.converted == 1 ? form.start : seg.numbers[1].value;
      form.modulo = seg.numbers[2].value;
      form.skip_teens = seg.flag;
    }
    if (seg.empty || text[seg.end] == '\0') {
      r.rest = seg.end;
      return;
    }
    at = seg.end + 1;
    if (r.segments == 3) {
      r.rest = at;
      return;
    }
  }
}

}  // namespace plurals_scan

#endif  // PLURALS_PLURALS_SCAN_H
