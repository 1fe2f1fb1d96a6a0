// The tools' shared helpers: C-style and JSON quoting, and TSV rows. The
// JSON quoting is held to its documented decoding: every byte string comes
// back whole, and the text is valid JSON (UTF-8, no raw control bytes).
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json_string.h"
#include "text.h"
#include "tsv.h"

namespace {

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

TEST(ToolText, JsonIsValidAndLosslessForAnyBytes) {
  std::vector<std::string> inputs;
  for (int a = 0; a < 256; ++a) {
    inputs.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) inputs.push_back(std::string{static_cast<char>(a), static_cast<char>(b)});
  }
  std::mt19937 rng(21);
  for (int i = 0; i < 20000; ++i) {
    std::string s(rng() % 12, '\0');
    for (char& c : s) c = static_cast<char>(rng() % 4 == 0 ? 0x80 + rng() % 0x80 : rng() % 256);
    inputs.push_back(s);
  }
  int failures = 0;
  for (const std::string& s : inputs) {
    std::string back;
    const std::string q = tool::QuoteJson(s);
    if (!DecodeJson(q, back) || back != s) {
      ADD_FAILURE() << tool::QuoteC(s) << " gives " << tool::QuoteC(q);
      if (++failures > 10) break;
    }
  }
}

TEST(ToolText, CQuotingShowsOnlyPrintableAscii) {
  for (int a = 0; a < 256; ++a) {
    const std::string q = tool::QuoteC(std::string(1, static_cast<char>(a)));
    for (char c : q) EXPECT_TRUE(c >= 32 && c < 127) << a;
  }
}

struct TsvCase {
  const char* name;
  std::string text;
  std::size_t columns;
  std::vector<tool::TsvRow> rows;
};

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

TEST(ToolTsv, RowsTable) {
  for (const TsvCase& c : kTsvCases) EXPECT_EQ(tool::ParseTsv(c.text, c.columns), c.rows) << c.name;
}

}  // namespace
