// The tools' shared helpers: C-style and JSON quoting, TSV rows, and
// charset conversion. The JSON quoting is held to its documented decoding:
// every byte string comes back whole, and the text is valid JSON (UTF-8, no
// raw control bytes).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json_string.h"
#include "text.h"
#include "tsv.h"
#ifdef PLURALS_TOOL_ICONV
#include "charset.h"
#endif

namespace {

// The texts are std::string rather than const char* so that the NUL row keeps the bytes after its
// zero.
struct QuoteCase {
  const char* name;
  std::string in, c, json;
};

const QuoteCase kQuoteCases[] = {
    {"plain", "abc", "\"abc\"", "\"abc\""},
    {"empty", "", "\"\"", "\"\""},
    {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\"", "\"a\\\"b\\\\c\""},
    {"newline and tab", "a\nb\tc\r", "\"a\\x0ab\\x09c\\x0d\"", "\"a\\nb\\tc\\r\""},
    {"escape byte", "x\033]0;", "\"x\\x1b]0;\"", "\"x\\u001b]0;\""},
    {"NUL", std::string("a\0b", 3), "\"a\\x00b\"", "\"a\\u0000b\""},
    {"DEL", "\x7f", "\"\\x7f\"", "\"\x7f\""},
    {"UTF-8 two bytes", "pl\xc3\xb3w", "\"pl\\xc3\\xb3w\"", "\"pl\xc3\xb3w\""},
    {"UTF-8 four bytes", "\xf0\x9f\x98\x80", "\"\\xf0\\x9f\\x98\\x80\"", "\"\xf0\x9f\x98\x80\""},
    {"Latin-1 byte", "caf\xe9.po", "\"caf\\xe9.po\"", "\"caf\\udce9.po\""},
    {"lone continuation", "\x80", "\"\\x80\"", "\"\\udc80\""},
    {"overlong slash", "\xc0\xaf", "\"\\xc0\\xaf\"", "\"\\udcc0\\udcaf\""},
    {"surrogate in UTF-8", "\xed\xa0\x80", "\"\\xed\\xa0\\x80\"", "\"\\udced\\udca0\\udc80\""},
    {"above U+10FFFF", "\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\"", "\"\\udcf4\\udc90\\udc80\\udc80\""},
    {"truncated sequence", "\xe2\x82", "\"\\xe2\\x82\"", "\"\\udce2\\udc82\""},
    {"valid after invalid", "\xff\xe2\x82\xac", "\"\\xff\\xe2\\x82\\xac\"", "\"\\udcff\xe2\x82\xac\""},
};

TEST(ToolText, QuoteTable) {
  for (const QuoteCase& c : kQuoteCases) {
    EXPECT_EQ(tool::QuoteC(c.in), c.c) << c.name;
    EXPECT_EQ(tool::QuoteJson(c.in), c.json) << c.name;
  }
}

// Covers each single byte and each pair of bytes, then 20000 random strings of 0 to 11 bytes.
TEST(ToolText, JsonIsValidAndLosslessForAnyBytes) {
  std::vector<std::string> inputs;
  for (int a = 0; a < 256; ++a) {
    inputs.push_back(std::string(1, static_cast<char>(a)));
    // Braces make a string of these two characters; parentheses would take the first as a repeat
    // count.
    for (int b = 0; b < 256; ++b) inputs.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
  }
  // The fixed seed gives the same strings on each run, so a failure can be repeated.
  std::mt19937 rng(21);
  for (int i = 0; i < 20000; ++i) {
    std::string s(rng() % 12, '\0');
    // A quarter of the draws are forced to 0x80 or above and half of the rest land there anyway,
    // so about five bytes in eight are high and broken UTF-8 sequences are common.
    for (char& c : s) c = static_cast<char>(rng() % 4 == 0 ? 0x80 + rng() % 0x80 : rng() % 256);
    inputs.push_back(s);
  }
  int failures = 0;
  for (const std::string& s : inputs) {
    std::string back;
    const std::string q = tool::QuoteJson(s);
    if (!DecodeJson(q, back) || back != s) {
      ADD_FAILURE() << tool::QuoteC(s) << " gives " << tool::QuoteC(q);
      // Stops at the eleventh failure, so that a broken quoter does not flood the log.
      if (++failures > 10) break;
    }
  }
}

TEST(ToolText, CQuotingShowsOnlyPrintableAscii) {
  for (int a = 0; a < 256; ++a) {
    const std::string q = tool::QuoteC(std::string(1, static_cast<char>(a)));
    // The two bounds reject a high byte whether char is signed (negative, below 32) or unsigned
    // (above 126).
    for (char c : q) EXPECT_TRUE(c >= 32 && c < 127) << a;
  }
}

struct TsvCase {
  const char* name;
  std::string text;
  std::size_t columns;
  std::vector<tool::TsvRow> rows;
};

// The first line is dropped as column names. A short row is padded with empty cells up to
// `columns`, a longer one keeps its extra cells, and an empty line is still a row.
const TsvCase kTsvCases[] = {
    {"names only", "a\tb\n", 2, {}},
    {"no newline at all", "a\tb", 2, {}},
    {"two rows", "a\tb\n1\t2\n3\t4\n", 2, {{"1", "2"}, {"3", "4"}}},
    {"last row without newline", "a\tb\n1\t2", 2, {{"1", "2"}}},
    {"padded", "a\tb\tc\n1\n", 3, {{"1", "", ""}}},
    {"empty cells kept", "a\tb\tc\n\t\tx\n1\t\t\n", 3, {{"", "", "x"}, {"1", "", ""}}},
    {"more cells than columns", "a\n1\t2\t3\n", 1, {{"1", "2", "3"}}},
    {"CRLF", "a\tb\r\n1\t2\r\n", 2, {{"1", "2"}}},
    {"empty line", "a\n\n1\n", 1, {{""}, {"1"}}},
};

// The two ways a tool reads backslashes: a .po string's (an unknown escape
// is its character) and gettext -e's (it stays; \c ends the line).
struct EscapeCase {
  const char* name;
  std::string in;
  std::string po;
  std::string gettext;
  // Expected flag of the gettext reading: true once \c was met.
  bool no_newline;
};

// An octal escape takes at most three digits, so \0610 is \061 ("1") followed by "0", and \18 is
// byte 1 followed by "8". In the gettext reading \c itself vanishes, but the text after it stays:
// one\ctwo gives "onetwo" with the flag set.
const EscapeCase kEscapeCases[] = {
    {"plain", "abc", "abc", "abc", false},
    {"controls", "a\\tb\\nc\\rd\\ae\\bf\\fg\\v", "a\tb\nc\rd\ae\bf\fg\v", "a\tb\nc\rd\ae\bf\fg\v", false},
    {"backslash", "a\\\\b", "a\\b", "a\\b", false},
    {"octal one to three digits", "\\101\\7\\0610", "A\a" "10", "A\a" "10", false},
    {"octal stops at 8", "\\18", "\0018", "\0018", false},
    {"quote", "say \\\"hi\\\"", "say \"hi\"", "say \\\"hi\\\"", false},
    {"unknown", "\\q", "q", "\\q", false},
    {"trailing backslash", "end\\", "end\\", "end\\", false},
    {"c", "one\\ctwo", "onectwo", "onetwo", true},
    {"nul by octal", std::string("a\\0b"), std::string("a\0b", 3), std::string("a\0b", 3), false},
};

TEST(ToolText, EscapesTable) {
  for (const EscapeCase& c : kEscapeCases) {
    EXPECT_EQ(tool::ExpandEscapes(c.in, tool::EscapeRules{false, false}, nullptr), c.po) << c.name;
    // Starts false, so rows without \c also check that the flag is left alone.
    bool no_newline = false;
    EXPECT_EQ(tool::ExpandEscapes(c.in, tool::EscapeRules{true, true}, &no_newline), c.gettext) << c.name;
    EXPECT_EQ(no_newline, c.no_newline) << c.name;
  }
}

TEST(ToolTsv, RowsTable) {
  for (const TsvCase& c : kTsvCases) EXPECT_EQ(tool::ParseTsv(c.text, c.columns), c.rows) << c.name;
}

#ifdef PLURALS_TOOL_ICONV
// The target charset comes before the source, the order iconv_open takes.
struct RecodeCase {
  const char* name;
  const char* to;
  const char* from;
  std::string in, out;
  bool converts;
};

// A text that cannot be converted in full comes back whole, not cut at the bad character.
// `converts` tells whether the charset pair could be opened, so it stays true for such rows. In
// the UTF-7 row the final "-" appears only if the shift state is flushed at the end.
const RecodeCase kRecodeCases[] = {
    {"Latin-1 to UTF-8", "UTF-8", "ISO-8859-1", "caf\xe9", "caf\xc3\xa9", true},
    {"UTF-8 to Latin-1", "ISO-8859-1", "UTF-8", "caf\xc3\xa9", "caf\xe9", true},
    {"KOI8-R to UTF-8", "UTF-8", "KOI8-R", "\xc4\xc1", "\xd0\xb4\xd0\xb0", true},
    {"the shift state closed", "UTF-7", "UTF-8", "~", "+AH4-", true},
    {"a character the target lacks: as given", "ISO-8859-1", "UTF-8", "1 \xe2\x82\xac", "1 \xe2\x82\xac", true},
    {"bytes that are not the source's: as given", "ISO-8859-1", "UTF-8", "a\xff", "a\xff", true},
    {"empty", "UTF-8", "ISO-8859-1", "", "", true},
    {"a charset iconv does not know: as given", "UTF-8", "NO-SUCH-CHARSET", "caf\xe9", "caf\xe9", false},
};

TEST(ToolCharset, RecodeTable) {
  for (const RecodeCase& c : kRecodeCases) {
    const tool::Recoder recode(c.to, c.from);
    EXPECT_EQ(recode.Converts(), c.converts) << c.name;
    EXPECT_EQ(recode(c.in.c_str()), c.out) << c.name;
    EXPECT_EQ(recode(c.in.c_str()), c.out) << c.name << ", twice";  // no state left from the first
  }
}

// A closed recoder can still be called and returns its input unchanged; Open makes the same object
// convert again.
TEST(ToolCharset, ClosedConvertsNothing) {
  tool::Recoder recode("UTF-8", "ISO-8859-1");
  recode.Close();
  EXPECT_FALSE(recode.Converts());
  EXPECT_EQ(recode("caf\xe9"), "caf\xe9");
  EXPECT_TRUE(recode.Open("UTF-8", "ISO-8859-1"));
  EXPECT_EQ(recode("caf\xe9"), "caf\xc3\xa9");
}
#endif

}  // namespace
