// plurals-lint's view of a compiled catalog, read by the catalog runtime
// (the project's one .mo reader): every entry in the file's order.
#include "mo_reader.h"

#include <plurals/plurals_catalog.h>

namespace lint {
namespace {

// Copies a compiled catalog out of the runtime into plain strings, so the result outlives the
// runtime's handle. ReadMo opens the bytes, walks the entries by index, sets the header entry
// apart and closes the handle; Split cuts a plural translation at its NUL bytes, one part a form.
// "a\0b" gives "a" and "b", and an empty translation gives one empty form.
std::vector<std::string> Split(const char* s, std::size_t length) {
  std::vector<std::string> parts;
  const std::string all(s, length);
  std::size_t at = 0;
  for (;;) {
    const std::size_t nul = all.find('\0', at);
    parts.push_back(all.substr(at, nul == std::string::npos ? std::string::npos : nul - at));
    if (nul == std::string::npos) return parts;
    at = nul + 1;
  }
}

}  // namespace

MoFile ReadMo(std::string_view bytes) {
  MoFile mo;
  PluralsCatalog* c = nullptr;
  PluralsCatalogStatus st{};
  if (PluralsCatalogOpenMemory(&c, bytes.data(), bytes.size(), &st) != 0) {
    mo.error = std::string(PluralsCatalogErrorText(st.error)) + " (at byte " + std::to_string(st.offset) + ")";
    return mo;
  }
  PluralsCatalogMessage m;
  for (std::size_t i = 0; PluralsCatalogEntry(c, i, &m); ++i) {
    const std::string id(m.original, m.original_length);
    if (id.empty()) {
      mo.has_header = true;
      mo.header.assign(m.translation, m.translation_length);
      continue;
    }
    MoMessage message;
    // Counted from the entry's index, so the header takes a number too: with the header at index
    // 0, the first message is 2.
    message.number = i + 1;
    // A plural entry's key is msgid, NUL, msgid_plural. Without a NUL, substr takes the whole key
    // and msgid_plural stays empty.
    const std::size_t nul = id.find('\0');
    message.msgid = id.substr(0, nul);
    if (nul != std::string::npos) message.msgid_plural = id.substr(nul + 1);
    // Only a plural message is split; a singular translation stays whole.
    message.msgstr = message.msgid_plural.empty() ? std::vector<std::string>{std::string(m.translation, m.translation_length)}
                                                  : Split(m.translation, m.translation_length);
    mo.messages.push_back(std::move(message));
  }
  PluralsCatalogClose(c);
  mo.ok = true;
  return mo;
}

}  // namespace lint
