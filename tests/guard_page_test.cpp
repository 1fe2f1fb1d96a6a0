// Every reader of NUL-terminated text, given each prefix of real inputs
// placed right before an inaccessible page: one byte read past the NUL
// faults, so these tests fail in any build, not only under a sanitizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <plurals/plurals.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>
#include <plurals/plurals_languages.h>

#include "guarded_text.h"
#include "plurals_test.h"
#include "test_data.h"
#include "internal/header_text.h"

namespace {

// Reads each entry of `dir` as raw bytes. The order is whatever the file system gives, and a
// missing directory throws, which fails the test.
std::vector<std::string> CorpusFiles(const std::string& dir) {
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    std::string text = out.str();
    text = text.substr(0, text.find('\0'));  // what a C caller would pass
    // Keeps the text and its NUL within one page of 4096 bytes, as WithNul throws on anything
    // longer. It also bounds the work, since every prefix is copied and read.
    texts.push_back(text.substr(0, 4000));
  }
  return texts;
}

// Calls `read` on every prefix of every text, each ending at the guard.
template <typename Read>
int EveryPrefix(const std::vector<std::string>& texts, Read&& read) {
  // One area serves all calls, and each call overwrites it, so `read` must not keep the pointer.
  GuardedText guarded;
  int calls = 0;
  for (const std::string& text : texts) {
    // Runs from the empty prefix to the whole text: a text of n bytes gives n + 1 calls.
    for (std::size_t length = 0; length <= text.size(); ++length) {
      read(guarded.WithNul(text.substr(0, length)));
      ++calls;
    }
  }
  // Callers compare this count with a minimum, so a test that found almost no input fails instead
  // of passing.
  return calls;
}

// Checks the guard itself, without which the other tests would prove nothing.
TEST(GuardPage, CatchesAReadOnePastTheNul) {
  GuardedText guarded;
  const char* text = guarded.WithNul("1; 2 4 10 t");
  Plurals rule;
  EXPECT_EQ(PluralsReadCfg(&rule, text), 3);
  // The text has 11 characters, so its NUL is text[11] and text[12] is the first byte of the guard
  // page. The read happens in a child process, and volatile keeps the compiler from dropping it.
  EXPECT_DEATH(
      {
        volatile char past = text[12];
        (void)past;
      },
      "");
}

TEST(GuardPage, RuleTexts) {
  std::vector<std::string> texts(cfgs, cfgs + kReferenceRules);
  for (const PluralsLanguage* language : AllLanguages())
    if (language->cfg) texts.push_back(language->cfg);
  for (const std::string& text : CorpusFiles(PLURALS_FUZZ_CORPUS "/reader")) texts.push_back(text);
  texts.push_back(" z = 1 23 sdf ; 1 2 10 ; ^% 12 ad ; 10 20 0 2");
  // Numbers out of range: -2147483649 is one below the smallest 32-bit int.
  texts.push_back("-2147483649 99999999999 0x10 t;");
  const int calls = EveryPrefix(texts, [](const char* text) {
    Plurals rule;
    PluralsReadCfg(&rule, text);
  });
  EXPECT_GT(calls, 1000);
}

TEST(GuardPage, GettextHeaders) {
  std::set<std::string> distinct;  // each header once: reading proves it, which takes time
  for (const auto& row : TsvRows(std::string(PLURALS_DATA) + "/catalog-plural-forms.tsv", 3))
    if (!row[2].empty()) distinct.insert(plurals_internal::Text(row[1], row[2]));
  for (const PluralsLanguage* language : AllLanguages()) distinct.insert(language->plural);
  std::vector<std::string> texts(distinct.begin(), distinct.end());
  for (const std::string& text : CorpusFiles(PLURALS_FUZZ_CORPUS "/gettext")) texts.push_back(text);
  texts.push_back("plural=n%10==1 ? 0 : 1; nplurals=2");
  // 18446744073709551616 is 2 to the 64th, one more than a 64-bit count can hold.
  texts.push_back("nplurals=2; plural=18446744073709551616 > n;");
  const int calls = EveryPrefix(texts, [](const char* text) {
    PluralsGettext g;
    std::size_t at = 0;
    PluralsReadGettext(&g, text, &at);
  });
  EXPECT_GT(calls, 5000);
}

// A header entry is read within its length: placed with no NUL at all
// before the guard, every prefix of real headers reads without a fault.
TEST(GuardPage, CatalogHeadersWithoutNul) {
  std::vector<std::string> texts;
  for (const auto& row : TsvRows(std::string(PLURALS_DATA) + "/catalog-plural-forms.tsv", 3))
    if (!row[2].empty())
      texts.push_back("Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=" + row[1] +
                      "; plural=" + row[2] + ";\nLanguage: " + row[0] + "\n");
  // Ends in the blank where the number should start, so skipping blanks must also stop at the
  // length.
  texts.push_back("Plural-Forms: nplurals=\t");
  texts.push_back("plural=n%10==1 ? 0 : 1\r\nnplurals=2");
  std::set<std::string> distinct(texts.begin(), texts.end());
  GuardedText guarded;
  int calls = 0;
  for (const std::string& text : distinct) {
    // Takes each length up to 40, then 47, 54 and so on, which keeps long headers affordable.
    for (std::size_t length = 0; length <= text.size(); length += (length < 40 ? 1 : 7)) {
      // At length 0 this points at the guard page itself, so reading even one byte faults.
      const char* at = guarded.WithoutNul(text.substr(0, length));
      PluralsGettext g;
      PluralsHeader info;
      PluralsReadHeader(&g, at, length, &info);
      std::size_t value_length = 0;
      PluralsHeaderField(at, length, "Plural-Forms", &value_length);
      PluralsHeaderField(at, length, "Language", &value_length);
      ++calls;
    }
  }
  EXPECT_GT(calls, 1000);
}

TEST(GuardPage, LocaleNames) {
  std::vector<std::string> texts = {"pl_PL.UTF-8", "sr_RS@latin", "zh-Hant-TW", "pt-BR", "pt-x-br",
                                    "en-u-ca-gregory", "C.UTF-8", "POSIX", "ar_EG.ISO-8859-6@euro",
                                    "de-DE-1996", "und"};
  for (const std::string& text : CorpusFiles(PLURALS_FUZZ_CORPUS "/locale")) texts.push_back(text);
  // The results are ignored: the names are cut at arbitrary places, and only a fault counts as
  // failure.
  const int calls = EveryPrefix(texts, [](const char* name) {
    PluralsFindLanguage(name);
    PluralsFindAnyLanguage(name);
    PluralsFindCldr(name, PLURALS_CARDINAL);
    PluralsFindCldr(name, PLURALS_ORDINAL);
    PluralsGettext g;
    PluralsLanguageRule(name, &g);
    PluralsCldrRule(name, PLURALS_ORDINAL, &g);
  });
  EXPECT_GT(calls, 100);
}

}  // namespace
