/*
 * Turns a charset name into one of a few byte layouts and measures single characters under that
 * layout. CharsetOf and Portable compare the same upper-cased copy of a name with separate lists,
 * so one may know a name the other does not: SJIS has a layout but is not portable, while KOI8-R
 * is portable and gets kBytes. CharLength keeps no state, so its caller passes the layout with
 * each position and has to handle 0 itself, as adding 0 would not move it on.
 */
#include "po_charset.h"

#include <cctype>
#include <string>

#include "text.h"

namespace po {
namespace {

std::string Upper(std::string_view s) {
  std::string u(s);
  // std::toupper is undefined for negative values other than EOF, which bytes from 0x80 up are
  // where char is signed; hence the cast.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

}  // namespace

bool Portable(std::string_view name) {
  static const char* const kNames[] = {
      "ASCII",      "ANSI_X3.4-1968", "US-ASCII",   "ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4",
      "ISO-8859-5", "ISO-8859-6",     "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-13", "ISO-8859-14",
      "ISO-8859-15", "KOI8-R",        "KOI8-U",     "KOI8-T",     "CP850",      "CP866",      "CP874",
      "CP932",      "CP949",          "CP950",      "CP1250",     "CP1251",     "CP1252",     "CP1253",
      "CP1254",     "CP1255",         "CP1256",     "CP1257",     "GB2312",     "EUC-JP",     "EUC-KR",
      "EUC-TW",     "BIG5",           "BIG5-HKSCS", "GBK",        "GB18030",    "SHIFT_JIS",  "JOHAB",
      "TIS-620",    "VISCII",         "GEORGIAN-PS", "UTF-8"};
  const std::string n = Upper(name);
  for (const char* k : kNames)
    if (n == k) return true;
  return false;
}

Charset CharsetOf(std::string_view name) {
  const std::string n = Upper(name);
  if (n == "UTF-8") return Charset::kUtf8;
  if (n == "SHIFT_JIS" || n == "SJIS" || n == "CP932") return Charset::kShiftJis;
  if (n == "BIG5" || n == "BIG5-HKSCS" || n == "CP950" || n == "GBK" || n == "CP936" || n == "CP949" ||
      n == "JOHAB")
    return Charset::kDoubleByte;
  if (n == "GB18030") return Charset::kGb18030;
  if (n == "EUC-JP") return Charset::kEucJp;
  if (n == "EUC-KR" || n == "GB2312" || n == "EUC-CN") return Charset::kEucKr;
  if (n == "EUC-TW") return Charset::kEucTw;
  return Charset::kBytes;
}

std::size_t CharLength(Charset charset, std::string_view s, std::size_t at) {
  const auto b = static_cast<unsigned char>(s[at]);
  if (b < 0x80) return 1;
  const std::size_t left = s.size() - at;
  // Reads 0 past the end. No trail range below contains 0, so a cut sequence fails the same tests
  // as a malformed one.
  auto byte = [s, at, left](std::size_t i) { return i < left ? static_cast<unsigned char>(s[at + i]) : 0; };
  auto in = [](unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
  // A lead byte and one trail byte in [lo1, hi1] or [lo2, hi2].
  auto pair = [&](unsigned lo1, unsigned hi1, unsigned lo2, unsigned hi2) -> std::size_t {
    const unsigned char t = byte(1);
    return in(t, lo1, hi1) || in(t, lo2, hi2) ? 2 : 0;
  };
  switch (charset) {
    case Charset::kBytes: return 1;
    case Charset::kUtf8: return tool::Utf8Length(s, at);
    case Charset::kShiftJis:
      if (in(b, 0xA1, 0xDF)) return 1;  // half-width katakana
      // The bytes 0x83 0x5C give 2 here, so the 0x5C is stepped over as a trail byte.
      if (in(b, 0x81, 0x9F) || in(b, 0xE0, 0xFC)) return pair(0x40, 0x7E, 0x80, 0xFC);
      return 0;
    case Charset::kDoubleByte:
      if (b == 0x80 || b == 0xFF) return 0;
      return pair(0x40, 0x7E, 0x80, 0xFE);
    case Charset::kGb18030:
      if (b == 0x80 || b == 0xFF) return 0;
      // A digit as second byte lies below 0x40, so it cannot begin a two-byte character and
      // settles on the four-byte form: 81 30 81 30 gives 4, and the same cut after three bytes
      // gives 0.
      if (in(byte(1), 0x30, 0x39)) return in(byte(2), 0x81, 0xFE) && in(byte(3), 0x30, 0x39) ? 4 : 0;
      return pair(0x40, 0x7E, 0x80, 0xFE);
    case Charset::kEucJp:
      // 0x8E and 0x8F are below 0xA1, so the common test would refuse them; they need their own
      // cases first.
      if (b == 0x8E) return in(byte(1), 0xA1, 0xDF) ? 2 : 0;
      if (b == 0x8F) return in(byte(1), 0xA1, 0xFE) && in(byte(2), 0xA1, 0xFE) ? 3 : 0;
      return in(b, 0xA1, 0xFE) ? pair(0xA1, 0xFE, 0xA1, 0xFE) : 0;
    case Charset::kEucKr: return in(b, 0xA1, 0xFE) ? pair(0xA1, 0xFE, 0xA1, 0xFE) : 0;
    case Charset::kEucTw:
      if (b == 0x8E) return in(byte(1), 0xA1, 0xB0) && in(byte(2), 0xA1, 0xFE) && in(byte(3), 0xA1, 0xFE) ? 4 : 0;
      return in(b, 0xA1, 0xFE) ? pair(0xA1, 0xFE, 0xA1, 0xFE) : 0;
  }
  return 1;
}

}  // namespace po
