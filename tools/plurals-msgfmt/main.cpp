// plurals-msgfmt: .po files in, the .mo file GNU msgfmt writes for them out.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "check.h"
#include "mo.h"
#include "po.h"

namespace {

const char kUsage[] =
    "Usage: plurals-msgfmt [OPTION] FILE.po...\n"
    "Compiles .po files into one .mo file, byte for byte as GNU msgfmt does.\n"
    "  -o, --output-file=FILE  write FILE (\"-\": standard output); default messages.mo\n"
    "  -c, --check             the header and plural-form checks of msgfmt -c\n"
    "  -f, --use-fuzzy         keep fuzzy entries\n"
    "      --no-hash           no hash table (kept where strings are system-dependent)\n"
    "      --endianness=BYTEORDER  big or little (default: little)\n"
    "  -h, --help              this text\n";

bool ReadAll(const std::string& path, std::string& out) {
  if (path == "-") {
    out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// msgfmt leaves the header's first POT-Creation-Date line out of the
// .mo (it says when the template was made, not the translation).
void DropCreationDate(std::string& header) {
  static const char kField[] = "POT-Creation-Date:";
  // Goes line by line, so the field name counts only at the start of a line. The line goes with
  // its newline: "A: 1\nPOT-Creation-Date: x\nB: 2\n" becomes "A: 1\nB: 2\n".
  for (std::size_t at = 0; at < header.size();) {
    if (header.compare(at, sizeof kField - 1, kField) == 0) {
      const std::size_t end = header.find('\n', at);
      header.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
      return;
    }
    const std::size_t next = header.find('\n', at);
    if (next == std::string::npos) return;
    at = next + 1;
  }
}

// What msgfmt -c says of a file without a header entry (and counts as an
// error).
void NoHeader(const std::string& name, int& fatal) {
  const std::string prefix = "plurals-msgfmt: " + name + ": ";
  // The %*s prints as many spaces as the prefix is long, 22 for "a.po", so the second warning
  // stands under the first. The two lines count as one error.
  std::fprintf(stderr, "%swarning: PO file header missing or invalid\n%*swarning: charset conversion will not work\n",
               prefix.c_str(), static_cast<int>(prefix.size()), "");
  ++fatal;
}

// A header is an entry that is not obsolete, has no context and an empty msgid, and holds some
// text; a fuzzy one counts too. main picks its header by the same conditions, so a change here
// belongs there as well.
bool HasHeader(const po::File& file) {
  for (const po::Message& m : file.messages)
    if (!m.obsolete && !m.has_msgctxt && m.msgid.empty() && !m.msgstr.empty() && !m.msgstr[0].empty()) return true;
  return false;
}

// Wider than the test in CheckFormats, which looks for c-format alone: a possible-c-format message
// is not checked there but is searched for system-dependent directives when the .mo is written.
bool IsCFormat(const po::Message& m) { return po::HasFlag(m, "c-format") || po::HasFlag(m, "possible-c-format"); }

// write may take part of the data, so the rest is offered again until none is left.
bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes `data` to `path` through a temporary file beside it, so that a
// failed run never leaves half a file. A path that names something other
// than a regular file (/dev/null, a pipe) is written in place, and a
// symbolic link is followed: neither is replaced.
bool WriteFile(std::string path, const std::string& data) {
  // Flushed at once, so that an output error shows in the result and not after main has returned.
  if (path == "-") return std::fwrite(data.data(), 1, data.size(), stdout) == data.size() && std::fflush(stdout) == 0;
  struct stat st;
  // A rename over the link would replace the link, so path becomes the file it leads to. realpath
  // allocates that name, and it is freed here.
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* target = realpath(path.c_str(), nullptr)) {
      path = target;
      std::free(target);
    }
  }
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, data);
    return close(fd) == 0 && ok;
  }
  // In the same directory as the target, since rename cannot cross file systems. mkstemp writes
  // the name it picked into its argument, hence the writable, NUL-ended copy.
  std::string temp = path + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  // The mode a new file gets (mkstemp makes it 0600).
  const mode_t mask = umask(0);
  umask(mask);
  const bool ok = WriteAll(fd, data) && fchmod(fd, 0666 & ~mask) == 0 && close(fd) == 0;
  // The rename comes after a successful close, so the target changes only when the whole text was
  // accepted; otherwise the temporary file is removed and the target stays as it was.
  if (!ok || std::rename(name.data(), path.c_str()) != 0) {
    std::remove(name.data());
    return false;
  }
  return true;
}

}  // namespace

