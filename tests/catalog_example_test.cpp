// The catalog example (examples/catalog) against catalogs compiled here
// with msgfmt (Polish, Arabic, Japanese with its one form): each run's
// terminal transcript is the one docs/catalog-guide.md shows, word for word.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The test builds three catalogs with msgfmt, runs the example once per environment through this
// helper, and searches the guide for each command line with its output. Only standard output is
// captured and the exit status is dropped, so a command that cannot start shows up as an empty
// string.
std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t k;
  while ((k = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, k);
  pclose(p);
  return out;
}

TEST(CatalogExample, TranscriptsAsDocumented) {
  const std::string locale = std::string(TEMP_DIR) + "/hello-locale";
  for (const char* lang : {"pl", "ar", "ja"}) {
    const std::string dir = locale + "/" + lang + "/LC_MESSAGES";
    std::filesystem::create_directories(dir);
    const std::string cmd = std::string("msgfmt -o ") + dir + "/hello.mo " + PLURALS_EXAMPLE_DIR + "/po/" + lang + ".po";
    // Without msgfmt the test is skipped, but where CI is set it fails, so that a skip cannot go
    // unnoticed there.
    if (std::system((cmd + " 2>/dev/null").c_str()) != 0) {
      if (std::getenv("CI")) FAIL() << "msgfmt is missing";
      GTEST_SKIP() << "msgfmt is missing";
    }
  }
  std::ifstream in(PLURALS_DOC);
  std::stringstream doc;
  doc << in.rdbuf();
  // No catalog is built for German, so that run shows the example without one.
  const char* environments[] = {"LANG=pl_PL.UTF-8", "LANG=ar_EG.UTF-8", "LC_ALL=C.UTF-8 LANGUAGE=ja:pl",
                                "LANG=de_DE.UTF-8", "LC_ALL=C LANGUAGE=pl"};
  for (const char* env : environments) {
    const std::string output =
        Capture(std::string("env -i ") + env + " " + PLURALS_EXAMPLE + " " + locale);
    // With no output, the command line alone could still be found in the guide and pass.
    ASSERT_FALSE(output.empty()) << env;
    // The guide shows short names in place of this build's paths.
    const std::string transcript = std::string("$ env -i ") + env + " ./hello locale\n" + output;
    EXPECT_NE(doc.str().find(transcript), std::string::npos) << PLURALS_DOC << " lacks:\n" << transcript;
  }
}

}  // namespace
