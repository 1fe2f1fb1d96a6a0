// The configuration reader: known results, agreement with std::sscanf on the
// two patterns the reader follows, and independence from the C locale.
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <plurals/plurals.h>

#include "internal/scan.h"
#include "counts.h"
#include "oracles/sscanf_reader.h"

namespace {

constexpr int32_t kMax = INT32_MAX;
constexpr int32_t kMin = INT32_MIN;

std::string Describe(const Plurals& p) {
  std::string s = "count " + std::to_string(p.count) + ", zero_form " + std::to_string(p.zero_form);
  for (const PluralsForm& f : p.form)
    s += ", {" + std::to_string(f.start) + ", " + std::to_string(f.finish) + ", " +
         std::to_string(f.modulo) + ", " + std::to_string(f.skip_teens) + "}";
  return s;
}

bool Same(const Plurals& a, const Plurals& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct ReadCase {
  const char* text;
  int forms;
  Plurals want;
};

const ReadCase kReadCases[] = {
    {"", 1, Record(0, -1, {})},
    {"xyz", 1, Record(0, -1, {})},
    {";", 1, Record(0, -1, {})},
    {";xyz", 1, Record(0, -1, {})},
    {"!1 a;xyz", 1, Record(0, -1, {})},
    {"1 2;", 2, Record(1, -1, {{1, 2, 0, 0}})},
    {"1 2 0  sdf;", 2, Record(1, -1, {{1, 2, 0, 's'}})},
    {"1", 2, Record(1, -1, {{1, 1, 0, 0}})},
    {"z=1", 1, Record(0, 1, {})},
    {"z=1;", 1, Record(0, 1, {})},
    {" z = 1 23 sdf ; 1 2 10 ; ^% 12 ad ; 10 20 0 2", 3,
     Record(2, 1, {{1, 2, 10, 0}, {10, 20, 0, '2'}})},
    {"z = -3 ; 1", 2, Record(1, -3, {{1, 1, 0, 0}})},
    {"1;2;3;4", 4, Record(3, -1, {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}})},
    {"1 2 3 t; 4; 5; 6", 4, Record(3, -1, {{1, 2, 3, 't'}, {4, 4, 0, 0}, {5, 5, 0, 0}})},
    {"1;   ", 2, Record(1, -1, {{1, 1, 0, 0}})},
    {"1;;2", 3, Record(2, -1, {{1, 1, 0, 0}, {2, 2, 0, 0}})},
    {"1-5", 2, Record(1, -1, {{1, -5, 0, 0}})},
    {"1+5", 2, Record(1, -1, {{1, 5, 0, 0}})},
    {"1t", 2, Record(1, -1, {{1, 1, 0, 0}})},
    {"010", 2, Record(1, -1, {{10, 10, 0, 0}})},
    {"0x10", 2, Record(1, -1, {{0, 0, 0, 0}})},
    {"+ 1", 1, Record(0, -1, {})},
    {"1 - 2", 2, Record(1, -1, {{1, 1, 0, 0}})},
    {"Z=1; 2", 2, Record(1, -1, {{2, 2, 0, 0}})},
    {"z=a; 5", 2, Record(1, -1, {{5, 5, 0, 0}})},
    {"1; 2 4 10 t", 3, Record(2, -1, {{1, 1, 0, 0}, {2, 4, 10, 't'}})},
    {"1 2 3;t", 2, Record(1, -1, {{1, 2, 3, 0}})},
    {"1 2 3 \xff", 2, Record(1, -1, {{1, 2, 3, 255}})},
    {" \t\n1\v2\f3\rt", 2, Record(1, -1, {{1, 2, 3, 't'}})},
    {"1\xa0" "2", 2, Record(1, -1, {{1, 1, 0, 0}})},  // 0xA0 is no whitespace
    {"2147483647 -2147483648", 2, Record(1, -1, {{kMax, kMin, 0, 0}})},
    // Out of range: clamped to the nearest bound; still one conversion each.
    {"99999999999 -99999999999 2147483648", 2, Record(1, -1, {{kMax, kMin, kMax, 0}})},
    {"z=-9999999999999999999999; 1", 2, Record(1, kMin, {{1, 1, 0, 0}})},
    // Text after the NUL is never read.
    {"z=1\0;5", 1, Record(0, 1, {})},
    {"1 2 3\0t", 2, Record(1, -1, {{1, 2, 3, 0}})},
    {"1;\0" "2", 2, Record(1, -1, {{1, 1, 0, 0}})},
};

TEST(Reader, KnownTexts) {
  for (const ReadCase& c : kReadCases) {
    Plurals got;
    std::memset(&got, 0x5a, sizeof got);  // every field must be overwritten
    EXPECT_EQ(PluralsReadCfg(&got, c.text), c.forms) << "text: \"" << c.text << '"';
    EXPECT_TRUE(Same(got, c.want)) << "text: \"" << c.text << "\"\n  got  " << Describe(got)
                                   << "\n  want " << Describe(c.want);
  }
}

// A segment's numbers that were not read all point where the first missing
// one should have stood, with value 0: the explain tool reports from there.
TEST(Reader, MissingNumbersMarkWhereTheFirstShouldStand) {
  struct Case {
    const char* text;
    int converted;
    std::size_t missing_at;
  };
  const Case cases[] = {{"", 0, 0}, {"  ;", 0, 2}, {"5", 1, 1}, {"5 6 ", 2, 4}, {"5 x 7", 1, 2}};
  for (const Case& c : cases) {
    plurals_internal::Reading r;
    plurals_internal::Scan(c.text, r);
    ASSERT_GE(r.segments, 1) << c.text;
    const plurals_internal::Segment& seg = r.segment[0];
    EXPECT_EQ(seg.converted, c.converted) << c.text;
    for (int k = c.converted; k < 3; ++k) {
      EXPECT_EQ(seg.numbers[k].begin, c.missing_at) << '"' << c.text << "\" number " << k;
      EXPECT_EQ(seg.numbers[k].end, c.missing_at) << '"' << c.text << "\" number " << k;
      EXPECT_EQ(seg.numbers[k].value, 0) << '"' << c.text << "\" number " << k;
      EXPECT_FALSE(seg.numbers[k].clamped) << '"' << c.text << "\" number " << k;
    }
  }
}

// Reads with the engine and with sscanf; reports the first difference. A
// number outside int32_t is undefined for sscanf: there only the shape of
// what was read must agree.
void ExpectSameAsSscanf(const std::string& text) {
  Plurals ours, theirs;
  const int a = PluralsReadCfg(&ours, text.c_str());
  const int b = SscanfReadCfg(&theirs, text.c_str());
  ASSERT_EQ(a, b) << "text: \"" << text << '"';
  if (HasHugeNumber(text.c_str())) {
    ASSERT_EQ(ours.count, theirs.count) << "text: \"" << text << '"';
    return;
  }
  ASSERT_TRUE(Same(ours, theirs)) << "text: \"" << text << "\"\n  ours   " << Describe(ours)
                                  << "\n  sscanf " << Describe(theirs);
}

TEST(Reader, AgreesWithSscanfOnKnownTexts) {
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  for (const ReadCase& c : kReadCases) {
    ExpectSameAsSscanf(c.text);
  }
}

// Texts built from the format's own tokens and a little noise, so that most
// of them are near misses of real rules. Numbers stay within int32_t.
std::string GenerateText(std::mt19937& rng) {
  static const char* const kTokens[] = {
      " ", "  ", "\t", "\n", "\v", "\f", "\r", ";", ";", ";", "z", "=", "z=", " z = ",
      "t", "t", "x", "0x", "+", "-", "+-", "--", "%", "^", "a", "\xa0", "\xff", "\x80",
      "0", "00", "1", "2", "4", "9", "10", "19", "100", "-1", "+7", "2147483647",
      "-2147483648", "007", "1 1 10 t", "2 4 10 t", "; 0 0"};
  std::uniform_int_distribution<int> length(0, 14);
  std::uniform_int_distribution<size_t> token(0, sizeof kTokens / sizeof kTokens[0] - 1);
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string s;
  for (int i = length(rng); i > 0; --i) {
    if (percent(rng) < 8)
      s += static_cast<char>(byte(rng));
    else
      s += kTokens[token(rng)];
  }
  return s;
}

TEST(Reader, AgreesWithSscanfOnGeneratedTexts) {
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  std::mt19937 rng(20261222);
  for (int i = 0; i < 200000; ++i) {
    ExpectSameAsSscanf(GenerateText(rng));
    if (HasFatalFailure()) return;
  }
}

// Clamping, held to sscanf: texts whose numbers lie beyond int32_t read
// exactly as sscanf reads the same texts with each such number replaced by
// the bound it clamps to. The two spellings share their first byte, so a
// number that lands where the flag stands sets the same flag.
TEST(Reader, ClampsLikeTheBoundWrittenOut) {
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  struct Token {
    const char* as_written;
    const char* clamped;
  };
  static const Token kTokens[] = {
      {"29999999999", "2147483647"}, {"-29999999999", "-2147483648"}, {"+29999999999", "+2147483647"},
      {"2147483648", "2147483647"},   {"-2147483649", "-2147483648"},  {"200000000000000000000000", "2147483647"},
      {"-0000000000000000000029999999999", "-2147483648"},
      {"1", "1"}, {"-5", "-5"}, {"10", "10"}, {"100", "100"}, {"t", "t"}, {";", ";"}, {";", ";"},
      {"z=", "z="}, {"x", "x"}, {"-", "-"}};
  std::mt19937 rng(31337);
  std::uniform_int_distribution<size_t> token(0, sizeof kTokens / sizeof kTokens[0] - 1);
  std::uniform_int_distribution<int> length(1, 12);
  int huge = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string text, bound;
    for (int k = length(rng); k > 0; --k) {
      const Token& t = kTokens[token(rng)];
      text += std::string(t.as_written) + " ";
      bound += std::string(t.clamped) + " ";
    }
    ASSERT_FALSE(HasHugeNumber(bound.c_str())) << bound;
    huge += HasHugeNumber(text.c_str());
    Plurals ours, theirs;
    const int a = PluralsReadCfg(&ours, text.c_str());
    const int b = SscanfReadCfg(&theirs, bound.c_str());
    ASSERT_EQ(a, b) << "text: \"" << text << '"';
    ASSERT_TRUE(Same(ours, theirs)) << "text: \"" << text << "\"\n  ours   " << Describe(ours)
                                    << "\n  sscanf " << Describe(theirs) << " on \"" << bound << '"';
  }
  EXPECT_GT(huge, 10000);  // most texts hold a number to clamp
}

