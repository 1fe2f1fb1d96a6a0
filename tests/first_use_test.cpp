// The language and CLDR tables are built on the first call that needs
// them. Many threads making that first call at once must all get the same
// complete entries, which stay what every later call gets. Each test here
// runs in a process of its own (ctest runs every test alone), so that its
// calls are the process's first; the sanitizer builds (and ThreadSanitizer)
// see the race.
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_languages.h>

namespace {

struct LanguageRow {
  const char* locale;
  bool any;          // PluralsFindAnyLanguage, else PluralsFindLanguage
  const char* code;  // what the entry must say
  int nplurals;
  bool has_cfg;
};

const LanguageRow kLanguageRows[] = {
    {"pl_PL.UTF-8", false, "pl", 3, true}, {"pt-BR", false, "pt_BR", 2, true}, {"zu", false, "zu", 2, true},
    {"ab", false, "ab", 2, true},          {"ar_EG", true, "ar", 6, false},     {"tzm", true, "tzm", 2, false},
};

struct CldrRow {
  const char* locale;
  int type;
  const char* name;
  int nplurals;
  const char* categories;
  unsigned all;  // PluralsCldrCategories: fractions' categories too
};

const CldrRow kCldrRows[] = {
    {"cs_CZ", PLURALS_CARDINAL, "cs", 3, "one few other", 1u << 1 | 1u << 3 | 1u << 4 | 1u << 5},
    {"en_US", PLURALS_ORDINAL, "en", 4, "one two few other", 1u << 1 | 1u << 2 | 1u << 3 | 1u << 5},
    {"ar", PLURALS_CARDINAL, "ar", 6, "zero one two few many other", 0x3f},
    {"zu", PLURALS_ORDINAL, "zu", 1, "other", 1u << 5},
};

constexpr int kLanguageCount = sizeof kLanguageRows / sizeof kLanguageRows[0];
constexpr int kCldrCount = sizeof kCldrRows / sizeof kCldrRows[0];

// What one thread got.
struct Seen {
  const PluralsLanguage* languages[kLanguageCount];
  const PluralsCldr* cldr[kCldrCount];
  unsigned all[kCldrCount];  // through each entry's place in its table
  const PluralsLanguage* language_table;
  const PluralsLanguage* gettext_table;
  const PluralsCldr* cldr_tables[2];
  int range;  // Czech "1-3": the same
};

void Look(Seen& s, bool cldr_first) {
  auto languages = [&] {
    for (int k = 0; k < kLanguageCount; ++k)
      s.languages[k] = kLanguageRows[k].any ? PluralsFindAnyLanguage(kLanguageRows[k].locale)
                                            : PluralsFindLanguage(kLanguageRows[k].locale);
    int count = 0;
    s.language_table = PluralsListLanguages(&count);
    s.gettext_table = PluralsListGettextLanguages(&count);
  };
  auto cldr = [&] {
    for (int k = 0; k < kCldrCount; ++k) {
      s.cldr[k] = PluralsFindCldr(kCldrRows[k].locale, kCldrRows[k].type);
      s.all[k] = PluralsCldrCategories(s.cldr[k]);
    }
    int count = 0;
    s.cldr_tables[0] = PluralsListCldr(PLURALS_CARDINAL, &count);
    s.cldr_tables[1] = PluralsListCldr(PLURALS_ORDINAL, &count);
    s.range = PluralsCldrRange(s.cldr[0], PLURALS_ONE, PLURALS_FEW);
  };
  // Half the threads race on one table first, half on the other.
  if (cldr_first) {
    cldr();
    languages();
  } else {
    languages();
    cldr();
  }
}

TEST(FirstUse, ManyThreadsAtOnceGetTheSameCompleteEntries) {
  constexpr int kThreads = 16;
  std::vector<Seen> seen(kThreads);
  std::atomic<int> waiting{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // All start together, so that the first calls meet.
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      Look(seen[t], t % 2 == 1);
    });
  for (std::thread& t : threads) t.join();

  Seen after{};
  Look(after, false);
  for (int k = 0; k < kLanguageCount; ++k) {
    const LanguageRow& row = kLanguageRows[k];
    const PluralsLanguage* e = after.languages[k];
    ASSERT_NE(e, nullptr) << row.locale;
    EXPECT_STREQ(e->code, row.code) << row.locale;
    EXPECT_EQ(e->nplurals, row.nplurals) << row.locale;
    EXPECT_EQ(e->cfg != nullptr, row.has_cfg) << row.locale;
    ASSERT_NE(e->plural, nullptr) << row.locale;
  }
  for (int k = 0; k < kCldrCount; ++k) {
    const CldrRow& row = kCldrRows[k];
    const PluralsCldr* e = after.cldr[k];
    ASSERT_NE(e, nullptr) << row.locale;
    EXPECT_STREQ(e->locale, row.name) << row.locale;
    EXPECT_EQ(e->nplurals, row.nplurals) << row.locale;
    EXPECT_STREQ(e->categories, row.categories) << row.locale;
    EXPECT_EQ(after.all[k], row.all) << row.locale;
  }
  EXPECT_EQ(after.range, PLURALS_FEW);
  for (int t = 0; t < kThreads; ++t) {
    const Seen& s = seen[t];
    for (int k = 0; k < kLanguageCount; ++k)
      EXPECT_EQ(s.languages[k], after.languages[k]) << "thread " << t << ", " << kLanguageRows[k].locale;
    for (int k = 0; k < kCldrCount; ++k) {
      EXPECT_EQ(s.cldr[k], after.cldr[k]) << "thread " << t << ", " << kCldrRows[k].locale;
      EXPECT_EQ(s.all[k], kCldrRows[k].all) << "thread " << t << ", " << kCldrRows[k].locale;
    }
    EXPECT_EQ(s.language_table, after.language_table) << "thread " << t;
    EXPECT_EQ(s.gettext_table, after.gettext_table) << "thread " << t;
    EXPECT_EQ(s.cldr_tables[0], after.cldr_tables[0]) << "thread " << t;
    EXPECT_EQ(s.cldr_tables[1], after.cldr_tables[1]) << "thread " << t;
    EXPECT_EQ(s.range, PLURALS_FEW) << "thread " << t;
  }
}

}  // namespace
