// The path search for any locale category, with locale.alias expanded as
// glibc's gettext expands it. Plain C-style code: no allocation, no C++
// runtime (a C program that links the runtime gains no libstdc++ from it).
#include <plurals/plurals_catalog.h>

#include <errno.h>
#include <string.h>

namespace {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// Whether the `n` bytes at `a` equal the `n` bytes at `b`, ignoring ASCII case
// (glibc compares aliases so: "POLISH" is "polish").
bool SameNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Appends `n` bytes to the path being written; `at` counts every byte, so
// that a path longer than the buffer still reports its length.
struct Out {
  char* buf;
  size_t size;
  size_t at;
  void Put(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i, ++at)
      if (buf != nullptr && at < size) buf[at] = p[i];
  }
  void Put(const char* s) { Put(s, strlen(s)); }
};

// A locale name's parts, as slices of the name (glibc's split:
// language[_territory][.codeset][@modifier]).
struct Slice {
  const char* p;
  size_t n;
};
struct Parts {
  Slice language, territory, codeset, modifier;
  char normalized[64];  // the codeset in lower case letters and digits, "iso" before digits alone
  size_t normalized_length;
  int mask;  // 1 normalized codeset, 2 codeset, 4 territory, 8 modifier
};

size_t Span(const char* s, size_t n, const char* stops) {
  size_t i = 0;
  while (i < n && strchr(stops, s[i]) == nullptr) ++i;
  return i;
}

void Explode(const char* name, size_t n, Parts* p) {
  memset(p, 0, sizeof *p);
  size_t i = Span(name, n, "_.@");
  p->language = Slice{name, i};
  if (i == 0) {  // no language: the name as it is
    p->language = Slice{name, n};
    return;
  }
  if (i < n && name[i] == '_') {
    const size_t e = i + 1 + Span(name + i + 1, n - i - 1, ".@");
    p->territory = Slice{name + i + 1, e - i - 1};
    if (p->territory.n != 0) p->mask |= 4;
    i = e;
  }
  if (i < n && name[i] == '.') {
    const size_t e = i + 1 + Span(name + i + 1, n - i - 1, "@");
    p->codeset = Slice{name + i + 1, e - i - 1};
    if (p->codeset.n != 0) {
      p->mask |= 2;
      bool digits = true;
      size_t k = 0;
      char norm[sizeof p->normalized];
      for (size_t j = 0; j < p->codeset.n && k + 4 < sizeof norm; ++j) {
        const char c = p->codeset.p[j];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
          norm[k++] = Lower(c);
          digits = false;
        } else if (c >= '0' && c <= '9') {
          norm[k++] = c;
        }
      }
      if (digits) {
        memcpy(p->normalized, "iso", 3);
        memcpy(p->normalized + 3, norm, k);
        k += 3;
      } else {
        memcpy(p->normalized, norm, k);
      }
      p->normalized_length = k;
      if (k != p->codeset.n || memcmp(p->normalized, p->codeset.p, k) != 0) p->mask |= 1;
    }
    i = e;
  }
  if (i < n && name[i] == '@') {
    p->modifier = Slice{name + i + 1, n - i - 1};
    if (p->modifier.n != 0) p->mask |= 8;
  }
}

}  // namespace

