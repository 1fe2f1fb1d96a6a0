// The language table and its lookup by locale name.
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <plurals/plurals.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_languages.h>

#include "gettext_info.h"

namespace {

TEST(Languages, TableIsSortedAndEveryRuleReadsAsDeclared) {
  int count = 0;
  const PluralsLanguage* table = PluralsListLanguages(&count);
  ASSERT_GT(count, 100);
  for (int i = 0; i < count; ++i) {
    const PluralsLanguage& lang = table[i];
    if (i > 0) {
      EXPECT_LT(std::strcmp(table[i - 1].code, lang.code), 0) << lang.code;
    }
    Plurals p;
    EXPECT_EQ(PluralsReadCfg(&p, lang.cfg), lang.nplurals) << lang.code << " \"" << lang.cfg << '"';
    // Every entry must be found under its own code.
    EXPECT_EQ(PluralsFindLanguage(lang.code), &lang) << lang.code;
  }
}

struct LookupCase {
  const char* locale;
  const char* code;  // nullptr: no entry
};

const LookupCase kLookupCases[] = {
    {"pl", "pl"},
    {"pl_PL", "pl"},
    {"pl_PL.UTF-8", "pl"},
    {"pl.cp1250", "pl"},
    {"PL", "pl"},
    {"Pl_pl.utf8", "pl"},
    {"pl-PL", "pl"},
    {"pt_BR", "pt_BR"},
    {"pt_BR.UTF-8", "pt_BR"},
    {"pt-br", "pt_BR"},
    {"PT-BR", "pt_BR"},
    {"pt_PT", "pt"},
    {"pt", "pt"},
    {"pa_PK", "pa_PK"},
    {"pa_IN", "pa"},
    {"ro_MD.UTF-8", "ro_MD"},
    {"ro_RO", "ro"},
    {"sr_RS@latin", "sr"},
    {"sr@latin", "sr"},
    {"sr-Latn-RS", "sr"},
    {"sr-Cyrl", "sr"},
    {"ca@valencia", "ca"},
    {"ca-ES-valencia", "ca"},
    {"de_DE.ISO-8859-1@euro", "de"},
    {"zh-Hant-TW", "zh"},
    {"zh_CN.GB18030", "zh"},
    {"zh_Hans", "zh"},
    {"es-419", "es"},
    {"en-US-u-ca-gregory", "en"},
    {"en-x-private", "en"},
    // A singleton ends the tag's subtags: what follows is an extension or
    // private use, never a region.
    {"pt-x-br", "pt"},
    {"pt-u-br", "pt"},
    {"pt-X-BR", "pt"},
    {"pa-x-pk", "pa"},
    {"ro-t-md", "ro"},
    {"ast_ES", "ast"},
    {"lv_LV", "lv"},
    {"sl_SI", "sl"},
    {nullptr, nullptr},
    {"", nullptr},
    {"C", nullptr},
    {"C.UTF-8", nullptr},
    {"POSIX", nullptr},
    {"posix", nullptr},
    {"ar_EG", nullptr},  // the rule text cannot express Arabic
    {"he_IL", nullptr},
    {"cy", nullptr},
    {"xx_YY", nullptr},
    {"p", nullptr},
    {"_PL", nullptr},
    {"1234", nullptr},
    {"abcdefghijk", nullptr},
    {"pl_PL.UTF-8@" "averyveryveryveryveryverylongmodifiername", "pl"},
    // language_TERRITORY is still tried when a modifier finds nothing.
    {"pt_BR@euro", "pt_BR"},
    {"pt_BR.UTF-8@euro", "pt_BR"},
    {"ro-Cyrl-MD", "ro_MD"},
    {"pa_PK@arab", "pa_PK"},
    // A modifier far longer than any code: cut to the lookup's bound, never
    // copied past it (as a long LANG value could make it).
    {"pt_BR@" "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     "pt_BR"},
    {"sr_RS@" "latin_and_then_some_more_text_that_goes_on_and_on_for_well_over_sixty_bytes_in_all_of_it", "sr"},
};

TEST(Languages, FindsLocaleNames) {
  for (const LookupCase& c : kLookupCases) {
    const PluralsLanguage* got = PluralsFindLanguage(c.locale);
    const std::string name = c.locale ? c.locale : "(null)";
    if (!c.code) {
      EXPECT_EQ(got, nullptr) << name << " found " << got->code;
    } else {
      ASSERT_NE(got, nullptr) << name;
      EXPECT_STREQ(got->code, c.code) << name;
    }
  }
}

// A failed lookup leaves the caller's record as it was, byte for byte (the
// failure conventions of plurals_gettext.h), and a found one fills it whole.
TEST(Languages, AFailedLookupLeavesTheRecordUntouched) {
  const char* const missing[] = {"xx_YY", "", "C", "POSIX", "C.UTF-8", "zz"};
  for (const char* locale : missing) {
    PluralsGettext g, before;
    std::memset(&g, 0xA5, sizeof g);
    before = g;
    EXPECT_EQ(PluralsLanguageRule(locale, &g), 0) << locale;
    EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0) << locale;
    EXPECT_EQ(PluralsCldrRule(locale, PLURALS_CARDINAL, &g), 0) << locale;
    EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0) << locale;
  }
  Plurals wide{};
  wide.count = 4;
  PluralsGettext g, before;
  std::memset(&g, 0x5A, sizeof g);
  before = g;
  EXPECT_EQ(PluralsGettextFromRule(&g, &wide), 0);
  EXPECT_EQ(std::memcmp(&g, &before, sizeof g), 0);
  std::memset(&g, 0x5A, sizeof g);
  ASSERT_EQ(PluralsLanguageRule("pl_PL", &g), 3);
  // What the proof found is all written, none of it the bytes before.
  PluralsGettext clean{};
  ASSERT_EQ(PluralsLanguageRule("pl_PL", &clean), 3);
  const PluralsGettextInfo got = GettextInfo(g), want = GettextInfo(clean);
  EXPECT_EQ(got.covered, want.covered);
  EXPECT_EQ(got.table_breaks_at, want.table_breaks_at);
  EXPECT_EQ(got.rule_reason, want.rule_reason);
  EXPECT_EQ(got.reason_form, want.reason_form);
  EXPECT_EQ(got.reason_count, want.reason_count);
  EXPECT_EQ(PluralsGettextForm(&g, 22), 1);
}

