// The catalog-header reader: glibc's way of finding the plural fields,
// held to the table of headers in header_rows.h (compared with glibc itself
// in header_glibc_test.cpp), to its codes and offsets, and to
// PluralsHeaderField.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>

#include "header_rows.h"

namespace {

using header_rows::Deep;
using header_rows::kContentType;
using header_rows::kCounts;
using header_rows::Pf;
using header_rows::Row;
using header_rows::Rows;

// Reads a whole header per row, then checks the result twice: by its status, and by the forms the
// filled rule gives. The second check also covers headers that could not be read, since the reader
// still leaves a usable rule there.
TEST(HeaderReader, TableRows) {
  for (const Row& row : Rows()) {
    PluralsGettext g;
    PluralsHeader info;
    const int forms = PluralsReadHeader(&g, row.header.data(), row.header.size(), &info);
    EXPECT_EQ(info.status, row.status) << row.name << ": " << PluralsHeaderStatus(info.status) << ", "
                                       << PluralsGettextError(info.code) << " at " << info.at;
    // The return value is the number of forms served, so it equals g.nplurals even after a
    // fallback. It can differ from the number the header declares: "nplurals=3;" without an
    // expression is served with 2 forms.
    EXPECT_EQ(forms, static_cast<int>(g.nplurals)) << row.name;
    EXPECT_GE(forms, 1) << row.name;
    std::string got;
    // One character a count, so a row's rule must give forms 0 to 9 at these counts. Under n != 1
    // the string is "10111111": count 0 gives form 1, count 1 gives form 0, the rest form 1.
    for (uint64_t n : kCounts) got += static_cast<char>('0' + header_rows::FormOf(g, n));
    EXPECT_EQ(got, row.forms) << row.name;
  }
}

// Where glibc traps at run time, GNU's answer: form 0, and the counts
// around it as ever.
TEST(HeaderReader, RunTimeDivisionByZeroGivesFormZero) {
  for (const header_rows::TrapCount& t : header_rows::TrapCounts()) {
    const Row* row = nullptr;
    // The loop variable must be a reference: row keeps its address after the loop, which holds
    // because it points into the static table and not at a copy.
    for (const Row& r : Rows())
      if (std::string(r.name) == t.row) row = &r;
    ASSERT_NE(row, nullptr) << t.row;
    PluralsGettext g;
    PluralsReadHeader(&g, row->header.data(), row->header.size(), nullptr);
    EXPECT_EQ(header_rows::FormOf(g, t.count), 0) << t.row << " at " << t.count;
    // Starts at 0 so that the 1 expected below can only come from the call.
    int divided = 0;
    // A division by zero makes the whole value 0, not just its own term: n/0 + 1 gives 0 and not
    // 1, and 1 + 1/0 at count 1666 likewise.
    EXPECT_EQ(PluralsGettextValue(&g, t.count, &divided), 0u) << t.row;
    EXPECT_EQ(divided, 1) << t.row << " at " << t.count;
  }
  PluralsGettext g;
  const std::string h = Pf("nplurals=3; plural=(n!=1)+1/(n!=1666);");
  PluralsReadHeader(&g, h.data(), h.size(), nullptr);
  // Both neighbours of 1666 give 1 + 1/1 = 2, and count 1 gives 0 + 1/1 = 1, so the zero at 1666
  // does not spread to other counts.
  EXPECT_EQ(header_rows::FormOf(g, 1665), 2);
  EXPECT_EQ(header_rows::FormOf(g, 1667), 2);
  EXPECT_EQ(header_rows::FormOf(g, 1), 1);
}

// What the result says beyond its status: the code and byte of the fault,
// nplurals as glibc reads it, where the fields are.
struct Detail {
  const char* name;
  std::string header;
  int code;
  // Counted from the start of the header, not of the field's value.
  std::size_t at;
  // The number the header declares, kept apart from the forms served: 0 is reported as 0 but
  // served with 1 form, and 300 is reported as 300 but served with the bound.
  uint64_t nplurals;
  int forms;
};

TEST(HeaderReader, CodesOffsetsAndNplurals) {
  const std::string ct = kContentType;  // 40 bytes; "Plural-Forms: " is 14 more
  const std::size_t v = ct.size() + 14;
  // Offsets are counted by hand from v. "nplurals=2; plural=" takes 19 bytes, so the expression
  // starts at v + 19 and the slash of n/0 is at v + 20; with nplurals=300 the two extra digits
  // move it to v + 22. In "n/0 + n%0 +;" the fault is the semicolon at v + 30, where an operand
  // should stand, and this syntax error wins over the divisions before it.
  const Detail details[] = {
      {"read: the expression", Pf("nplurals=2; plural=n>1;"), 0, v + 19, 2, 2},
      {"cr: the byte of the CR", ct + "Plural-Forms: nplurals=2; plural=n>1\r\n", PLURALS_GETTEXT_SYNTAX_ERROR, v + 22,
       2, 2},
      {"bare: the field's value", Pf("n != 1"), PLURALS_GETTEXT_NO_NPLURALS, v, 2, 2},
      {"template: the byte after nplurals=", Pf("nplurals=INTEGER; plural=EXPRESSION;"),
       PLURALS_GETTEXT_BAD_NPLURALS, v + 9, 2, 2},
      {"only nplurals: nplurals=", Pf("nplurals=3;"), PLURALS_GETTEXT_NO_PLURAL, v, 3, 2},
      {"nplurals 0: served with one form", Pf("nplurals=0; plural=n;"), 0, v + 19, 0, 1},
      {"nplurals 300: the number", Pf("nplurals=300; plural=n%7;"), PLURALS_GETTEXT_BAD_NPLURALS, v + 9, 300,
       PLURALS_GETTEXT_MAX_FORMS},
      {"nplurals saturates", Pf("nplurals=99999999999999999999999; plural=n>1;"), PLURALS_GETTEXT_BAD_NPLURALS, v + 9,
       UINT64_MAX, PLURALS_GETTEXT_MAX_FORMS},
      {"nplurals 300 and n/0: the division", Pf("nplurals=300; plural=n/0;"), PLURALS_GETTEXT_DIVISION_BY_ZERO, v + 22,
       300, PLURALS_GETTEXT_MAX_FORMS},
      {"n/0: the division", Pf("nplurals=2; plural=n/0;"), PLURALS_GETTEXT_DIVISION_BY_ZERO, v + 20, 2, 2},
      {"second n/0: the first division", Pf("nplurals=3; plural=n/0 + n%0;"), PLURALS_GETTEXT_DIVISION_BY_ZERO,
       v + 20, 3, 3},
      {"syntax error after a rewrite: its own byte", Pf("nplurals=3; plural=n/0 + n%0 +;"),
       PLURALS_GETTEXT_SYNTAX_ERROR, v + 30, 3, 2},
      {"too deep", Pf("nplurals=2; plural=" + Deep(40) + ";"), PLURALS_GETTEXT_TOO_DEEP, 0, 2, 2},
  };
  for (const Detail& d : details) {
    PluralsGettext g;
    PluralsHeader info;
    EXPECT_EQ(PluralsReadHeader(&g, d.header.data(), d.header.size(), &info), d.forms) << d.name;
    EXPECT_EQ(info.code, d.code) << d.name;
    // The offset for an expression nested too deeply is not pinned, so the 0 in that row is a
    // filler. It must still lie inside the header, as checked below.
    if (d.code != PLURALS_GETTEXT_TOO_DEEP) {
      EXPECT_EQ(info.at, d.at) << d.name;
    }
    EXPECT_LT(info.at, d.header.size()) << d.name;
    EXPECT_EQ(info.nplurals, d.nplurals) << d.name;
  }
}

// nplurals above the bound: the header reader serves what the gettext
// reader serves for the same value, the expression with the bound's forms
// (each count its value below it, else 0).
TEST(HeaderReader, NpluralsAboveTheBoundServedAsTheGettextReaderServesIt) {
  const char* const values[] = {
      "nplurals=256; plural=n == 1 ? 255 : 7;",
      "nplurals=300; plural=n % 300;",
      "nplurals=300; plural=n == 5 ? 254 : n == 6 ? 300 : n;",
      "nplurals=4294967295; plural=n;",
      "nplurals=99999999999999999999999; plural=n % 1000;",
  };
  // Counts on both sides of the form bound, of 300 and of the 32-bit limit. 4294967296 % 300 is
  // 196, while the same count cut to 32 bits would give 0.
  const uint64_t counts[] = {0, 1, 2, 5, 6, 7, 254, 255, 256, 299, 300, 301, 999, 4294967295u, 4294967296u,
                             UINT64_MAX};
  for (const char* value : values) {
    PluralsGettext by_header, by_gettext;
    PluralsHeader info;
    const std::string header = Pf(value);
    EXPECT_EQ(PluralsReadHeader(&by_header, header.data(), header.size(), &info), PLURALS_GETTEXT_MAX_FORMS) << value;
    EXPECT_EQ(info.status, PLURALS_HEADER_BEYOND) << value;
    EXPECT_EQ(info.code, PLURALS_GETTEXT_BAD_NPLURALS) << value;
    // The two readers return different things for the same value: this one an error code, the
    // header reader a number of forms. Despite the error, by_gettext is filled and can be
    // evaluated.
    EXPECT_EQ(PluralsReadGettext(&by_gettext, value, nullptr), PLURALS_GETTEXT_BAD_NPLURALS) << value;
    EXPECT_EQ(by_header.nplurals, by_gettext.nplurals) << value;
    EXPECT_EQ(by_gettext.nplurals, static_cast<uint32_t>(PLURALS_GETTEXT_MAX_FORMS)) << value;
    for (uint64_t n : counts) {
      // The raw value before it is limited to a form, so the limit is checked against the
      // expression itself and not just between the two readers. In the third value, count 6 gives
      // 300, which is no form below the bound and so becomes form 0.
      const uint64_t v = PluralsGettextValue(&by_gettext, n, nullptr);
      EXPECT_EQ(PluralsGettextForm(&by_header, n), PluralsGettextForm(&by_gettext, n)) << value << " at " << n;
      EXPECT_EQ(static_cast<uint64_t>(PluralsGettextForm(&by_header, n)), v < PLURALS_GETTEXT_MAX_FORMS ? v : 0)
          << value << " at " << n;
    }
  }
}

TEST(HeaderReader, LengthAndNulEndTheHeader) {
  const std::string h = Pf("nplurals=3; plural=n%3;");
  PluralsGettext g;
  PluralsHeader info;
  // Cut inside the expression: "n%" does not parse; cut before "plural=": missing.
  EXPECT_EQ(PluralsReadHeader(&g, h.data(), h.find("%3;") + 1, &info), 2);
  EXPECT_EQ(info.status, PLURALS_HEADER_FALLBACK);
  EXPECT_EQ(info.code, PLURALS_GETTEXT_SYNTAX_ERROR);
  EXPECT_EQ(PluralsReadHeader(&g, h.data(), h.find("plural=n"), &info), 2);
  EXPECT_EQ(info.code, PLURALS_GETTEXT_NO_PLURAL);
  // Cut just before the last semicolon: the end of the length closes the expression as a semicolon
  // would, leaving the 3 bytes "n%3".
  EXPECT_EQ(PluralsReadHeader(&g, h.data(), h.find(";\n") , &info), 3);
  EXPECT_EQ(info.status, PLURALS_HEADER_READ);
  EXPECT_EQ(info.plural_length, 3u);
  // No bytes read at all, and a NULL header: absent.
  EXPECT_EQ(PluralsReadHeader(&g, nullptr, 100, &info), 2);
  EXPECT_EQ(info.status, PLURALS_HEADER_ABSENT);
  EXPECT_EQ(PluralsReadHeader(&g, h.data(), 0, nullptr), 2);
  // A header longer than the bound, with the rule in it: read.
  const std::string padded = kContentType + "X-Long: " + std::string(10000, 'x') + "\n" +
                             "Plural-Forms: nplurals=3; plural=n%3;\n";
  EXPECT_EQ(PluralsReadHeader(&g, padded.data(), padded.size(), &info), 3);
  EXPECT_EQ(info.status, PLURALS_HEADER_READ);
  // An expression longer than the bound: ours, not glibc's.
  const std::string long_expression = Pf("nplurals=2; plural=n>1" + std::string(5000, ' ') + ";");
  // The fallback n != 1 also has 2 forms, so the return value alone cannot tell it from the rule
  // in the header; the status and code do.
  EXPECT_EQ(PluralsReadHeader(&g, long_expression.data(), long_expression.size(), &info), 2);
  EXPECT_EQ(info.status, PLURALS_HEADER_BEYOND);
  EXPECT_EQ(info.code, PLURALS_GETTEXT_TOO_LONG);
  // "n>1" is 3 bytes, so the padding brings the expression to exactly the bound. Trailing blanks
  // count towards its length.
  const std::string just_fits =
      Pf("nplurals=2; plural=n>1" + std::string(PLURALS_HEADER_MAX_EXPRESSION - 3, ' ') + ";");
  EXPECT_EQ(PluralsReadHeader(&g, just_fits.data(), just_fits.size(), &info), 2);
  EXPECT_EQ(info.status, PLURALS_HEADER_READ);
  // Tells the rule from the fallback: count 0 gives form 0 under n>1 but form 1 under n != 1.
  EXPECT_EQ(PluralsGettextForm(&g, 0), 0);
}

struct FieldRow {
  const char* name;
  std::string header;
  const char* field;
  const char* value;  // nullptr: no such line
};

TEST(HeaderField, Rows) {
  const FieldRow rows[] = {
      {"first line", "Language: pl\nX: y\n", "Language", "pl"},
      {"later line", kContentType + "Language: pt_BR\n", "Language", "pt_BR"},
      {"any case", "language: de\n", "Language", "de"},
      {"blanks and CR", "Language: \t sr@latin \t\r\nX: y\n", "Language", "sr@latin"},
      {"empty value", "Language:\n", "Language", ""},
      {"no newline at the end", "Plural-Forms: nplurals=1; plural=0;", "Plural-Forms", "nplurals=1; plural=0;"},
      {"the first of two", "Language: a\nLanguage: b\n", "Language", "a"},
      {"a longer name is another field", "Language-Team: Polish\n", "Language", nullptr},
      {"not at a line's start", "X-Language: pl\n", "Language", nullptr},
      {"after a NUL", std::string("X: y\n\0Language: pl\n", 19), "Language", nullptr},
      {"absent", kContentType, "Language", nullptr},
  };
  for (const FieldRow& r : rows) {
    // A preset that matches no row, so a length left unwritten would show, above all for the empty
    // value, whose length must be set to 0.
    std::size_t length = 99;
    const char* v = PluralsHeaderField(r.header.data(), r.header.size(), r.field, &length);
    // A missing field gives NULL, while a field with nothing after its colon gives a non-NULL
    // pointer and length 0.
    if (!r.value) {
      EXPECT_EQ(v, nullptr) << r.name;
      continue;
    }
    ASSERT_NE(v, nullptr) << r.name;
    // The value ends where length says, not at a NUL, so the string is built from both.
    EXPECT_EQ(std::string(v, length), r.value) << r.name;
  }
  EXPECT_EQ(PluralsHeaderField(nullptr, 10, "Language", nullptr), nullptr);
}

}  // namespace
