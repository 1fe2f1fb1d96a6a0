// One code space and one text function: every code of every area has a
// value of its own, and PluralsErrorText gives the text the area's own
// text function gives for it.
#include <gtest/gtest.h>
#include <plurals/plurals_catalog.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Checks that the result codes of five areas share one space of numbers and that PluralsErrorText
// agrees with the text function of each area. A table pairs each code with the function that owns
// its text; the first test walks it once, collecting values to catch a duplicate and comparing
// both texts. The second test calls the area functions directly for 0 and for foreign codes. The
// table is filled by hand, so a code that is not entered there is not checked.
struct Code {
  const char* name;
  int value;
  const char* (*own_text)(int);  // the area's text function
};

// #name makes the string from the spelling before macro expansion, so a failure message shows the
// constant's name while the second field holds its number.
#define CODE(name, text) {#name, name, text}

// These five wrappers give the area functions one type, const char*(int), so that one column of
// the table can point to any of them.
const char* HeaderStatus(int s) { return PluralsHeaderStatus(s); }
const char* GettextError(int c) { return PluralsGettextError(c); }
const char* RuleReason(int r) { return PluralsGettextRuleReason(r); }
const char* DecimalError(int c) { return PluralsDecimalError(c); }
const char* CatalogError(int c) { return PluralsCatalogErrorText(c); }

const std::vector<Code>& Codes() {
  // Built on the first call and shared afterwards. The success codes stay out, since they are 0
  // and the loop over this table demands a nonzero value.
  static const std::vector<Code> codes = {
      CODE(PLURALS_GETTEXT_SYNTAX_ERROR, GettextError), CODE(PLURALS_GETTEXT_TOO_LONG, GettextError),
      CODE(PLURALS_GETTEXT_TOO_DEEP, GettextError), CODE(PLURALS_GETTEXT_TOO_COMPLEX, GettextError),
      CODE(PLURALS_GETTEXT_NO_NPLURALS, GettextError), CODE(PLURALS_GETTEXT_BAD_NPLURALS, GettextError),
      CODE(PLURALS_GETTEXT_NO_PLURAL, GettextError), CODE(PLURALS_GETTEXT_DIVISION_BY_ZERO, GettextError),
      CODE(PLURALS_GETTEXT_NUMBER_TOO_LARGE, GettextError), CODE(PLURALS_GETTEXT_FORMS_UNKNOWN, GettextError),
      CODE(PLURALS_DECIMAL_DIGIT_EXPECTED, DecimalError), CODE(PLURALS_DECIMAL_UNEXPECTED, DecimalError),
      CODE(PLURALS_DECIMAL_EXPONENT_TOO_LARGE, DecimalError),
      CODE(PLURALS_CATALOG_TRUNCATED, CatalogError), CODE(PLURALS_CATALOG_BAD_MAGIC, CatalogError),
      CODE(PLURALS_CATALOG_BAD_REVISION, CatalogError), CODE(PLURALS_CATALOG_TABLE_OUTSIDE, CatalogError),
      CODE(PLURALS_CATALOG_STRING_OUTSIDE, CatalogError), CODE(PLURALS_CATALOG_NOT_TERMINATED, CatalogError),
      CODE(PLURALS_CATALOG_BAD_HASH_ENTRY, CatalogError), CODE(PLURALS_CATALOG_HASH_FULL, CatalogError),
      CODE(PLURALS_CATALOG_BAD_SYSDEP, CatalogError), CODE(PLURALS_CATALOG_SYSDEP_WITHOUT_HASH, CatalogError),
      CODE(PLURALS_CATALOG_TOO_LARGE, CatalogError), CODE(PLURALS_CATALOG_NOT_REGULAR, CatalogError),
      CODE(PLURALS_CATALOG_IO, CatalogError), CODE(PLURALS_CATALOG_NO_MEMORY, CatalogError),
      CODE(PLURALS_CATALOG_BAD_ARGUMENT, CatalogError), CODE(PLURALS_CATALOG_OVERLAPPING, CatalogError),
      CODE(PLURALS_RULE_NOT_PROVEN, RuleReason), CODE(PLURALS_RULE_TOO_MANY_COUNTS, RuleReason),
      CODE(PLURALS_RULE_TOO_MANY_FORMS, RuleReason), CODE(PLURALS_RULE_BEYOND_NPLURALS, RuleReason),
      CODE(PLURALS_RULE_NOT_ONE_RANGE, RuleReason), CODE(PLURALS_RULE_NOT_SEARCHED, RuleReason),
      CODE(PLURALS_HEADER_ABSENT, HeaderStatus), CODE(PLURALS_HEADER_FALLBACK, HeaderStatus),
      CODE(PLURALS_HEADER_TRAPS, HeaderStatus), CODE(PLURALS_HEADER_BEYOND, HeaderStatus),
  };
  return codes;
}

TEST(Errors, EveryCodeHasAValueOfItsOwnAndOneText) {
  std::map<int, std::string> seen;
  for (const Code& c : Codes()) {
    EXPECT_NE(c.value, 0) << c.name;
    // emplace leaves an existing entry alone, so on a duplicate the iterator points to the code
    // that had the value first and the message can name both.
    const auto [it, fresh] = seen.emplace(c.value, c.name);
    EXPECT_TRUE(fresh) << c.name << " has the value of " << it->second;
    const std::string text = PluralsErrorText(c.value);
    EXPECT_EQ(text, c.own_text(c.value)) << c.name;
    EXPECT_NE(text, "unknown code") << c.name;
  }
  // Success is 0 in every area.
  EXPECT_EQ(PLURALS_RULE_FOUND, 0);
  EXPECT_EQ(PLURALS_HEADER_READ, 0);
  EXPECT_EQ(PLURALS_CATALOG_OK, 0);
  EXPECT_STREQ(PluralsErrorText(0), "no error");
  // These must belong to no area. A new code that takes one of these values has to come off this
  // list.
  for (int unknown : {-11, -20, -24, -30, -47, 7, 10, 15, 1000, -1000})
    EXPECT_STREQ(PluralsErrorText(unknown), "unknown code") << unknown;
}

// The area's text functions keep their own words for 0 and for a code of
// another area.
TEST(Errors, TheAreasTextFunctionsStayAsTheyWere) {
  EXPECT_STREQ(PluralsGettextError(0), "no error");
  EXPECT_STREQ(PluralsGettextRuleReason(PLURALS_RULE_FOUND), "found");
  EXPECT_STREQ(PluralsHeaderStatus(PLURALS_HEADER_READ), "read");
  // This works only because the areas do not share values: a foreign code has to miss every case
  // and reach the fallback, whose wording differs from area to area.
  EXPECT_STREQ(PluralsGettextError(PLURALS_CATALOG_IO), "unknown error");
  EXPECT_STREQ(PluralsGettextRuleReason(PLURALS_HEADER_ABSENT), "unknown reason");
  EXPECT_STREQ(PluralsHeaderStatus(PLURALS_RULE_NOT_PROVEN), "unknown status");
}

}  // namespace