TEST(Languages, NeverReadsPastTheName) {
  // Every prefix of a long name, each in a buffer of exactly its size, so
  // that AddressSanitizer sees any read past the NUL.
  const std::string full = "sr_RS.UTF-8@latin";
  for (size_t len = 0; len <= full.size(); ++len) {
    std::unique_ptr<char[]> name(new char[len + 1]);
    std::memcpy(name.get(), full.data(), len);
    name[len] = '\0';
    const PluralsLanguage* got = PluralsFindLanguage(name.get());
    if (len >= 2) {
      ASSERT_NE(got, nullptr) << name.get();
      EXPECT_STREQ(got->code, "sr") << name.get();
    }
  }
}

}  // namespace

namespace {

// docs/languages.md's table lists each rule of the code once, with its
// number of forms and exactly the languages that use it.
TEST(Languages, DocTableMatchesTheCode) {
  std::ifstream in(PLURALS_LANGUAGES_DOC);
  ASSERT_TRUE(in) << PLURALS_LANGUAGES_DOC;
  std::map<std::string, std::pair<int, std::set<std::string>>> readme;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "<!-- languages:begin -->") inside = true;
    if (line == "<!-- languages:end -->") inside = false;
    if (!inside || line.rfind("| `\"", 0) != 0) continue;
    // | `"CFG"` | N | a, b, c |
    const size_t cfg_end = line.find("\"` |");
    ASSERT_NE(cfg_end, std::string::npos) << line;
    const std::string cfg = line.substr(4, cfg_end - 4);
    std::stringstream rest(line.substr(cfg_end + 4));
    int forms = 0;
    std::string bar, codes;
    rest >> forms >> bar;
    std::getline(rest, codes);
    std::set<std::string> set;
    std::stringstream list(codes.substr(0, codes.rfind('|')));
    for (std::string code; std::getline(list, code, ',');) {
      code.erase(0, code.find_first_not_of(' '));
      code.erase(code.find_last_not_of(' ') + 1);
      set.insert(code);
    }
    EXPECT_TRUE(readme.emplace(cfg, std::make_pair(forms, set)).second) << "twice: " << cfg;
  }

  std::map<std::string, std::pair<int, std::set<std::string>>> code;
  int count = 0;
  const PluralsLanguage* table = PluralsListLanguages(&count);
  for (int i = 0; i < count; ++i) {
    auto& row = code[table[i].cfg];
    row.first = table[i].nplurals;
    row.second.insert(table[i].code);
  }
  ASSERT_EQ(readme.size(), code.size());
  for (const auto& [cfg, row] : code) {
    ASSERT_TRUE(readme.count(cfg)) << "docs/languages.md lacks the rule \"" << cfg << '"';
    EXPECT_EQ(readme[cfg].first, row.first) << cfg;
    EXPECT_EQ(readme[cfg].second, row.second) << cfg;
  }
}

}  // namespace
