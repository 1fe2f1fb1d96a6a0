#include "charset.h"

#include <cerrno>

namespace tool {

bool Recoder::Open(const char* to, const char* from, bool transliterate) {
  Close();
  cd_ = iconv_open(transliterate ? (std::string(to) + "//TRANSLIT").c_str() : to, from);
  return Converts();
}

void Recoder::Close() {
  if (Converts()) iconv_close(cd_);
  cd_ = reinterpret_cast<iconv_t>(-1);
}

std::string Recoder::operator()(const char* s) const {
  if (!Converts()) return s;
  std::string in = s;
  // Four bytes out for each byte in holds any single-byte charset's text in
  // UTF-8; a larger buffer is tried when iconv says it is short.
  for (size_t size = in.size() * 4 + 16;; size *= 2) {
    std::string out(size, '\0');
    char* ip = &in[0];
    char* op = &out[0];
    size_t il = in.size(), ol = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // the initial shift state
    const size_t r = iconv(cd_, &ip, &il, &op, &ol);
    if (r != static_cast<size_t>(-1) && iconv(cd_, nullptr, nullptr, &op, &ol) != static_cast<size_t>(-1)) {
      out.resize(out.size() - ol);
      return out;
    }
    if (errno != E2BIG) return s;
  }
}

}  // namespace tool
