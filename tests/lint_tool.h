// What the lint tests share: the tool, the fixtures, a temporary folder
// a test suite owns, and the findings of the tool's output.
#ifndef PLURALS_TESTS_LINT_TOOL_H
#define PLURALS_TESTS_LINT_TOOL_H

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"

namespace lint_tool {

inline const std::string kTool = Quoted(PLURALS_LINT);
inline const std::string kFixtures = std::string(PLURALS_TEST_DATA) + "/lint";

// "NAME@LINE" of each finding line of the tool's output (warnings and
// notes, these as "note:NAME@LINE"), in order; "NAME" alone without lines.
inline std::vector<std::string> Findings(const std::string& out, bool lines) {
  std::vector<std::string> found;
  std::stringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::size_t mark = line.find(": warning: "), size = 11;
    if (mark == std::string::npos) mark = line.find(": note: "), size = 8;
    if (mark == std::string::npos) continue;
    const std::size_t colon = line.rfind(':', mark - 1);
    const std::string at = line.substr(colon + 1, mark - colon - 1);
    const std::string rest = line.substr(mark + size);
    // With lines, a note is told from a warning: "note:NAME@LINE".
    found.push_back((lines && size == 8 ? "note:" : "") + rest.substr(0, rest.find(':')) + (lines ? "@" + at : ""));
  }
  return found;
}

inline std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class LintTool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string dir_template = std::string(TEMP_DIR) + "/plurals-lint-XXXXXX";
    ASSERT_NE(mkdtemp(&dir_template[0]), nullptr);
    dir_ = dir_template;
  }
  static void TearDownTestSuite() {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  static inline std::string dir_;
};

}  // namespace lint_tool

#endif  // PLURALS_TESTS_LINT_TOOL_H
