// Runs a built program as a user would, capturing what it prints.
#ifndef PLURALS_TESTS_RUN_PROGRAM_H
#define PLURALS_TESTS_RUN_PROGRAM_H

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

struct Outcome {
  int exit_code;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One argument for the shell, in single quotes.
inline std::string Quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// `command` is passed to the shell as it stands: quote its arguments.
inline Outcome RunProgram(const std::string& command) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string base = std::string(TEMP_DIR) + "/" + test->test_suite_name() + "." + test->name();
  const std::string cmd = command + " >'" + base + ".out' 2>'" + base + ".err' </dev/null";
  const int status = std::system(cmd.c_str());
  Outcome run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(base + ".out");
  run.err = Slurp(base + ".err");
  return run;
}

#endif  // PLURALS_TESTS_RUN_PROGRAM_H
