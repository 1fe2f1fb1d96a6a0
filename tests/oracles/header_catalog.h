// A .mo catalog written byte for byte from a given header entry, and the
// form glibc's dcngettext picks from it, asked in a child process so that a
// header glibc traps on (SIGFPE) is an answer, not the end of the test.
// msgfmt is not used: it checks and rewrites headers, and the point is to
// hand glibc exactly the header bytes under test (CR, NUL, odd fields).
#ifndef PLURALS_TESTS_ORACLES_HEADER_CATALOG_H
#define PLURALS_TESTS_ORACLES_HEADER_CATALOG_H

#include <libintl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace header_catalog {

inline void Word(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// The bytes of a little-endian .mo file with two messages: the header entry
// (msgid "", its translation `header` as given, NULs included) and the
// plural message "one"/"other" whose msgstr[k] is the decimal k, for k <
// `forms`. Without a hash table glibc finds messages by binary search, so
// the msgids are written sorted.
inline std::string MoFile(const std::string& header, int forms) {
  const std::string ids[2] = {std::string(), std::string("one\0other", 9)};
  std::string strs[2] = {header, std::string()};
  for (int k = 0; k < forms; ++k) {
    if (k) strs[1] += '\0';
    strs[1] += std::to_string(k);
  }
  const uint32_t originals = 28, translations = originals + 16, data = translations + 16;
  std::string table, pool;
  uint32_t at = data;
  std::string original_table, translation_table;
  for (const std::string& s : ids) {
    Word(original_table, static_cast<uint32_t>(s.size()));
    Word(original_table, at);
    pool += s;
    pool += '\0';
    at += static_cast<uint32_t>(s.size()) + 1;
  }
  for (const std::string& s : strs) {
    Word(translation_table, static_cast<uint32_t>(s.size()));
    Word(translation_table, at);
    pool += s;
    pool += '\0';
    at += static_cast<uint32_t>(s.size()) + 1;
  }
  std::string out;
  Word(out, 0x950412deu);
  Word(out, 0);  // revision
  Word(out, 2);  // messages
  Word(out, originals);
  Word(out, translations);
  Word(out, 0);  // no hash table
  Word(out, data);
  return out + original_table + translation_table + pool;
}

// glibc reads catalogs only under a locale other than C, with LANGUAGE
// naming the catalog's folder ("xx").
inline bool UseCatalogLocale() {
  if (!std::setlocale(LC_ALL, "C.UTF-8")) return false;
  return setenv("LANGUAGE", "xx", 1) == 0;
}

// Writes `root`/xx/LC_MESSAGES/`domain`.mo and binds the domain to it.
inline bool WriteCatalog(const std::string& root, const std::string& domain, const std::string& header, int forms) {
  const std::string dir = root + "/xx/LC_MESSAGES";
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return false;
  std::ofstream out(dir + "/" + domain + ".mo", std::ios::binary);
  out << MoFile(header, forms);
  out.close();
  if (!out) return false;
  bindtextdomain(domain.c_str(), root.c_str());
  return true;
}

// What glibc answers for each count: the forms, or trapped (the child died
// of a signal before answering every count), or -1 forms where it did not
// load the catalog.
struct Answer {
  bool trapped = false;
  std::vector<int> forms;  // one per count, -1: glibc gave the msgid
};

constexpr int kTrapped = 86;  // the child's exit status after SIGFPE

// Asks glibc in a child process for the form of every count in `counts`;
// the child writes each form as it gets it through a pipe, so a trap after some
// counts still tells the forms before it.
inline Answer AskGlibc(const std::string& domain, const std::vector<uint64_t>& counts) {
  Answer a;
  int fd[2];
  if (pipe(fd) != 0) return a;
  const pid_t child = fork();
  if (child == 0) {
    close(fd[0]);
    // The child's own handler, so that a sanitizer's report of the trap
    // does not stand in for it.
    signal(SIGFPE, [](int) { _exit(kTrapped); });
    for (uint64_t n : counts) {
      const char* s = dcngettext(domain.c_str(), "one", "other", static_cast<unsigned long>(n), LC_MESSAGES);
      const int32_t form = s[0] >= '0' && s[0] <= '9' ? std::atoi(s) : -1;
      if (write(fd[1], &form, sizeof form) != sizeof form) _exit(3);
    }
    _exit(0);
  }
  close(fd[1]);
  std::string bytes;
  char buf[4096];
  for (ssize_t got; (got = read(fd[0], buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(got));
  for (std::size_t i = 0; i + sizeof(int32_t) <= bytes.size(); i += sizeof(int32_t)) {
    int32_t form;
    std::memcpy(&form, bytes.data() + i, sizeof form);
    a.forms.push_back(form);
  }
  close(fd[0]);
  int status = 0;
  waitpid(child, &status, 0);
  a.trapped = WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == kTrapped) ||
              a.forms.size() < counts.size();
  return a;
}

}  // namespace header_catalog

#endif  // PLURALS_TESTS_ORACLES_HEADER_CATALOG_H
