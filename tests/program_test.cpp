// The self-test program end to end: its exact output and exit status with
// the real engine, and what it reports when the engine is wrong.
#include <string>

#include <gtest/gtest.h>

#include "run_program.h"

namespace {

const char kPolishLines[] =
    " 0 plik'ow\n 1 plik\n 2 pliki\n 3 pliki\n 4 pliki\n 5 plik'ow\n 6 plik'ow\n"
    " 7 plik'ow\n 8 plik'ow\n 9 plik'ow\n10 plik'ow\n11 plik'ow\n12 plik'ow\n"
    "13 plik'ow\n14 plik'ow\n15 plik'ow\n16 plik'ow\n17 plik'ow\n18 plik'ow\n"
    "19 plik'ow\n20 plik'ow\n21 plik'ow\n22 pliki\n23 pliki\n24 pliki\n25 plik'ow\n"
    "26 plik'ow\n27 plik'ow\n28 plik'ow\n29 plik'ow\n30 plik'ow\n31 plik'ow\n";

TEST(Program, PrintsOnlyTheDemonstration) {
  const Outcome run = RunProgram(Quoted(PLURALS_TEST_PROGRAM));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, kPolishLines);
  EXPECT_EQ(run.err, "");
}

// Built against an engine that answers 0 for the Polish rule at n = 22:
// the comparison run reports it once, against the rule text only, carries
// on, and the program still completes.
TEST(Program, ReportsAWrongFormAndCarriesOn) {
  const Outcome run = RunProgram(Quoted(PLURALS_TEST_WRONG_FORM));
  EXPECT_EQ(run.exit_code, 0);
  std::string want = "Error: 22 for 1; 2 4 10 t: expected 1, got 0\n";
  std::string demo = kPolishLines;
  demo.replace(demo.find("22 pliki"), 8, "22 plik");
  EXPECT_EQ(run.out, want + demo);
  EXPECT_EQ(run.err, "");
}

// Built against an engine whose reader gives 2 forms for "xyz": the first
// reader check fails as an assertion naming itself, and the demonstration
// never runs.
TEST(Program, StopsAtAFailedReaderCheck) {
  const Outcome run = RunProgram(Quoted(PLURALS_TEST_WRONG_COUNT));
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("PluralsReadCfg(&plurals, \"xyz\") == 1"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("TestReadCfg"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("plurals_test.cpp"), std::string::npos) << run.err;
}

}  // namespace
