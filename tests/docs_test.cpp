// The documentation against the code: docs/api.md indexes every public
// function under its header and nothing else; every Plurals name a page
// mentions exists in a public header; every page is in docs/README.md;
// every relative link leads to a file; the README stays short, and its
// program excerpts are the example programs' own lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string kSource = PLURALS_SOURCE_DIR;
const std::string kApi = kSource + "/docs/api.md";

// The pages the checks read: the README and every docs/*.md, as paths
// relative to the source tree, sorted.
std::vector<std::string> Pages() {
  std::vector<std::string> pages = {"README.md"};
  for (const auto& entry : fs::directory_iterator(kSource + "/docs"))
    if (entry.path().extension() == ".md") pages.push_back("docs/" + entry.path().filename().string());
  std::sort(pages.begin(), pages.end());
  return pages;
}

// docs/api.md: "## `plurals/NAME.h`" opens a header's section,
// "| `Function` | ..." lists one of its functions. `where` gets the line of
// each listing, for the messages.
Index ApiIndex(std::map<std::string, int>* where) {
  Index index;
  const std::regex header_line("^## `plurals/([a-z_]+\\.h)`.*");
  const std::regex function_line("^\\| `(Plurals[A-Za-z0-9]+)` \\|.*");
  std::string header;
  std::smatch m;
  int number = 0;
  for (const std::string& line : Lines(Slurp(kApi))) {
    ++number;
    if (std::regex_match(line, m, header_line)) {
      header = m[1];
      index[header];
    } else if (std::regex_match(line, m, function_line)) {
      EXPECT_FALSE(header.empty()) << "docs/api.md:" << number << " lists " << m[1] << " before any header";
      index[header].insert(m[1]);
      (*where)[m[1]] = number;
    }
  }
  return index;
}

// Every "PLURALS_API ... PluralsName(" of the installed headers.
Index HeaderDeclarations() {
  Index index;
  const std::regex declaration("PLURALS_API[^;(]*\\b(Plurals[A-Za-z0-9]+)\\s*\\(");
  for (const auto& entry : fs::directory_iterator(PLURALS_HEADER_DIR)) {
    if (entry.path().extension() != ".h") continue;
    const std::string text = Slurp(entry.path().string());
    auto& functions = index[entry.path().filename().string()];
    for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it)
      functions.insert((*it)[1]);
  }
  return index;
}

TEST(Docs, ApiIndexesEveryPublicFunctionUnderItsHeader) {
  const Index declared = HeaderDeclarations();
  std::map<std::string, int> line_of;
  const Index indexed = ApiIndex(&line_of);
  ASSERT_GE(declared.size(), 7u) << "no public headers found in " << PLURALS_HEADER_DIR;
  std::map<std::string, std::string> header_of;  // function -> the header that declares it
  for (const auto& [header, functions] : declared)
    for (const auto& f : functions) header_of[f] = header;
  for (const auto& [header, functions] : declared) {
    const auto it = indexed.find(header);
    if (it == indexed.end()) {
      ADD_FAILURE() << "docs/api.md has no section \"## `plurals/" << header << "`\" for the "
                    << functions.size() << " functions that header declares";
      continue;
    }
    for (const auto& f : functions)
      EXPECT_TRUE(it->second.count(f)) << f << " is declared PLURALS_API in " << header
                                       << " but missing from docs/api.md's table under `plurals/" << header << "`";
  }
  for (const auto& [header, functions] : indexed) {
    EXPECT_TRUE(declared.count(header)) << "docs/api.md has a section for plurals/" << header
                                        << ", which is no public header";
    for (const auto& f : functions) {
      const auto it = header_of.find(f);
      if (it == header_of.end())
        ADD_FAILURE() << "docs/api.md:" << line_of[f] << " lists " << f << " under " << header
                      << ", but no public header declares it";
      else if (it->second != header)
        ADD_FAILURE() << "docs/api.md:" << line_of[f] << " lists " << f << " under " << header
                      << ", but it is declared in " << it->second;
    }
  }
}

// A name a page uses (`PluralsGettextForm`, `PluralsCompiled`) that no
// public header has is a renamed or removed function or type.
TEST(Docs, EveryPluralsNameOfThePagesExists) {
  std::set<std::string> known;
  const std::regex name("\\bPlurals[A-Za-z0-9_]*");
  for (const auto& entry : fs::directory_iterator(PLURALS_HEADER_DIR)) {
    const std::string text = Slurp(entry.path().string());
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) known.insert(it->str());
  }
  ASSERT_GT(known.size(), 50u) << "no public headers found in " << PLURALS_HEADER_DIR;
  for (const std::string& page : Pages()) {
    int number = 0;
    for (const std::string& line : Lines(Slurp(kSource + "/" + page))) {
      ++number;
      for (std::sregex_iterator it(line.begin(), line.end(), name), end; it != end; ++it)
        EXPECT_TRUE(known.count(it->str())) << page << ":" << number << " names " << it->str()
                                            << ", which no public header declares";
    }
  }
}

