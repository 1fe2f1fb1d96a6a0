#include "po_reader.h"

#include <gettext-po.h>

#include <csetjmp>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace lint {
namespace {

// The parser reports through callbacks and must not return from a fatal
// one: the first problem is kept, and a fatal one jumps back to ReadPo.
struct Problems {
  bool any;
  std::string first;
  std::jmp_buf fatal;
};

Problems* current = nullptr;

void Note(int severity, const char* filename, std::size_t line, const char* text) {
  if (severity != PO_SEVERITY_WARNING && !current->any) {
    current->any = true;
    current->first = (filename && line != static_cast<std::size_t>(-1) ? std::to_string(line) + ": " : "") +
                     (text ? text : "unreadable");
    while (!current->first.empty() && current->first.back() == '\n') current->first.pop_back();
  }
  if (severity == PO_SEVERITY_FATAL_ERROR) std::longjmp(current->fatal, 1);
}

void Xerror(int severity, po_message_t, const char* filename, std::size_t line, std::size_t, int,
            const char* text) {
  Note(severity, filename, line, text);
}

void Xerror2(int severity, po_message_t, const char* filename, std::size_t line, std::size_t, int,
             const char* text, po_message_t, const char*, std::size_t, std::size_t, int, const char*) {
  Note(severity, filename, line, text);
}

const po_xerror_handler kHandler = {Xerror, Xerror2};

// setjmp with nothing in this frame that a jump could skip the end of.
po_file_t Parse(const char* path, Problems& problems) {
  current = &problems;
  if (setjmp(problems.fatal) != 0) return nullptr;
  return po_file_read(path, &kHandler);
}

// The line of each entry's msgid, in file order, which is the order the
// parser gives the entries in (libgettextpo keeps no lines of its own for
// them). Obsolete entries ("#~ msgid") are commented out, so not counted.
std::vector<std::size_t> EntryLines(const std::string& path) {
  std::vector<std::size_t> lines;
  std::ifstream in(path);
  std::size_t number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::size_t at = line.find_first_not_of(" \t");
    if (at != std::string::npos && line.compare(at, 5, "msgid") == 0 &&
        (line.size() == at + 5 || line[at + 5] == ' ' || line[at + 5] == '\t'))
      lines.push_back(number);
  }
  return lines;
}

}  // namespace

bool ReadPo(const std::string& path, Catalog& out, std::string& error) {
  Problems problems{};
  po_file_t file = Parse(path.c_str(), problems);
  current = nullptr;
  if (!file || problems.any) {
    error = problems.any ? problems.first : "unreadable";
    if (file) po_file_free(file);
    return false;
  }
  out = Catalog{};
  const std::vector<std::size_t> lines = EntryLines(path);
  std::size_t entry = 0;
  po_message_iterator_t it = po_message_iterator(file, nullptr);
  while (po_message_t m = po_next_message(it)) {
    if (po_message_is_obsolete(m)) continue;
    const std::size_t line = entry < lines.size() ? lines[entry] : 0;
    ++entry;
    const char* msgid = po_message_msgid(m);
    if (msgid && !*msgid && !po_message_msgctxt(m)) {
      out.has_header = true;
      out.header = po_message_msgstr(m);
      out.header_line = line;
      continue;
    }
    Message msg;
    msg.line = line;
    msg.plural = po_message_msgid_plural(m) != nullptr;
    msg.fuzzy = po_message_is_fuzzy(m) != 0;
    if (msg.plural) msg.msgid_plural = po_message_msgid_plural(m);
    for (const char* const* format = po_format_list(); *format; ++format)
      if (po_message_is_format(m, *format)) {
        msg.format = *format;
        break;
      }
    if (msg.plural) {
      for (int k = 0; const char* s = po_message_msgstr_plural(m, k); ++k) msg.msgstr.emplace_back(s);
    } else {
      msg.msgstr.emplace_back(po_message_msgstr(m));
    }
    out.messages.push_back(std::move(msg));
  }
  po_message_iterator_free(it);
  po_file_free(file);
  return true;
}

}  // namespace lint