extern "C" {

const char* PluralsLocaleAlias(const char* aliases, size_t length, const char* name, size_t name_length,
                               size_t* value_length) PLURALS_NOEXCEPT {
  if (value_length) *value_length = 0;
  if (aliases == nullptr || name == nullptr || name_length == 0) return nullptr;
  const char* end = aliases + length;
  for (const char* line = aliases; line < end;) {
    const char* eol = static_cast<const char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
    if (eol == nullptr) eol = end;
    const char* p = line;
    line = eol + 1;
    while (p < eol && IsSpace(*p)) ++p;
    if (p == eol || *p == '#') continue;
    const char* alias = p;
    while (p < eol && !IsSpace(*p)) ++p;
    const size_t alias_length = static_cast<size_t>(p - alias);
    while (p < eol && IsSpace(*p)) ++p;
    const char* value = p;
    while (p < eol && !IsSpace(*p) && *p != '\0') ++p;
    if (p == value) continue;  // an alias without a value names nothing
    if (alias_length == name_length && SameNoCase(alias, name, name_length)) {
      if (value_length) *value_length = static_cast<size_t>(p - value);
      return value;
    }
  }
  return nullptr;
}

size_t PluralsCatalogCategoryPath(const char* dir, const char* locales, const char* category, const char* domain,
                                  const char* aliases, size_t aliases_length, size_t index, char* buf,
                                  size_t size) PLURALS_NOEXCEPT {
  if (dir == nullptr || locales == nullptr || domain == nullptr) return 0;
  if (category == nullptr) category = "LC_MESSAGES";
  for (const char* from = locales;;) {
    const char* colon = strchr(from, ':');
    const size_t n = colon ? static_cast<size_t>(colon - from) : strlen(from);
    const char* name = from;
    if (n != 0) {
      if ((n == 1 && name[0] == 'C') || (n == 5 && memcmp(name, "POSIX", 5) == 0)) return 0;
      size_t alias_n = 0;
      const char* alias = PluralsLocaleAlias(aliases, aliases_length, name, n, &alias_n);
      Parts p;
      if (alias) Explode(alias, alias_n, &p);
      else Explode(name, n, &p);
      // Every combination of the parts the name has, most specific first,
      // never both spellings of the codeset at once (glibc's order).
      for (int m = p.mask; m >= 0; --m) {
        if ((m & ~p.mask) != 0 || ((m & 2) && (m & 1))) continue;
        if (index-- != 0) continue;
        Out out{buf, size, 0};
        out.Put(dir);
        out.Put("/");
        out.Put(p.language.p, p.language.n);
        if (m & 4) {
          out.Put("_");
          out.Put(p.territory.p, p.territory.n);
        }
        if (m & 2) {
          out.Put(".");
          out.Put(p.codeset.p, p.codeset.n);
        }
        if (m & 1) {
          out.Put(".");
          out.Put(p.normalized, p.normalized_length);
        }
        if (m & 8) {
          out.Put("@");
          out.Put(p.modifier.p, p.modifier.n);
        }
        out.Put("/");
        out.Put(category);
        out.Put("/");
        out.Put(domain);
        out.Put(".mo");
        if (buf != nullptr) {
          if (out.at < size) buf[out.at] = '\0';
          else if (size > 0) buf[0] = '\0';
        }
        return out.at;
      }
    }
    if (colon == nullptr) return 0;
    from = colon + 1;
  }
}

size_t PluralsCatalogOpenCategory(PluralsCatalog** catalogs, size_t capacity, const char* dir, const char* locales,
                                  const char* category, const char* domain, const char* aliases,
                                  size_t aliases_length, PluralsCatalogStatus* status) PLURALS_NOEXCEPT {
  if (status) *status = PluralsCatalogStatus{PLURALS_CATALOG_OK, 0, 0};
  if (catalogs == nullptr) return 0;
  size_t opened = 0;
  bool failed = false;
  char path[4096];
  for (size_t i = 0; opened < capacity; ++i) {
    const size_t len =
        PluralsCatalogCategoryPath(dir, locales, category, domain, aliases, aliases_length, i, path, sizeof path);
    if (len == 0) break;
    if (len >= sizeof path) continue;  // no file system takes a path that long
    PluralsCatalogStatus st;
    if (PluralsCatalogOpenFile(&catalogs[opened], path, &st) == 0) {
      ++opened;
    } else if (!(st.error == PLURALS_CATALOG_IO && (st.system_errno == ENOENT || st.system_errno == ENOTDIR)) &&
               !failed && status) {
      *status = st;
      failed = true;
    }
  }
  return opened;
}

}  // extern "C"
