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
#ifndef PLURALS_INTERNAL_SCAN_H
#define PLURALS_INTERNAL_SCAN_H

#include "ascii.h"
#include "namespace.h"

#include <cstddef>
#include <cstdint>

#include "plurals.h"

namespace plurals_internal {


inline std::size_t SkipSpace(const char* text, std::size_t at) noexcept {
  while (IsSpace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Where the text's ";" or NUL stands, from `at` on. A loop rather than
// strcspn: the rest of a segment is a few bytes at most in real rules.
inline std::size_t SegmentEnd(const char* text, std::size_t at) noexcept {
  while (text[at] != '\0' && text[at] != ';') ++at;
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
// Any number of digits is safe, and a number outside int32_t lands on the
// nearest bound. (std::from_chars would do the same, out of line, at more
// than the cost of the rest of a reading.)
inline bool ScanNumber(const char* text, std::size_t at, Number& out) noexcept {
  at = SkipSpace(text, at);
  out.begin = at;
  out.end = at;
  out.value = 0;
  out.clamped = false;
  std::size_t digit = at;
  const bool negative = text[at] == '-';
  if (negative || text[at] == '+') ++digit;
  if (!IsDigit(static_cast<unsigned char>(text[digit]))) return false;
  // Leading zeros change nothing; past them, 11 digits are already too many
  // for int32_t and still fit in 64 bits.
  while (text[digit] == '0' && IsDigit(static_cast<unsigned char>(text[digit + 1]))) ++digit;
  const std::size_t first = digit;
  uint64_t magnitude = 0;
  for (; IsDigit(static_cast<unsigned char>(text[digit])); ++digit)
    if (digit - first < 11) magnitude = magnitude * 10 + static_cast<uint64_t>(text[digit] - '0');
  constexpr uint64_t kLimit = uint64_t{1} << 31;  // magnitude of INT32_MIN
  const uint64_t bound = negative ? kLimit : kLimit - 1;
  out.clamped = magnitude > bound;
  if (out.clamped) magnitude = bound;
  out.value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                       : static_cast<int32_t>(magnitude);
  out.end = digit;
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
  bool at_end;           // only whitespace stood before the end of the text:
                         // the walk ends here, and the turn yields nothing
  Number numbers[3];     // the first `converted` are read; the others are
                         // 0, with `begin` where the first missing one
                         // should have stood
  std::size_t flag_at;   // where the flag byte stands, when converted == 4
  unsigned char flag;    // 0 when there is no flag
};

// Fills only what the segment holds: the reader calls this for every
// segment, and clearing the whole record each time would cost more than
// the scan.
inline Segment ScanSegment(const char* text, std::size_t begin) noexcept {
  Segment seg;
  seg.begin = begin;
  seg.converted = 0;
  seg.at_end = false;
  seg.flag_at = 0;
  seg.flag = 0;
  // The three numbers by fixed index, not in a loop: so the compiler keeps
  // them in registers instead of storing each and loading it back.
  std::size_t at = begin;
  if (ScanNumber(text, at, seg.numbers[0])) {
    seg.converted = 1;
    if (ScanNumber(text, seg.numbers[0].end, seg.numbers[1])) {
      seg.converted = 2;
      if (ScanNumber(text, seg.numbers[1].end, seg.numbers[2])) seg.converted = 3;
    }
  }
  if (seg.converted < 3) {
    // Where the missing number should have stood; the numbers never
    // reached are marked missing there too.
    at = seg.numbers[seg.converted].begin;
    if (seg.converted < 1) seg.numbers[1] = Number{0, at, at, false};
    if (seg.converted < 2) seg.numbers[2] = Number{0, at, at, false};
    seg.at_end = seg.converted == 0 && text[at] == '\0';
  } else {
    at = SkipSpace(text, seg.numbers[2].end);
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c != '\0' && c != ';') {
      seg.flag_at = at;
      seg.flag = c;
      ++seg.converted;
      at = SkipSpace(text, at + 1);
    }
  }
  seg.stop = at;
  seg.end = SegmentEnd(text, at);
  return seg;
}

// The walk of a reading. It fills `rules` and tells `trace` every piece it
// took: the zero clause (read or not), each segment, and where the text
// that was never read begins (at the NUL when all of it was read). The
// reader passes NoTrace, and the compiler drops what it does not keep.
// Never reads past the NUL: every step stops at it, and a ";" is only ever
// passed when one was found.
template <typename Trace>
inline void Scan(const char* text, Plurals& rules, Trace& trace) noexcept {
  rules = Plurals{};
  rules.zero_form = -1;
  const ZeroClause zero = ScanZeroClause(text);
  trace.OnZeroClause(zero);
  std::size_t at = 0;
  if (zero.read) {
    rules.zero_form = zero.number.value;
    const std::size_t semi = SegmentEnd(text, zero.stop);
    if (text[semi] == '\0') {
      trace.OnUnread(semi);
      return;
    }
    at = semi + 1;
  }
  for (int turn = 1;; ++turn) {
    const Segment seg = ScanSegment(text, at);
    trace.OnSegment(seg);
    if (seg.converted > 0) {
      PluralsForm& form = rules.form[rules.count++];
      form.start = seg.numbers[0].value;
      form.finish = seg.converted == 1 ? form.start : seg.numbers[1].value;
      form.modulo = seg.numbers[2].value;
      form.skip_teens = seg.flag;
    }
    if (text[seg.end] == '\0') {
      trace.OnUnread(seg.end);
      return;
    }
    at = seg.end + 1;
    if (turn == 3) {
      trace.OnUnread(at);
      return;
    }
  }
}

struct NoTrace {
  void OnZeroClause(const ZeroClause&) noexcept {}
  void OnSegment(const Segment&) noexcept {}
  void OnUnread(std::size_t) noexcept {}
};

// A reading with every piece kept, for tools that explain a rule.
struct Reading {
  Plurals rules;
  ZeroClause zero;
  int segments;          // turns taken, 0..3
  Segment segment[3];
  std::size_t rest;      // where the text that was never read begins

  void OnZeroClause(const ZeroClause& z) noexcept { zero = z; }
  void OnSegment(const Segment& s) noexcept { segment[segments++] = s; }
  void OnUnread(std::size_t r) noexcept { rest = r; }
};

inline void Scan(const char* text, Reading& r) noexcept {
  r.segments = 0;
  r.rest = 0;
  Scan(text, r.rules, r);
}

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_SCAN_H
