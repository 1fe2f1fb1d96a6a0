// plurals-lint: checks translation catalogs' plural rules against their
// language, exactly, and their plural messages against their rule.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <plurals/plurals.h>

#include "catalog_file.h"
#include "fix.h"
#include "lint.h"
#include "text.h"

namespace {

const char kUsage[] =
    "usage: plurals-lint [--format=text|json] FILE-OR-DIRECTORY...\n"
    "       plurals-lint --fix [--to cldr|RULE] [--dry-run] [--force] FILE.po...\n"
    "       plurals-lint --fix-header [--to cldr|RULE] [--dry-run] [--force] FILE.po...\n"
    "       plurals-lint -h | --help | --version\n";

const char kHelp[] =
    "\n"
    "Reads each catalog's header and plural messages (.po as msgfmt reads it;\n"
    ".mo and .gmo directly; directories are walked, .pot files\n"
    "skipped; each file once, however many names reach it) and reports, one\n"
    "line each, FILE:LINE: warning: NAME: message for what shows wrong forms\n"
    "or loses translations at run time, FILE:LINE: note: NAME: message for\n"
    "the rest (and for every finding of a catalog with no plural message):\n"
    "\n"
    "  no-header, no-plural-forms, no-nplurals, unreadable-plural   the header\n"
    "      does not give a rule as glibc reads it (glibc's fallback: n != 1\n"
    "      with 2 forms)\n"
    "  beyond-bounds   glibc reads the rule, but it is beyond this library's\n"
    "      own bounds (4,096 bytes, nesting, instructions, 255 forms)\n"
    "  nplurals-mismatch, unreachable-form, beyond-nplurals, division-by-zero\n"
    "      the rule's forms, decided for every count\n"
    "  plural-count, empty-plural, same-translations, missing-placeholder\n"
    "      plural messages and their translations\n"
    "  renumbered-forms, rule-variant, cldr-differs, different-rule,\n"
    "  unknown-language\n"
    "      the rule against the language's (from the Language field, the\n"
    "      file's name or its LL/LC_MESSAGES folder); the same rule written\n"
    "      otherwise is no finding\n"
    "\n"
    "For a .mo file LINE is the message's number in the file (1: the header).\n"
    "The last line sums up. Exit status: 0 clean (notes only), 1 warnings,\n"
    "2 unreadable input or a usage error (whatever else was found).\n"
    "\n"
    "--fix moves a .po catalog to the language's rule (--to cldr: CLDR's;\n"
    "--to 'nplurals=N; plural=E;': that one), re-indexing every plural entry's\n"
    "msgstr[] by the proof of which counts each form takes under both rules;\n"
    "entries whose new forms take counts of several old forms are marked\n"
    "fuzzy unless those old forms carry one text; obsolete entries move too;\n"
    "every translation the result no longer holds is reported and counted.\n"
    "--fix-header changes only the header, for translations that already\n"
    "follow the target. Only the Plural-Forms value, msgstr[k] lines and fuzzy\n"
    "flags change; the file is replaced atomically, with its mode. A file its\n"
    "owner made read-only, another user's, or one with several hard links is\n"
    "refused unless --force (a hard link is then written through). --dry-run\n"
    "prints a unified diff instead. Exit status of --fix: 0 exact, 1 work to\n"
    "review (fuzzy, dropped, kept as written), 2 refused; the worst of all\n"
    "files. Manual: docs/lint.md.\n";

// Returns the exit status 2 that the help gives for usage errors, so that main can end with
// `return Usage(...)`.
int Usage(const char* problem) {
  std::fprintf(stderr, "plurals-lint: %s\n%s", problem, kUsage);
  return 2;
}

// The size is tested first: with a suffix longer than `s`, s.size() - n would wrap round to a huge
// position and compare would throw.
bool EndsWith(const std::string& s, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Applied only to what a directory walk finds; a file named on the command line is taken whatever
// its ending. The match is case-sensitive.
bool IsCatalog(const std::string& path) {
  return EndsWith(path, ".po") || EndsWith(path, ".mo") || EndsWith(path, ".gmo");
}

// The files to check: those named, and the catalogs under the directories
// named, sorted; a name that does not exist is an unreadable input. Each
// file once: a catalog reached again (a symbolic link to one walked
// already, LC_TIME/coreutils.mo or iso_3166.mo -> iso_3166-1.mo, or a
// file named twice) is left out, under the name that is no link where the
// walk has one, else the first.
std::vector<std::pair<std::string, std::string>> Inputs(const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> files;  // path, error when not there
  for (const std::string& input : names) {
    std::error_code ec;
    if (std::filesystem::is_directory(input, ec)) {
      std::vector<std::string> found;
      // Directories that are symbolic links are not entered. increment sets `ec` anew at each
      // step, so a failed is_regular_file test drops that one entry and does not end the walk.
      for (auto it = std::filesystem::recursive_directory_iterator(
               input, std::filesystem::directory_options::skip_permission_denied, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string path = it->path().string();
        if (it->is_regular_file(ec) && IsCatalog(path)) found.push_back(path);
      }
      // A directory is read in no fixed order. Sorting makes the report the same on each run and
      // settles which name counts as the first for a file reached twice.
      std::sort(found.begin(), found.end());
      for (const std::string& f : found) files.emplace_back(f, "");
    } else if (std::filesystem::exists(std::filesystem::symlink_status(input, ec)) || ec) {
      files.emplace_back(input, "");
    } else {
      files.emplace_back(input, "no such file or directory");
    }
  }
  // One entry a file (device and inode), and one a name that is not there;
  // in the order found.
  std::map<std::pair<dev_t, ino_t>, std::size_t> chosen;  // file: the entry kept
  // Parallel to `files`: a later entry can still clear the mark of an earlier one, so nothing is
  // moved out before the loop has ended.
  std::vector<bool> keep(files.size(), false);
  std::set<std::string> missing;
  for (std::size_t i = 0; i < files.size(); ++i) {
    struct stat st;
    // stat follows symbolic links, so a link and its target give the same device and inode. An
    // entry with an error, or whose stat fails, is told apart by name: insert(...).second is true
    // only the first time.
    if (!files[i].second.empty() || stat(files[i].first.c_str(), &st) != 0) {
      keep[i] = missing.insert(files[i].first).second;
      continue;
    }
    std::error_code ec;
    const auto it = chosen.find({st.st_dev, st.st_ino});
    if (it == chosen.end()) {
      chosen[{st.st_dev, st.st_ino}] = i;
      keep[i] = true;
    } else if (std::filesystem::is_symlink(files[it->second].first, ec) && !std::filesystem::is_symlink(files[i].first, ec)) {
      // With files[0] a link to files[1], entry 0 is kept first, then dropped for entry 1, and
      // `chosen` points to 1, so a further link changes nothing. Of two hard links neither is a
      // symbolic link, so the first stays.
      keep[it->second] = false;
      keep[i] = true;
      it->second = i;
    }
  }
  std::vector<std::pair<std::string, std::string>> once;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (keep[i]) once.push_back(std::move(files[i]));
  return once;
}

// Each input adds to either `read` or `unreadable`, and each finding to either `warnings` or
// `notes`. by_name counts both severities, so its numbers add up to warnings plus notes, and being
// a map it lists the names in sorted order.
struct Totals {
  int read = 0, unreadable = 0, warnings = 0, notes = 0;
  std::map<std::string, int> by_name;
};

// "Findings" are the warnings alone. The text form leaves out unreadable inputs and notes when
// there are none: 3 files with 2 warnings of one name give "plurals-lint: 3 files read, 2 findings
// (NAME 2)". The JSON form keeps the same keys, zeros included.
std::string Summary(const Totals& t, bool json) {
  std::string names;
  for (const auto& [name, count] : t.by_name)
    names += (names.empty() ? "" : json ? "," : ", ") +
             (json ? tool::QuoteJson(name) + ":" + std::to_string(count) : name + " " + std::to_string(count));
  if (json)
    return "{\"summary\":{\"files\":" + std::to_string(t.read) + ",\"unreadable\":" + std::to_string(t.unreadable) +
           ",\"findings\":" + std::to_string(t.warnings) + ",\"notes\":" + std::to_string(t.notes) +
           ",\"by_name\":{" + names + "}}}";
  return "plurals-lint: " + std::to_string(t.read) + " files read" +
         (t.unreadable ? ", " + std::to_string(t.unreadable) + " unreadable" : std::string()) + ", " +
         std::to_string(t.warnings) + " findings" +
         (t.notes ? ", " + std::to_string(t.notes) + " notes" : std::string()) +
         (names.empty() ? "" : " (" + names + ")");
}

// Checks every input; the exit status: 2 when an input did not read
// (whatever was found elsewhere), else 1 with warnings, else 0.
int Check(const std::vector<std::string>& names, bool json) {
  // Set up once for all inputs: the cache keeps a language's advice, so a second catalog of that
  // language need not work it out again.
  const lint::KnownRules known = lint::BuiltInRules();
  lint::VerdictCache cache;
  Totals t;
  for (const auto& [path, missing] : Inputs(names)) {
    lint::Catalog c;
    std::string error = missing;
    if (!error.empty() || !lint::ReadCatalog(path, c, error)) {
      ++t.unreadable;
      // With JSON the error also goes to standard output, where each line is one object, so a
      // program reading that stream sees the input that failed.
      if (json)
        std::printf("{\"file\":%s,\"error\":%s}\n", tool::QuoteJson(path).c_str(), tool::QuoteJson(error).c_str());
      std::fprintf(stderr, "%s: error: %s\n", path.c_str(), error.c_str());
      continue;
    }
    ++t.read;
    for (const lint::Finding& f : lint::Lint(c, path, known, cache)) {
      std::printf("%s\n", lint::Format(f, json).c_str());
      ++t.by_name[f.name];
      ++(f.severity == lint::Severity::kNote ? t.notes : t.warnings);
    }
  }
  std::printf("%s\n", Summary(t, json).c_str());
  return t.unreadable ? 2 : t.warnings ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false, fix = false;
  lint::FixOptions fixing;
  std::vector<std::string> inputs;
  // Arguments are taken in order, so the last --format or --to wins, and help or version ends the
  // run at once, even with an error in a later argument.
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
    // --fix-header turns on both switches and so needs no --fix. A --to without "=" takes the next
    // argument as its rule, whatever it looks like. Only unknown names with two dashes are
    // refused; the rest are inputs.
    if (arg == "--format=json") json = true;
    else if (arg == "--format=text") json = false;
    else if (arg == "--fix") fix = true;
    else if (arg == "--fix-header") fix = fixing.header_only = true;
    else if (arg == "--dry-run") fixing.dry_run = true;
    else if (arg == "--force") fixing.force = true;
    else if (arg.rfind("--to=", 0) == 0) fixing.to = arg.substr(5);
    else if (arg == "--to" && i + 1 < argc) fixing.to = argv[++i];
    else if (arg == "--to") return Usage("--to needs a rule: cldr, or 'nplurals=N; plural=EXPRESSION;'");
    else if (arg.rfind("--", 0) == 0) return Usage(("unknown option " + arg).c_str());
    else inputs.push_back(arg);
  }
  if (inputs.empty()) return Usage("no catalog given");
  // Options that act only in a fix are refused in a check, rather than passed over, before any
  // file is read. An empty --to= counts as not given.
  if (!fix) {
    if (fixing.dry_run || fixing.force || !fixing.to.empty())
      return Usage("--to, --dry-run and --force go with --fix or --fix-header");
    return Check(inputs, json);
  }
  if (json) return Usage("--fix writes text, not JSON");
  int status = 0;
  // Every path is tried even after one was refused, and the highest status wins: 0, 2 and 1 give
  // 2. The paths do not go through Inputs, so directories are not walked here.
  for (const std::string& path : inputs) status = std::max(status, lint::Fix(path, fixing));
  return status;
}
