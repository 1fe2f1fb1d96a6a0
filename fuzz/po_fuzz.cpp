// Fuzz target for the .po reader and the .mo writer together: any bytes
// read as a .po file (from a heap buffer of exactly their size, so a read
// past the end is reported). No crash; every problem has a line inside
// the file; and a file that reads without errors compiles into a .mo that
// the catalog runtime opens and finds every compiled message in, with the
// translation the reader gave.
#include <plurals/plurals_catalog.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mo.h"
#include "po.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<char[]> copy(new char[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  const std::string_view text(copy.get(), size);
  const po::File file = po::Read(text);

  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  for (const po::Problem& p : file.errors) {
    if (p.line > lines) Fail("a problem past the last line");
    if (p.text.empty()) Fail("a problem without words");
  }
  if (po::Fatal(file.errors) > 0) return 0;

  // As plurals-msgfmt chooses them: live entries with a translation; the
  // system-dependent ones (c-format) are looked up by their expansion, so
  // they are compiled but only the others are checked.
  std::vector<msgfmt::MoMessage> messages;
  for (const po::Message& m : file.messages) {
    if (m.obsolete || m.msgstr.empty() || m.msgstr[0].empty()) continue;
    msgfmt::MoMessage mo;
    mo.has_msgctxt = m.has_msgctxt;
    mo.msgctxt = m.msgctxt;
    mo.msgid = m.msgid;
    mo.plural = m.plural;
    mo.msgid_plural = m.msgid_plural;
    mo.msgstr = m.msgstr;
    mo.c_format = po::HasFlag(m, "c-format") || po::HasFlag(m, "possible-c-format");
    messages.push_back(std::move(mo));
  }
  if (messages.empty()) return 0;
  // A msgid with a \4 of its own can make the key of a context entry: such
  // keys name two messages, and are not checked.
  std::vector<std::string> keys;
  for (const msgfmt::MoMessage& m : messages) keys.push_back(m.has_msgctxt ? m.msgctxt + '\4' + m.msgid : m.msgid);
  auto twice = [&keys](const std::string& key) {
    int n = 0;
    for (const std::string& k : keys) n += k == key;
    return n > 1;
  };
  for (bool hash : {true, false}) {
    msgfmt::MoOptions options;
    options.hash = hash;
    const std::string mo = msgfmt::WriteMo(messages, options);
    PluralsCatalog* c = nullptr;
    PluralsCatalogStatus status{};
    if (PluralsCatalogOpenMemory(&c, mo.data(), mo.size(), &status) != 0) Fail("the runtime refuses a written .mo");
    for (const msgfmt::MoMessage& m : messages) {
      if (m.c_format) continue;
      const std::string key = m.has_msgctxt ? m.msgctxt + '\4' + m.msgid : m.msgid;
      if (key.find('\0') != std::string::npos || twice(key)) continue;
      PluralsCatalogMessage found;
      if (!PluralsCatalogFind(c, key.data(), key.size(), &found)) Fail("a compiled message is not found");
      std::string want;
      for (std::size_t k = 0; k < m.msgstr.size(); ++k) want += (k ? std::string(1, '\0') : "") + m.msgstr[k];
      if (std::string(found.translation, found.translation_length) != want) Fail("a translation changed");
    }
    PluralsCatalogClose(c);
  }
  return 0;
}
