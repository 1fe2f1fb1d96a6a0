// plurals-lint: checks translation catalogs' plural rules against their
// language, exactly, and their plural messages against their rule.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <plurals/plurals.h>

#include "lint.h"
#include "mo_reader.h"
#include "po_reader.h"

namespace {

const char kUsage[] =
    "usage: plurals-lint [--format=text|json] FILE-OR-DIRECTORY...\n"
    "       plurals-lint -h | --help | --version\n";

const char kHelp[] =
    "\n"
    "Reads each catalog's header and plural messages (.po through GNU gettext's\n"
    "libgettextpo; .mo and .gmo directly; directories are walked, .pot files\n"
    "skipped) and reports, one line each, FILE:LINE: warning: NAME: message:\n"
    "\n"
    "  no-header, no-plural-forms, no-nplurals, unreadable-plural   the header\n"
    "      does not give a rule as glibc reads it (glibc's fallback: n != 1\n"
    "      with 2 forms)\n"
    "  beyond-bounds   glibc reads the rule, but it is beyond this library's\n"
    "      own bounds (4,096 bytes, nesting, instructions, 255 forms)\n"
    "  nplurals-mismatch, unreachable-form, beyond-nplurals, division-by-zero\n"
    "      the rule's forms, decided for every count\n"
    "  plural-count, empty-plural   plural messages and their translations\n"
    "  renumbered-forms, rule-variant, different-rule, unknown-language\n"
    "      the rule against the language's (from the Language field, the\n"
    "      file's name or its LL/LC_MESSAGES folder); the same rule written\n"
    "      otherwise is no finding\n"
    "\n"
    "For a .mo file LINE is the message's number in the file (1: the header).\n"
    "The last line sums up. Exit status: 0 clean, 1 findings, 2 unreadable input\n"
    "or a usage error. Catalogs are only read, never written.\n";

int Usage(const char* problem) {
  std::fprintf(stderr, "plurals-lint: %s\n%s", problem, kUsage);
  return 2;
}

bool EndsWith(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool IsCatalog(const std::string& path) {
  return EndsWith(path, ".po") || EndsWith(path, ".mo") || EndsWith(path, ".gmo");
}

bool Read(const std::string& path, lint::Catalog& c, std::string& error) {
  if (EndsWith(path, ".po")) return lint::ReadPo(path, c, error);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open";
    return false;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  const lint::MoFile mo = lint::ReadMo(bytes.str());
  if (!mo.ok) {
    error = mo.error;
    return false;
  }
  c = lint::Catalog{};
  c.has_header = mo.has_header;
  c.header = mo.header;
  c.header_line = 1;
  for (const lint::MoMessage& m : mo.messages)
    c.messages.push_back(lint::Message{m.number, !m.msgid_plural.empty(), false, m.msgstr});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::printf("%s%s", kUsage, kHelp);
      return 0;
    }
    if (arg == "--version") {
      std::printf("plurals-lint %d.%d.%d\n", PLURALS_VERSION_MAJOR, PLURALS_VERSION_MINOR, PLURALS_VERSION_PATCH);
      return 0;
    }
    if (arg == "--format=json") json = true;
    else if (arg == "--format=text") json = false;
    else if (arg.rfind("--", 0) == 0) return Usage(("unknown option " + arg).c_str());
    else inputs.push_back(arg);
  }
  if (inputs.empty()) return Usage("no catalog given");
  std::vector<std::string> files;
  bool unreadable = false;
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (std::filesystem::is_directory(input, ec)) {
      std::vector<std::string> found;
      for (auto it = std::filesystem::recursive_directory_iterator(
               input, std::filesystem::directory_options::skip_permission_denied, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        if (it->is_regular_file(ec) && IsCatalog(path)) found.push_back(path);
      }
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else if (std::filesystem::exists(input, ec)) {
      files.push_back(input);
    } else {
      std::fprintf(stderr, "plurals-lint: %s: no such file or directory\n", input.c_str());
      unreadable = true;
    }
  }
  std::map<std::string, int> by_name;
  int read = 0, findings = 0;
  for (const std::string& path : files) {
    lint::Catalog c;
    std::string error;
    if (!Read(path, c, error)) {
      std::fprintf(stderr, "%s: error: %s\n", path.c_str(), error.c_str());
      unreadable = true;
      continue;
    }
    ++read;
    for (const lint::Finding& f : lint::Lint(c, path)) {
      std::printf("%s\n", lint::Format(f, json).c_str());
      ++by_name[f.name];
      ++findings;
    }
  }
  std::string names;
  for (const auto& [name, count] : by_name)
    names += (names.empty() ? "" : json ? "," : ", ") +
             (json ? "\"" + name + "\":" + std::to_string(count) : name + " " + std::to_string(count));
  if (json)
    std::printf("{\"summary\":{\"files\":%d,\"findings\":%d,\"by_name\":{%s}}}\n", read, findings, names.c_str());
  else
    std::printf("plurals-lint: %d files read, %d findings%s\n", read, findings,
                names.empty() ? "" : (" (" + names + ")").c_str());
  return unreadable ? 2 : findings ? 1 : 0;
}
