// Catalog headers and what glibc makes of them, drawn from GNU gettext's,
// CPython's, Babel's, Translate Toolkit's and Weblate's tests and language
// tables, and crafted ones (CR LF, bare values, odd nplurals, division by
// zero, fields out of place): {header, status, forms for some counts}.
#ifndef PLURALS_TESTS_HEADER_ROWS_H
#define PLURALS_TESTS_HEADER_ROWS_H

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>

namespace header_rows {

// Whether the library selects by 64-bit counts yet, and the form of a
// count passed at the width it takes (counts beyond 32 bits are asked of
// glibc only when it takes 64).
constexpr bool kCounts64 =
    std::is_same<decltype(&PluralsGettextForm), int (*)(const PluralsGettext*, uint64_t) noexcept>::value;
using Count = std::conditional<kCounts64, uint64_t, uint32_t>::type;
inline int FormOf(const PluralsGettext& g, uint64_t n) { return PluralsGettextForm(&g, static_cast<Count>(n)); }

inline const std::string kContentType = "Content-Type: text/plain; charset=UTF-8\n";

// A header entry with this Plural-Forms value.
inline std::string Pf(const std::string& value) { return kContentType + "Plural-Forms: " + value + "\n"; }

// The counts each row gives its forms for, one digit a count.
constexpr uint64_t kCounts[] = {0, 1, 2, 5, 11, 21, 22, 1000000};

struct Row {
  const char* name;
  std::string header;
  int status;
  const char* forms;  // the form of each of kCounts, as glibc (or, where glibc traps, GNU libintl) gives it
  bool like_glibc;    // false: beyond this library's bounds, served otherwise than glibc serves it
};

inline std::string Deep(int depth) { return std::string(depth, '(') + "n>1" + std::string(depth, ')'); }

inline const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // GNU gettext's own headers and tests
      {"gnu-germanic", Pf("nplurals=2; plural=(n != 1);"), PLURALS_HEADER_READ, "10111111", true},
      {"gnu-one-form", Pf("nplurals=1; plural=0;"), PLURALS_HEADER_READ, "00000000", true},
      {"gnu-french", Pf("nplurals=2; plural=n>1;"), PLURALS_HEADER_READ, "00111111", true},
      {"gnu-polish",
       Pf("nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"),
       PLURALS_HEADER_READ, "20122212", true},
      {"gnu-russian",
       Pf("nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"),
       PLURALS_HEADER_READ, "20122012", true},
      {"gnu-no-semicolon", Pf("nplurals=2; plural=n != 1"), PLURALS_HEADER_READ, "10111111", true},
      // CPython's test_gettext plural expressions
      {"cpython-latvian", Pf("nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2);"),
       PLURALS_HEADER_READ, "20111011", true},
      {"cpython-irish", Pf("nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;"), PLURALS_HEADER_READ, "20122222", true},
      {"cpython-romanian", Pf("nplurals=3; plural=(n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2);"),
       PLURALS_HEADER_READ, "10111222", true},
      {"cpython-lithuanian",
       Pf("nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2);"),
       PLURALS_HEADER_READ, "20112012", true},
      {"cpython-czech", Pf("nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;"), PLURALS_HEADER_READ,
       "20122222", true},
      {"cpython-slovenian", Pf("nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);"),
       PLURALS_HEADER_READ, "30133333", true},
      // Babel's plural table, and the placeholder its templates carry
      {"babel-arabic",
       Pf("nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5);"),
       PLURALS_HEADER_READ, "01234445", true},
      {"babel-welsh", Pf("nplurals=5; plural=(n==1 ? 1 : n==2 ? 2 : n==3 ? 3 : n==6 ? 4 : 0);"), PLURALS_HEADER_READ,
       "01200000", true},
      {"babel-irish", Pf("nplurals=5; plural=(n==1 ? 0 : n==2 ? 1 : n>=3 && n<=6 ? 2 : n>=7 && n<=10 ? 3 : 4);"),
       PLURALS_HEADER_READ, "40124444", true},
      {"babel-icelandic", Pf("nplurals=2; plural=(n%10!=1 || n%100==11);"), PLURALS_HEADER_READ, "10111011", true},
      {"babel-maltese",
       Pf("nplurals=4; plural=(n==1 ? 0 : n==0 || ( n%100>1 && n%100<11) ? 1 : (n%100>10 && n%100<20 ) ? 2 : 3);"),
       PLURALS_HEADER_READ, "10112333", true},
      {"babel-template", Pf("nplurals=INTEGER; plural=EXPRESSION;"), PLURALS_HEADER_FALLBACK, "10111111", true},
      // Translate Toolkit's language data
      {"toolkit-gaelic",
       Pf("nplurals=4; plural=(n==1 || n==11) ? 0 : (n==2 || n==12) ? 1 : (n > 2 && n < 20) ? 2 : 3;"),
       PLURALS_HEADER_READ, "30120333", true},
      // Weblate's CLDR-style formulas
      {"weblate-french", Pf("nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;"),
       PLURALS_HEADER_READ, "00222221", true},
      {"weblate-spanish", Pf("nplurals=3; plural=n == 1 ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;"),
       PLURALS_HEADER_READ, "20222221", true},
      {"weblate-hebrew", Pf("nplurals=4; plural=(n == 1) ? 0 : ((n == 2) ? 1 : ((n > 10 && n % 10 == 0) ? 2 : 3));"),
       PLURALS_HEADER_READ, "30133332", true},
      // Line ends, bare values, missing fields
      {"crlf-without-semicolon", kContentType + "Plural-Forms: nplurals=2; plural=n>1\r\n", PLURALS_HEADER_FALLBACK,
       "10111111", true},
      {"crlf-after-semicolon", kContentType + "Plural-Forms: nplurals=2; plural=n>1;\r\n", PLURALS_HEADER_READ,
       "00111111", true},
      {"bare-expression", Pf("n != 1"), PLURALS_HEADER_FALLBACK, "10111111", true},
      {"bare-french", Pf("n > 1"), PLURALS_HEADER_FALLBACK, "10111111", true},
      {"mongolian-two", Pf("2"), PLURALS_HEADER_FALLBACK, "10111111", true},
      {"no-plural-forms", kContentType + "Language: de\n", PLURALS_HEADER_ABSENT, "10111111", true},
      {"no-header", "", PLURALS_HEADER_ABSENT, "10111111", true},
      {"only-nplurals", Pf("nplurals=3;"), PLURALS_HEADER_FALLBACK, "10111111", true},
      {"only-plural", Pf("plural=n>1;"), PLURALS_HEADER_FALLBACK, "10111111", true},
      {"empty-expression", Pf("nplurals=2; plural=;"), PLURALS_HEADER_FALLBACK, "10111111", true},
      {"vertical-tab", Pf("nplurals=2; plural=n\v>1;"), PLURALS_HEADER_FALLBACK, "10111111", true},
      {"nul-before-plural", std::string("Plural-Forms: nplurals=2;\0 plural=n>1;\n", 40), PLURALS_HEADER_FALLBACK,
       "10111111", true},
      {"signed-nplurals", Pf("nplurals=+2; plural=n>1;"), PLURALS_HEADER_FALLBACK, "10111111", true},
      // nplurals as glibc reads it
      {"nplurals-zero", Pf("nplurals=0; plural=n;"), PLURALS_HEADER_READ, "00000000", true},
      {"nplurals-256", Pf("nplurals=256; plural=n%3;"), PLURALS_HEADER_BEYOND, "01222011", true},
      {"nplurals-300", Pf("nplurals=300; plural=n%7;"), PLURALS_HEADER_BEYOND, "01254011", true},
      {"nplurals-huge", Pf("nplurals=99999999999999999999999; plural=n>1;"), PLURALS_HEADER_BEYOND, "00111111",
       true},
      {"nplurals-after-blanks", Pf("nplurals= \t2; plural= n > 1 ;"), PLURALS_HEADER_READ, "00111111", true},
      {"nplurals-next-line", kContentType + "Plural-Forms: nplurals=\n 3; plural=n%3;\n", PLURALS_HEADER_READ,
       "01222011", true},
      // Division by a constant zero: glibc traps, GNU libintl gives form 0
      {"constant-division", Pf("nplurals=2; plural=n/0;"), PLURALS_HEADER_TRAPS, "00000000", true},
      {"constant-modulo", Pf("nplurals=2; plural=n%(1-1);"), PLURALS_HEADER_TRAPS, "00000000", true},
      {"division-in-a-branch", Pf("nplurals=2; plural=n==1 ? n/0 : 1;"), PLURALS_HEADER_TRAPS, "10111111", true},
      {"division-then-sum", Pf("nplurals=2; plural=n/0 + 1;"), PLURALS_HEADER_TRAPS, "00000000", true},
      // A division by zero at run time, at one count: glibc reads it and traps
      // there only (see TrapCounts), GNU libintl gives form 0 there
      {"gnu-division-at-1666", Pf("nplurals=3; plural=(n!=1)+1/(n!=1666);"), PLURALS_HEADER_READ, "21222222", true},
      // Fields found wherever they are, the first of each
      {"duplicate-fields", Pf("nplurals=3; plural=n%3;") + "Plural-Forms: nplurals=2; plural=n>1;\n",
       PLURALS_HEADER_READ, "01222011", true},
      {"lower-case-name", kContentType + "plural-forms: nplurals=2; plural=n>1;\n", PLURALS_HEADER_READ, "00111111",
       true},
      {"upper-case-keys", Pf("NPLURALS=2; PLURAL=n>1;"), PLURALS_HEADER_FALLBACK, "10111111", true},
      {"plural-first", Pf("plural=n>1; nplurals=2;"), PLURALS_HEADER_READ, "00111111", true},
      {"fields-in-other-lines", kContentType + "Plural-Forms: plural=n%3;\nX-Generator: nplurals=3\n",
       PLURALS_HEADER_READ, "01222011", true},
      {"earlier-plural-elsewhere", kContentType + "X-Comment: plural=none\n" + "Plural-Forms: nplurals=2; plural=n>1;\n",
       PLURALS_HEADER_FALLBACK, "10111111", true},
      // Literals glibc wraps modulo 2^64
      {"wrapped-literal", Pf("nplurals=2; plural=n==18446744073709551617;"), PLURALS_HEADER_READ, "01000000", true},
      // This library's own bounds: glibc reads these, this library serves n != 1
      {"too-deep", Pf("nplurals=2; plural=" + Deep(40) + ";"), PLURALS_HEADER_BEYOND, "10111111", false},
  };
  return rows;
}

// Counts beyond kCounts where glibc traps on a row's rule (SIGFPE) and GNU
// libintl, and this library, give form 0: {row, count}.
struct TrapCount {
  const char* row;
  uint64_t count;
};

inline const std::vector<TrapCount>& TrapCounts() {
  static const std::vector<TrapCount> counts = {
      {"gnu-division-at-1666", 1666},
      {"division-then-sum", 1666},
  };
  return counts;
}

}  // namespace header_rows

#endif  // PLURALS_TESTS_HEADER_ROWS_H