// A single-byte locale in which 0xA0 is whitespace, as the Latin-1 locales
// of some systems have it, built with localedef in a temporary directory.
class ReaderInLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // localedef needs the locale sources and charmaps (Debian's locales).
    const char* missing = nullptr;
    if (std::system("command -v localedef >/dev/null 2>&1") != 0)
      missing = "localedef is not installed";
    else if (access("/usr/share/i18n/locales/POSIX", R_OK) != 0 ||
             (access("/usr/share/i18n/charmaps/ISO-8859-1.gz", R_OK) != 0 &&
              access("/usr/share/i18n/charmaps/ISO-8859-1", R_OK) != 0))
      missing = "the locale sources or the ISO-8859-1 charmap are missing (Debian's locales package)";
    if (missing) {
      // CI must run this test; elsewhere it may be skipped, visibly.
      if (std::getenv("CI")) FAIL() << missing;
      GTEST_SKIP() << missing << "; the locale test cannot run";
    }
    std::string dir_template = std::string(TEMP_DIR) + "/plurals-locale-XXXXXX";
    ASSERT_NE(mkdtemp(&dir_template[0]), nullptr);
    dir_ = dir_template;
    const std::string source = dir_ + "/nbsp.def";
    FILE* f = std::fopen(source.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("LC_CTYPE\ncopy \"POSIX\"\nspace <U00A0>\nEND LC_CTYPE\n", f);
    std::fclose(f);
    // localedef exits 1 for warnings about the categories left out.
    const std::string cmd = "localedef -c -f ISO-8859-1 -i '" + source + "' '" + dir_ +
                            "/xx_XX.ISO-8859-1' >/dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(rc == 0 || (WIFEXITED(rc) && WEXITSTATUS(rc) == 1)) << cmd;
    ASSERT_EQ(setenv("LOCPATH", dir_.c_str(), 1), 0);
    ASSERT_NE(std::setlocale(LC_CTYPE, "xx_XX.ISO-8859-1"), nullptr);
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string dir_;
};