// Works in two passes. The first reads the inputs and stops before writing if a fatal error turns
// up; the second filters and checks the messages file by file and gathers them into one list for a
// single .mo. The exit status is 1 on a usage error, a failed read or write, or a counted error,
// else 0.
int main(int argc, char** argv) {
  std::string output = "messages.mo";
  bool check = false, fuzzy = false;
  msgfmt::MoOptions options;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the "--name=VALUE" spelling and sets `into` only on a match, which is why the
    // --output-file branch below has an empty body.
    auto value = [&](const char* longname, std::string& into) {
      const std::string eq = std::string(longname) + "=";
      if (a.compare(0, eq.size(), eq) == 0) {
        into = a.substr(eq.size());
        return true;
      }
      return false;
    };
    std::string v;
    if (a == "-o" || a == "--output-file") {
      if (++i >= argc) {
        std::fprintf(stderr, "plurals-msgfmt: option '%s' requires an argument\n", a.c_str());
        return 1;
      }
      output = argv[i];
    } else if (a.size() > 2 && a.compare(0, 2, "-o") == 0) {
      output = a.substr(2);
    } else if (value("--output-file", output)) {
    } else if (a == "-c" || a == "--check") {
      check = true;
    } else if (a == "-f" || a == "--use-fuzzy") {
      fuzzy = true;
    } else if (a == "--no-hash") {
      options.hash = false;
    } else if (value("--endianness", v)) {
      if (v == "big") options.big_endian = true;
      else if (v == "little") options.big_endian = false;
      else {
        std::fprintf(stderr, "plurals-msgfmt: invalid endianness: %s\n", v.c_str());
        return 1;
      }
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      std::fprintf(stderr, "plurals-msgfmt: unknown option %s\n%s", a.c_str(), kUsage);
      return 1;
    } else {
      inputs.push_back(a);
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "plurals-msgfmt: no input file given\n");
    return 1;
  }

  // Every file read first: a fatal error anywhere writes nothing.
  std::vector<std::string> names;
  std::vector<po::File> files;
  int fatal = 0;
  // Where a message was first defined: the file's index in `names` and its msgstr line. The flag
  // in the key keeps a message without a context apart from one whose context is empty.
  std::map<std::tuple<bool, std::string, std::string>, std::pair<std::size_t, std::size_t>> seen;
  for (const std::string& path : inputs) {
    std::string text;
    if (!ReadAll(path, text)) {
      std::fprintf(stderr, "plurals-msgfmt: error while opening \"%s\" for reading: %s\n", path.c_str(),
                   std::strerror(errno));
      return 1;
    }
    const std::string name = path == "-" ? "<stdin>" : path;
    po::File file = po::Read(text);
    for (const po::Problem& p : file.errors) {
      if (p.line == 0) std::fprintf(stderr, "%s: %s\n", name.c_str(), p.text.c_str());
      else if (p.column) std::fprintf(stderr, "%s:%zu:%zu: %s\n", name.c_str(), p.line, p.column, p.text.c_str());
      else std::fprintf(stderr, "%s:%zu: %s\n", name.c_str(), p.line, p.text.c_str());
      if (!p.note.empty() && p.warning)
        std::fprintf(stderr, "%*s%s\n", static_cast<int>(name.size() + 11), "", p.note.c_str());
      else if (!p.note.empty())
        std::fprintf(stderr, "%s:%zu: %s\n", name.c_str(), p.note_line, p.note.c_str());
      if (!p.warning) ++fatal;
    }
    // A message already defined by an earlier file.
    const std::size_t index = files.size();
    for (const po::Message& m : file.messages) {
      auto key = std::make_tuple(m.has_msgctxt, m.msgctxt, m.msgid);
      auto found = seen.find(key);
      // A repeat within the same file has the same index and is passed over here.
      if (found != seen.end() && found->second.first != index) {
        std::fprintf(stderr, "%s:%zu: duplicate message definition...\n%s:%zu: ...this is the location of the first definition\n",
                     name.c_str(), m.line, names[found->second.first].c_str(), found->second.second);
        ++fatal;
      } else if (!m.obsolete && found == seen.end()) {
        seen.emplace(std::move(key), std::make_pair(index, m.msgstr_line));
      }
    }
    // With -c, a domain directive (msgfmt writes one file when given -o,
    // as this tool always does) and a missing header are errors.
    if (check)
      for (const po::File::Domain& d : file.domains) {
        std::fprintf(stderr, "%s:%zu: 'domain %s' directive ignored\n", name.c_str(), d.line, d.name.c_str());
        ++fatal;
      }
    if (check && !HasHeader(file)) NoHeader(name, fatal);
    // names and files grow together, so that one index serves both.
    names.push_back(name);
    files.push_back(std::move(file));
    if (fatal) break;  // msgfmt reads no further file
  }
  if (fatal) {
    std::fprintf(stderr, "plurals-msgfmt: found %d fatal error%s\n", fatal, fatal == 1 ? "" : "s");
    return 1;
  }

  std::vector<msgfmt::MoMessage> out;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const char* name = names[f].c_str();
    const po::Message* header = nullptr;
    // Points into files[f].messages, which must not change while these pointers are in use.
    std::vector<const po::Message*> kept;
    for (const po::Message& m : files[f].messages) {
      if (m.obsolete) continue;
      const bool is_header = !m.has_msgctxt && m.msgid.empty();
      // A fuzzy header is kept even without -f.
      if (m.fuzzy && !fuzzy && !is_header) continue;
      // Untranslated messages are left out. What remains has a non-empty msgstr[0], on which
      // CheckHeader and DropCreationDate rely.
      if (m.msgstr.empty() || m.msgstr[0].empty()) continue;
      if (is_header) header = &m;
      kept.push_back(&m);
    }
    auto show = [&fatal, name](const std::vector<msgfmt::Report>& reports, bool first_only) {
      for (const msgfmt::Report& r : reports) {
        // Counted before the skip below, so that the hidden reports of a message still add to the
        // total.
        if (!r.warning && r.counted) ++fatal;
        if (first_only && &r != &reports.front()) continue;
        const std::string where = std::string(name) + ":" + std::to_string(r.line) + ": ";
        std::fprintf(stderr, "%s%s%s\n", where.c_str(), r.warning ? "warning: " : "", r.text.c_str());
        for (const std::string& more : r.more)
          std::fprintf(stderr, "%*s%s\n", static_cast<int>(where.size()), "", more.c_str());
      }
    };
    // One rule per file: CheckHeader fills it and the loop below hands it to CheckFormats, so the
    // header goes first.
    msgfmt::HeaderRule rule;
    if (check) show(msgfmt::CheckHeader(header, kept, rule), false);
    for (const po::Message* m : kept) {
      // msgfmt shows the first problem of a message (they share its line)
      // and counts them all.
      std::vector<msgfmt::Report> reports = msgfmt::CheckNewlines(*m);
      if (check)
        for (msgfmt::Report& r : msgfmt::CheckFormats(*m, rule)) reports.push_back(std::move(r));
      show(reports, true);
      msgfmt::MoMessage mo;
      mo.has_msgctxt = m->has_msgctxt;
      mo.msgctxt = m->msgctxt;
      mo.msgid = m->msgid;
      mo.plural = m->plural;
      mo.msgid_plural = m->msgid_plural;
      mo.msgstr = m->msgstr;
      // Changes the copy meant for the .mo; the parsed header keeps its line.
      if (m == header) DropCreationDate(mo.msgstr[0]);
      mo.c_format = IsCFormat(*m);
      out.push_back(std::move(mo));
    }
  }
  // No message left means no file is written, and that is no error. Errors counted by the checks
  // above do not hold back the output; they change the exit status further down.
  if (!out.empty() && !WriteFile(output, msgfmt::WriteMo(std::move(out), options))) {
    std::fprintf(stderr, "plurals-msgfmt: error while opening \"%s\" for writing: %s\n", output.c_str(),
                 std::strerror(errno));
    return 1;
  }
  if (fatal) {
    std::fprintf(stderr, "plurals-msgfmt: found %d fatal error%s\n", fatal, fatal == 1 ? "" : "s");
    return 1;
  }
  return 0;
}