// docs/README.md lists every page of docs/ as "- [NAME.md](NAME.md): ...",
// and every page it lists exists.
TEST(Docs, IndexListsEveryPage) {
  const std::string index = Slurp(kSource + "/docs/README.md");
  ASSERT_FALSE(index.empty()) << "docs/README.md is missing";
  std::set<std::string> listed;
  const std::regex entry("^- \\[[^\\]]+\\]\\(([a-z0-9-]+\\.md)\\): .+");
  std::smatch m;
  for (const std::string& line : Lines(index))
    if (std::regex_match(line, m, entry)) listed.insert(m[1]);
  for (const std::string& page : Pages()) {
    if (page.rfind("docs/", 0) != 0 || page == "docs/README.md") continue;
    EXPECT_TRUE(listed.count(page.substr(5))) << page << " is not listed in docs/README.md";
  }
  for (const std::string& name : listed)
    EXPECT_TRUE(fs::exists(kSource + "/docs/" + name)) << "docs/README.md lists docs/" << name << ", which does not exist";
}

// Every relative link of a page, "[text](path)" or "[text](path#anchor)",
// leads to a file or folder of the source tree.
TEST(Docs, RelativeLinksLeadToFiles) {
  const std::regex link("\\]\\(([^)#:\\s]+)(#[^)]*)?\\)");
  for (const std::string& page : Pages()) {
    const fs::path folder = fs::path(kSource) / fs::path(page).parent_path();
    int number = 0;
    for (const std::string& line : Lines(Slurp(kSource + "/" + page))) {
      ++number;
      for (std::sregex_iterator it(line.begin(), line.end(), link), end; it != end; ++it)
        EXPECT_TRUE(fs::exists(folder / (*it)[1].str())) << page << ":" << number << " links to " << (*it)[1]
                                                         << ", which does not exist";
    }
  }
}

// A newcomer reads the README to the end: at most 300 lines, the rest in
// docs/.
TEST(Docs, ReadmeIsShort) {
  const size_t lines = Lines(Slurp(kSource + "/README.md")).size();
  EXPECT_GT(lines, 50u);
  EXPECT_LE(lines, 300u) << "README.md has " << lines << " lines: move the detail to docs/";
}

// Each block fenced "```c hello" (the catalog example, shown where it is
// not built) holds lines of examples/catalog/main.c, in its order: the
// program shown is the program the tests run.
TEST(Docs, CatalogExcerptsAreTheExampleProgram) {
  const std::vector<std::string> program = Lines(Slurp(kSource + "/examples/catalog/main.c"));
  ASSERT_FALSE(program.empty());
  int blocks = 0;
  for (const std::string& page : Pages()) {
    const std::vector<std::string> lines = Lines(Slurp(kSource + "/" + page));
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] != "```c hello") continue;
      ++blocks;
      size_t at = 0;  // where the next line must be found in the program
      for (size_t k = i + 1; k < lines.size() && lines[k] != "```"; ++k) {
        if (lines[k].empty()) continue;
        const auto found = std::find(program.begin() + static_cast<long>(at), program.end(), lines[k]);
        EXPECT_NE(found, program.end()) << page << ":" << k + 1 << " is not a line of examples/catalog/main.c"
                                        << " (after the lines shown above it): " << lines[k];
        if (found != program.end()) at = static_cast<size_t>(found - program.begin()) + 1;
      }
    }
  }
  EXPECT_GE(blocks, 1) << "no page shows the catalog example";
}

// The README's console transcripts of the catalog example are among those
// docs/catalog-guide.md shows, which catalog_example_test runs.
TEST(Docs, ReadmeTranscriptsAreTheGuidesOwn) {
  const std::string guide = Slurp(kSource + "/docs/catalog-guide.md");
  const std::vector<std::string> lines = Lines(Slurp(kSource + "/README.md"));
  int shown = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "```console") continue;
    std::string transcript;
    for (size_t k = i + 1; k < lines.size() && lines[k] != "```"; ++k) transcript += lines[k] + "\n";
    if (transcript.find("./hello locale\n") == std::string::npos) continue;
    ++shown;
    EXPECT_NE(guide.find(transcript), std::string::npos)
        << "README.md:" << i + 1 << ": this transcript is not in docs/catalog-guide.md:\n"
        << transcript;
  }
  EXPECT_GE(shown, 1) << "the README shows no run of the catalog example";
}

}  // namespace
