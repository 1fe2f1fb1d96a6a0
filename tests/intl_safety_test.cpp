// Where plurals' libintl is safe and glibc is not: a catalog that is
// damaged, truncated, a FIFO, a folder or over the runtime's bound
// translates nothing and never stops the program (glibc blocks on a FIFO
// and dies on a rule that divides by zero); the next language's catalog
// then serves. Through the test client linked with the library.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "mo_writer.h"
#include "run_program.h"

namespace {

const std::string kBase = std::string(TEMP_DIR) + "/intl-safety";

void Put(const std::string& lang, const std::string& bytes) {
  const std::string dir = kBase + "/" + lang + "/LC_MESSAGES";
  ASSERT_EQ(std::system(("rm -rf '" + kBase + "/" + lang + "' && mkdir -p '" + dir + "'").c_str()), 0);
  std::ofstream(dir + "/demo.mo", std::ios::binary) << bytes;
}

std::string Good(const std::string& prefix) {
  return WriteMo({{"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=n/(n-n);\n"},
                  {"Open", prefix + "Öppna"},
                  {std::string("%lu file\0%lu files", 17), prefix + std::string("%lu fil\0%lu filer", 17)}});
}

// The client in C.UTF-8 (always installed), LANGUAGE naming the catalogs.
Outcome RunClient(const std::string& language) {
  return RunProgram("env -i LANG=C.UTF-8 LANGUAGE=" + language + " timeout 10 " + Quoted(PLURALS_INTL_CLIENT_LINKED) +
                    " setlocale LC_ALL '' bind demo " + Quoted(kBase) +
                    " textdomain demo gettext Open ngettext '%lu file' '%lu files' 3");
}

TEST(IntlSafety, BadFilesTranslateNothingAndTheNextLanguageServes) {
  Put("sv", Good(""));
  const std::string good = Good("");
  std::string truncated = good.substr(0, good.size() / 2);
  std::string spoiled = good;
  spoiled[12] = '\x7f';  // the translations table far outside the file
  Put("t1", truncated);
  Put("t2", spoiled);
  Put("t3", "");
  Put("t4", std::string("\xde\x12\x04\x95", 4));
  // A FIFO: opening it for reading would wait for a writer.
  ASSERT_EQ(std::system(("rm -rf '" + kBase + "/f1' && mkdir -p '" + kBase + "/f1/LC_MESSAGES' && mkfifo '" + kBase +
                         "/f1/LC_MESSAGES/demo.mo'").c_str()), 0);
  // A folder where the file would be.
  ASSERT_EQ(std::system(("rm -rf '" + kBase + "/f2' && mkdir -p '" + kBase + "/f2/LC_MESSAGES/demo.mo'").c_str()), 0);
  // Over the runtime's bound (a sparse file: no disk used), a catalog's
  // header at its start.
  Put("f3", good);
  ASSERT_EQ(truncate((kBase + "/f3/LC_MESSAGES/demo.mo").c_str(), (1ll << 30) + 1), 0);
  const std::string expected = "setlocale = \"C.UTF-8\"\nbindtextdomain = \"" + kBase +
                               "\"\ntextdomain = \"demo\"\ngettext = \"Öppna\"\nngettext 3 = \"%lu fil\"\n";
  for (const char* bad : {"t1", "t2", "t3", "t4", "f1", "f2", "f3"}) {
    SCOPED_TRACE(bad);
    const Outcome alone = RunClient(bad);
    EXPECT_EQ(alone.exit_code, 0) << alone.err;
    EXPECT_NE(alone.out.find("gettext = \"Open\" =msgid"), std::string::npos) << alone.out;
    // Form 0 of the next language's catalog, whose rule divides by zero.
    const Outcome next = RunClient(std::string(bad) + ":sv");
    EXPECT_EQ(next.exit_code, 0) << next.err;
    EXPECT_EQ(next.out, expected);
  }
  unlink((kBase + "/f3/LC_MESSAGES/demo.mo").c_str());
}

}  // namespace
