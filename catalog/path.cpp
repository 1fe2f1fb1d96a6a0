// The path search: the catalog files a list of locale names names, most
// specific first, as glibc tries them; opening a domain's catalogs.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <plurals/plurals_catalog.h>

namespace {

// One candidate locale name's parts, as glibc's explode_name splits it.
struct Parts {
  std::string language, territory, codeset, normalized, modifier;
  int mask = 0;  // 1 normalized codeset, 2 codeset, 4 territory, 8 modifier
};

Parts Explode(const std::string& name) {
  Parts p;
  size_t i = name.find_first_of("_.@");
  if (i == 0) {  // no language: the name as it is
    p.language = name;
    return p;
  }
  if (i == std::string::npos) i = name.size();
  p.language = name.substr(0, i);
  if (i < name.size() && name[i] == '_') {
    const size_t e = std::min(name.find_first_of(".@", i + 1), name.size());
    p.territory = name.substr(i + 1, e - i - 1);
    if (!p.territory.empty()) p.mask |= 4;
    i = e;
  }
  if (i < name.size() && name[i] == '.') {
    const size_t e = std::min(name.find('@', i + 1), name.size());
    p.codeset = name.substr(i + 1, e - i - 1);
    if (!p.codeset.empty()) {
      p.mask |= 2;
      bool digits = true;
      for (char ch : p.codeset)
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
          p.normalized += static_cast<char>(ch | 0x20);
          digits = false;
        } else if (ch >= '0' && ch <= '9') {
          p.normalized += ch;
        }
      if (digits) p.normalized = "iso" + p.normalized;
      if (p.normalized != p.codeset) p.mask |= 1;
    }
    i = e;
  }
  if (i < name.size() && name[i] == '@') {
    p.modifier = name.substr(i + 1);
    if (!p.modifier.empty()) p.mask |= 8;
  }
  return p;
}

}  // namespace

extern "C" {

size_t PluralsCatalogPath(const char* dir, const char* locales, const char* domain, size_t index, char* buf,
                          size_t size) PLURALS_NOEXCEPT {
  if (dir == nullptr || locales == nullptr || domain == nullptr) return 0;
  try {
    const std::string list = locales;
    size_t from = 0;
    while (from <= list.size()) {
      size_t end = list.find(':', from);
      if (end == std::string::npos) end = list.size();
      const std::string name = list.substr(from, end - from);
      from = end + 1;
      if (name.empty()) continue;
      if (name == "C" || name == "POSIX") return 0;
      const Parts p = Explode(name);
      // Every combination of the parts the name has, most specific first,
      // never both spellings of the codeset at once (glibc's order).
      for (int m = p.mask; m >= 0; --m) {
        if ((m & ~p.mask) != 0 || ((m & 2) && (m & 1))) continue;
        if (index-- != 0) continue;
        std::string path = std::string(dir) + "/" + p.language;
        if (m & 4) path += "_" + p.territory;
        if (m & 2) path += "." + p.codeset;
        if (m & 1) path += "." + p.normalized;
        if (m & 8) path += "@" + p.modifier;
        path += std::string("/LC_MESSAGES/") + domain + ".mo";
        if (buf != nullptr && path.size() < size) std::memcpy(buf, path.c_str(), path.size() + 1);
        return path.size();
      }
    }
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

size_t PluralsCatalogOpenDomain(PluralsCatalog** catalogs, size_t capacity, const char* dir, const char* locales,
                                const char* domain, PluralsCatalogStatus* status) PLURALS_NOEXCEPT {
  if (status) *status = PluralsCatalogStatus{PLURALS_CATALOG_OK, 0, 0};
  size_t opened = 0;
  bool failed = false;
  if (catalogs == nullptr) return 0;
  std::vector<char> buf(256);
  try {
    for (size_t i = 0; opened < capacity; ++i) {
      size_t len = PluralsCatalogPath(dir, locales, domain, i, buf.data(), buf.size());
      if (len == 0) break;
      if (len >= buf.size()) {
        buf.resize(len + 1);
        PluralsCatalogPath(dir, locales, domain, i, buf.data(), buf.size());
      }
      PluralsCatalogStatus st;
      if (PluralsCatalogOpenFile(&catalogs[opened], buf.data(), &st) == 0) {
        ++opened;
      } else if (!(st.error == PLURALS_CATALOG_IO && (st.system_errno == ENOENT || st.system_errno == ENOTDIR)) && !failed && status) {
        *status = st;
        failed = true;
      }
    }
  } catch (const std::bad_alloc&) {
    if (status && !failed) *status = PluralsCatalogStatus{PLURALS_CATALOG_NO_MEMORY, 0, 0};
  }
  return opened;
}

}  // extern "C"
