// The README's index of functions against the public headers: every
// function a header declares is listed under that header, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using Index = std::map<std::string, std::set<std::string>>;  // header -> functions

// Reads the whole file in binary mode, so the bytes arrive unchanged. A file that cannot be opened
// gives an empty string and no error; for the README that surfaces as missing markers in
// ReadmeIndex.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The lines between the index markers: "`plurals/NAME.h`: ..." opens a
// header, "| `Function` | ..." lists one of its functions.
Index ReadmeIndex() {
  const std::string readme = Slurp(PLURALS_README);
  const auto begin = readme.find("<!-- index:begin -->");
  const auto end = readme.find("<!-- index:end -->");
  EXPECT_NE(begin, std::string::npos);
  EXPECT_NE(end, std::string::npos);
  Index index;
  // EXPECT_NE records a failure but lets the function go on, so this return is what keeps substr
  // from throwing on a begin of npos.
  if (begin == std::string::npos || end == std::string::npos) return index;
  std::istringstream lines(readme.substr(begin, end - begin));
  const std::regex header_line("^`plurals/([a-z_]+\\.h)`:.*");
  const std::regex function_line("^\\| `(Plurals[A-Za-z0-9]+)` \\|.*");
  std::string header;
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_match(line, m, header_line)) {
      header = m[1];
      // Creates the entry even when no function row follows, so an empty section still counts as
      // present in the test's lookup.
      index[header];
    } else if (std::regex_match(line, m, function_line)) {
      // A row ahead of the first header line fails here and is then filed under the empty name.
      EXPECT_FALSE(header.empty()) << line;
      index[header].insert(m[1]);
    }
  }
  return index;
}

// Every "PLURALS_API ... PluralsName(" in the installed headers.
Index HeaderDeclarations() {
  Index index;
  // [^;(]* may run over line breaks but not past a semicolon or parenthesis, so the captured name
  // is the one right before the parameter list: "PLURALS_API int PluralsF(" gives PluralsF.
  const std::regex declaration("PLURALS_API[^;(]*\\b(Plurals[A-Za-z0-9]+)\\s*\\(");
  for (const auto& entry : std::filesystem::directory_iterator(PLURALS_HEADER_DIR)) {
    if (entry.path().extension() != ".h") continue;
    const std::string text = Slurp(entry.path().string());
    // A header that declares no function gets an empty set, and so still needs its section in the
    // README.
    auto& functions = index[entry.path().filename().string()];
    for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it)
      functions.insert((*it)[1]);
  }
  return index;
}

TEST(Docs, ReadmeIndexesEveryPublicFunctionUnderItsHeader) {
  const Index declared = HeaderDeclarations();
  const Index indexed = ReadmeIndex();
  // With an empty or wrong directory the loop below would compare nothing and pass.
  ASSERT_GE(declared.size(), 5u) << "no public headers found in " << PLURALS_HEADER_DIR;
  for (const auto& [header, functions] : declared) {
    const auto it = indexed.find(header);
    // Must be an ASSERT: the lines below dereference the iterator.
    ASSERT_NE(it, indexed.end()) << "README's index has no section for " << header;
    for (const auto& f : functions)
      EXPECT_TRUE(it->second.count(f)) << f << " (" << header << ") is not in the README's index";
    for (const auto& f : it->second)
      EXPECT_TRUE(functions.count(f)) << f << " is indexed under " << header << " but not declared there";
  }
  for (const auto& entry : indexed)
    EXPECT_TRUE(declared.count(entry.first)) << "README indexes " << entry.first << ", which is no public header";
}

}  // namespace
