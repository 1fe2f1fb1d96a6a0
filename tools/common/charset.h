// Text from one charset to another with iconv: how the tools and tests
// show what a catalog stores in the charset a reader expects. POSIX only
// (built where iconv is: PLURALS_TOOL_ICONV).
#ifndef PLURALS_TOOLS_COMMON_CHARSET_H
#define PLURALS_TOOLS_COMMON_CHARSET_H

#include <iconv.h>

#include <string>

namespace tool {

// One conversion, `from` to `to` (iconv's names). Closed, or when iconv
// does not know the pair, it converts nothing: text comes back as given.
// Transliterates only when opened so (a character `to` lacks becomes its
// nearest spelling or "?", as libintl writes a translation for an ASCII
// terminal); never drops a byte: text that does not convert whole comes
// back as given.
class Recoder {
 public:
  Recoder() = default;
  Recoder(const char* to, const char* from, bool transliterate = false) { Open(to, from, transliterate); }
  Recoder(const Recoder&) = delete;
  Recoder& operator=(const Recoder&) = delete;
  ~Recoder() { Close(); }

  // Replaces the conversion; false (and converts nothing) when iconv
  // cannot open it.
  bool Open(const char* to, const char* from, bool transliterate = false);
  void Close();
  bool Converts() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // `s` (up to its NUL) converted, or `s` itself.
  std::string operator()(const char* s) const;

 private:
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace tool

#endif  // PLURALS_TOOLS_COMMON_CHARSET_H
