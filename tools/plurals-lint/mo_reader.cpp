#include "mo_reader.h"

#include <cstdint>

namespace lint {
namespace {

constexpr uint32_t kMagic = 0x950412de;

class Reader {
 public:
  Reader(std::string_view bytes, bool swap) : bytes_(bytes), swap_(swap) {}

  // The 32-bit word at `at`, in the file's byte order; false past the end.
  bool Word(std::size_t at, uint32_t& out) const {
    if (at > bytes_.size() || bytes_.size() - at < 4) return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + at;
    out = swap_ ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
    return true;
  }

  // String i of the table at `table`: its length and offset, then the bytes
  // (and the NUL the format puts after them), all inside the file.
  bool String(uint32_t table, uint32_t i, std::string& out) const {
    uint32_t length = 0, offset = 0;
    const std::size_t entry = std::size_t{table} + std::size_t{i} * 8;
    if (!Word(entry, length) || !Word(entry + 4, offset)) return false;
    if (offset > bytes_.size() || bytes_.size() - offset < std::size_t{length} + 1) return false;
    if (bytes_[offset + length] != '\0') return false;
    out.assign(bytes_.substr(offset, length));
    return true;
  }

 private:
  std::string_view bytes_;
  bool swap_;
};

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    const std::size_t nul = s.find('\0', at);
    parts.push_back(s.substr(at, nul == std::string::npos ? std::string::npos : nul - at));
    if (nul == std::string::npos) return parts;
    at = nul + 1;
  }
}

}  // namespace

MoFile ReadMo(std::string_view bytes) {
  MoFile mo;
  uint32_t magic = 0;
  if (!Reader(bytes, false).Word(0, magic) || (magic != kMagic && magic != 0xde120495)) {
    mo.error = "not a compiled gettext catalog (no .mo magic number)";
    return mo;
  }
  const Reader r(bytes, magic != kMagic);
  uint32_t revision = 0, count = 0, originals = 0, translations = 0;
  if (!r.Word(4, revision) || !r.Word(8, count) || !r.Word(12, originals) || !r.Word(16, translations)) {
    mo.error = "truncated header";
    return mo;
  }
  if (revision >> 16 > 1) {
    mo.error = "unknown format revision " + std::to_string(revision >> 16);
    return mo;
  }
  // Every string takes at least 8 bytes of each table: a count beyond what
  // the file can hold is a lie, refused before anything is reserved.
  if (count > bytes.size() / 16) {
    mo.error = "the message count exceeds what the file holds";
    return mo;
  }
  for (uint32_t i = 0; i < count; ++i) {
    std::string id, str;
    if (!r.String(originals, i, id) || !r.String(translations, i, str)) {
      mo.error = "message " + std::to_string(i + 1) + " lies outside the file";
      mo.messages.clear();
      return mo;
    }
    if (id.empty()) {
      mo.has_header = true;
      mo.header = str;
      continue;
    }
    MoMessage m;
    m.number = i + 1;
    const std::size_t nul = id.find('\0');
    m.msgid = id.substr(0, nul);
    if (nul != std::string::npos) m.msgid_plural = id.substr(nul + 1);
    m.msgstr = m.msgid_plural.empty() ? std::vector<std::string>{str} : Split(str);
    mo.messages.push_back(std::move(m));
  }
  mo.ok = true;
  return mo;
}

}  // namespace lint