TEST_F(ReaderInLocale, WhitespaceStaysTheSixBytes) {
  // The locale does change what sscanf skips, so this test can fail.
  int a = 0, b = 0;
  ASSERT_EQ(std::sscanf("1\xa0" "2", " %d %d", &a, &b), 2);

  const ReadCase cases[] = {
      {"1\xa0" "2", 2, Record(1, -1, {{1, 1, 0, 0}})},
      {"\xa0" "1", 1, Record(0, -1, {})},
      {"1 2 3\xa0t", 2, Record(1, -1, {{1, 2, 3, 0xa0}})},
      {"1; 2\xa0" "4 10 t", 3, Record(2, -1, {{1, 1, 0, 0}, {2, 2, 0, 0}})},
      {"z\xa0=1; 1", 2, Record(1, -1, {{1, 1, 0, 0}})},
      {"1 1 10 t; 2 4 10 t", 3, Record(2, -1, {{1, 1, 10, 't'}, {2, 4, 10, 't'}})},
  };
  for (const ReadCase& c : cases) {
    Plurals got;
    EXPECT_EQ(PluralsReadCfg(&got, c.text), c.forms) << "text: \"" << c.text << '"';
    EXPECT_TRUE(Same(got, c.want)) << "text: \"" << c.text << "\"\n  got  " << Describe(got)
                                   << "\n  want " << Describe(c.want);
  }
}

}  // namespace
