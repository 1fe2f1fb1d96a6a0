// The CLDR history: each locale's changes in meaning since CLDR 36, as the
// library serves them (PluralsCldrHistory, PluralsFindCldrVersion), against
// what CLDR's release notes and data say changed. That the history misses
// no change and takes no respelling for one, cldr_data_test holds against
// an independent evaluation of every version's JSON.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>

namespace {

TEST(CldrHistory, NamesTheVersionsThatChangedEachLocale) {
  const struct {
    const char* locale;
    int type;
    int until;             // the version that changed it (the newest change)
    int changes;
    int forms_before;      // 0: the locale had no rule before
    const char* categories_before;
  } rows[] = {
      {"he", PLURALS_CARDINAL, 42, 1, 4, "one two many other"},  // Hebrew's four forms of CLDR 41 and before
      {"iw", PLURALS_CARDINAL, 42, 1, 4, "one two many other"},  // the old code, as he
      {"vi", PLURALS_CARDINAL, 49, 1, 1, "other"},               // Vietnamese's one form before 49
      {"scn", PLURALS_CARDINAL, 46, 1, 2, "one other"},          // Sicilian gains many
      {"scn", PLURALS_ORDINAL, 48, 1, 2, "many other"},
      {"fr", PLURALS_CARDINAL, 38, 1, 2, "one other"},
      {"es", PLURALS_CARDINAL, 40, 1, 2, "one other"},
      {"it", PLURALS_CARDINAL, 40, 1, 2, "one other"},
      {"pt", PLURALS_CARDINAL, 40, 1, 2, "one other"},
      {"ca", PLURALS_CARDINAL, 42, 1, 2, "one other"},
      {"gl", PLURALS_CARDINAL, 49, 1, 2, "one other"},
      {"is", PLURALS_CARDINAL, 42, 1, 2, "one other"},
      {"ro", PLURALS_CARDINAL, 42, 1, 3, "one few other"},
      {"mo", PLURALS_CARDINAL, 42, 1, 3, "one few other"},
      {"mt", PLURALS_CARDINAL, 42, 1, 4, "one few many other"},
      {"af", PLURALS_ORDINAL, 49, 1, 1, "other"},
      {"bg", PLURALS_ORDINAL, 49, 1, 1, "other"},
      {"es", PLURALS_ORDINAL, 49, 1, 1, "other"},
      {"tg", PLURALS_CARDINAL, 49, 1, 0, nullptr},
      {"blo", PLURALS_CARDINAL, 44, 1, 0, nullptr},
      {"sgs", PLURALS_ORDINAL, 48, 1, 0, nullptr},
  };
  for (const auto& r : rows) {
    const std::string where = std::string(r.locale) + (r.type ? " ordinal" : " cardinal");
    const PluralsCldr* e = PluralsFindCldr(r.locale, r.type);
    ASSERT_TRUE(e) << where;
    PluralsCldrChange changes[8];
    ASSERT_EQ(PluralsCldrHistory(e, changes, 8), r.changes) << where;
    EXPECT_EQ(changes[0].until, r.until) << where;
    EXPECT_EQ(changes[0].since, PluralsCldrOldestVersion()) << where;
    if (r.forms_before == 0) {
      EXPECT_EQ(changes[0].before, nullptr) << where;
      EXPECT_EQ(PluralsFindCldrVersion(r.locale, r.type, r.until - 1), nullptr) << where;
      continue;
    }
    const PluralsCldr* before = changes[0].before;
    ASSERT_TRUE(before) << where;
    EXPECT_STREQ(before->locale, e->locale) << where;
    EXPECT_EQ(before->nplurals, r.forms_before) << where;
    EXPECT_STREQ(before->categories, r.categories_before) << where;
    EXPECT_EQ(PluralsFindCldrVersion(r.locale, r.type, r.until - 1), before) << where;
    EXPECT_EQ(PluralsFindCldrVersion(r.locale, r.type, PluralsCldrOldestVersion()), before) << where;
    EXPECT_EQ(PluralsFindCldrVersion(r.locale, r.type, r.until), e) << where;
    // An earlier rule is an entry of its own, with no history and no ranges.
    EXPECT_EQ(PluralsCldrHistory(before, changes, 8), 0) << where;
    EXPECT_EQ(PluralsCldrRange(before, PLURALS_OTHER, PLURALS_OTHER), -1) << where;
    EXPECT_STRNE(PluralsCldrRuleText(before), PluralsCldrRuleText(e)) << where;
  }
}

TEST(CldrHistory, UnchangedLocalesHaveNone) {
  for (const char* locale : {"en", "de", "ru", "pl", "cs", "ar", "ja", "root"})
    for (int type : {PLURALS_CARDINAL, PLURALS_ORDINAL}) {
      const PluralsCldr* e = PluralsFindCldr(locale, type);
      ASSERT_TRUE(e) << locale;
      PluralsCldrChange c;
      EXPECT_EQ(PluralsCldrHistory(e, &c, 1), 0) << locale << " " << type;
      for (int v = PluralsCldrOldestVersion(); v <= 49; ++v) EXPECT_EQ(PluralsFindCldrVersion(locale, type, v), e);
    }
  EXPECT_EQ(PluralsFindCldrVersion("en", PLURALS_CARDINAL, PluralsCldrOldestVersion() - 1), nullptr);
  EXPECT_EQ(PluralsFindCldrVersion("en", PLURALS_CARDINAL, 50), nullptr);
  EXPECT_EQ(PluralsFindCldrVersion("xx", PLURALS_CARDINAL, 45), nullptr);
  PluralsCldrChange c;
  EXPECT_EQ(PluralsCldrHistory(nullptr, &c, 1), 0);
  EXPECT_EQ(PluralsCldrRuleText(nullptr), nullptr);
  EXPECT_STREQ(PluralsCldrRuleText(PluralsFindCldr("en", PLURALS_CARDINAL)), "one: i = 1 and v = 0; other:");
}

// An earlier rule selects, samples and serves a gettext record as the
// current entries do: Hebrew's many of CLDR 41 at 20, 30, ...
TEST(CldrHistory, AnEarlierRuleSelectsAsItsVersionSaid) {
  const PluralsCldr* he41 = PluralsFindCldrVersion("he", PLURALS_CARDINAL, 41);
  const PluralsCldr* he49 = PluralsFindCldr("he", PLURALS_CARDINAL);
  ASSERT_TRUE(he41 && he49);
  EXPECT_EQ(PluralsCldrSelectCount(he41, 20), PLURALS_MANY);
  EXPECT_EQ(PluralsCldrSelectCount(he49, 20), PLURALS_OTHER);
  EXPECT_EQ(PluralsCldrSelectText(he41, "30", 2, nullptr), PLURALS_MANY);
  EXPECT_EQ(PluralsCldrSelectText(he41, "2", 1, nullptr), PLURALS_TWO);
  EXPECT_EQ(PluralsCldrSelectText(he41, "1.5", 3, nullptr), PLURALS_OTHER);
  PluralsSamples s;
  ASSERT_GT(PluralsCldrSamples(he41, PLURALS_MANY, 4, &s), 0);
  EXPECT_EQ(s.counts[0], 20u);
  EXPECT_GT(s.decimal_count, 0);  // cardinal: decimals too (1.0c6 and the like)
  const PluralsCldr* vi48 = PluralsFindCldrVersion("vi", PLURALS_CARDINAL, 48);
  ASSERT_TRUE(vi48);
  EXPECT_EQ(vi48->nplurals, 1);
  EXPECT_EQ(PluralsCldrSelectCount(vi48, 1), PLURALS_OTHER);
  EXPECT_EQ(PluralsCldrSelectCount(PluralsFindCldr("vi", PLURALS_CARDINAL), 1), PLURALS_ONE);
  // The ordinal that es had before 49 was root's: other only, no decimal samples.
  const PluralsCldr* es48 = PluralsFindCldrVersion("es", PLURALS_ORDINAL, 48);
  ASSERT_TRUE(es48);
  ASSERT_GT(PluralsCldrSamples(es48, PLURALS_OTHER, 4, &s), 0);
  EXPECT_EQ(s.decimal_count, 0);
}

}  // namespace
