// The path search: the catalog files a list of locale names names, most
// specific first, as glibc tries them, in any category's folder and with
// locale.alias expanded as glibc expands it; opening a domain's catalogs.
// Spans into the caller's strings and the caller's buffer: nothing here
// allocates but a path longer than the stack buffer.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <plurals/plurals_catalog.h>

namespace {

// A piece of one of the caller's strings.
struct Span {
  const char* p;
  size_t n;
};

// One candidate locale name's parts, as glibc's explode_name splits it.
struct Parts {
  Span language, territory, codeset, modifier;
  bool normalized_differs;  // the normalized codeset is not the codeset's own text
  int mask;  // 1 normalized codeset, 2 codeset, 4 territory, 8 modifier
};

size_t FindFirstOf(Span s, size_t from, const char* set) {
  for (size_t i = from; i < s.n; ++i)
    if (std::strchr(set, s.p[i]) != nullptr) return i;
  return s.n;
}

Parts Explode(Span name) {
  Parts p{};
  size_t i = FindFirstOf(name, 0, "_.@");
  if (i == 0) {  // no language: the name as it is
    p.language = name;
    return p;
  }
  p.language = Span{name.p, i};
  if (i < name.n && name.p[i] == '_') {
    const size_t e = FindFirstOf(name, i + 1, ".@");
    p.territory = Span{name.p + i + 1, e - i - 1};
    if (p.territory.n != 0) p.mask |= 4;
    i = e;
  }
  if (i < name.n && name.p[i] == '.') {
    const size_t e = FindFirstOf(name, i + 1, "@");
    p.codeset = Span{name.p + i + 1, e - i - 1};
    if (p.codeset.n != 0) {
      p.mask |= 2;
      // The normalized codeset (letters lowered, digits kept, the rest
      // dropped, "iso" before a codeset of no letters) is the codeset's own
      // text only when that is all lower-case letters and digits, one
      // letter at least.
      bool letter = false, same = true;
      for (size_t k = 0; k < p.codeset.n; ++k) {
        const char ch = p.codeset.p[k];
        if (ch >= 'a' && ch <= 'z') letter = true;
        else if (ch >= 'A' && ch <= 'Z') letter = true, same = false;
        else if (!(ch >= '0' && ch <= '9')) same = false;
      }
      p.normalized_differs = !(same && letter);
      if (p.normalized_differs) p.mask |= 1;
    }
    i = e;
  }
  if (i < name.n && name.p[i] == '@') {
    p.modifier = Span{name.p + i + 1, name.n - i - 1};
    if (p.modifier.n != 0) p.mask |= 8;
  }
  return p;
}

// Writes bytes into [buf, buf + size) as far as they fit, and counts them
// all.
struct Writer {
  char* buf;
  size_t size;
  size_t length;
  void Put(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i, ++length)
      if (length < size) buf[length] = p[i];
  }
  void Put(const char* s) { Put(s, std::strlen(s)); }
  void Put(char c) { Put(&c, 1); }
  void Put(Span s) { Put(s.p, s.n); }
};

void PutNormalized(Writer& w, Span codeset) {
  bool letter = false;
  for (size_t k = 0; k < codeset.n; ++k) {
    const char ch = codeset.p[k];
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) letter = true;
  }
  if (!letter) w.Put("iso");
  for (size_t k = 0; k < codeset.n; ++k) {
    const char ch = codeset.p[k];
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) w.Put(static_cast<char>(ch | 0x20));
    else if (ch >= '0' && ch <= '9') w.Put(ch);
  }
}

// The candidate path of the parts in mask m.
void Compose(Writer& w, const Parts& p, int m, const char* dir, const char* category, const char* domain) {
  w.Put(dir);
  w.Put('/');
  w.Put(p.language);
  if (m & 4) w.Put('_'), w.Put(p.territory);
  if (m & 2) w.Put('.'), w.Put(p.codeset);
  if (m & 1) w.Put('.'), PutNormalized(w, p.codeset);
  if (m & 8) w.Put('@'), w.Put(p.modifier);
  w.Put('/');
  w.Put(category);
  w.Put('/');
  w.Put(domain);
  w.Put(".mo");
}

bool Is(Span s, const char* word) { return s.n == std::strlen(word) && std::memcmp(s.p, word, s.n) == 0; }

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// Whether two spans are equal without regard to ASCII case (glibc
// compares aliases so: "POLISH" is "polish").
bool SameNoCase(Span a, Span b) {
  if (a.n != b.n) return false;
  for (size_t i = 0; i < a.n; ++i)
    if (Lower(a.p[i]) != Lower(b.p[i])) return false;
  return true;
}

}  // namespace

extern "C" {

const char* PluralsLocaleAlias(const char* aliases, size_t length, const char* name, size_t name_length,
                               size_t* value_length) PLURALS_NOEXCEPT {
  if (value_length) *value_length = 0;
  if (aliases == nullptr || name == nullptr || name_length == 0) return nullptr;
  const char* end = aliases + length;
  for (const char* line = aliases; line < end;) {
    const char* eol = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    if (eol == nullptr) eol = end;
    const char* p = line;
    line = eol + 1;
    while (p < eol && IsSpace(*p)) ++p;
    // Most lines name another alias: their first letter says so.
    if (p == eol || *p == '#' || Lower(*p) != Lower(name[0])) continue;
    const char* alias = p;
    while (p < eol && !IsSpace(*p)) ++p;
    const Span key{alias, static_cast<size_t>(p - alias)};
    while (p < eol && IsSpace(*p)) ++p;
    const char* value = p;
    while (p < eol && !IsSpace(*p) && *p != '\0') ++p;
    if (p == value) continue;  // an alias without a value names nothing
    if (SameNoCase(key, Span{name, name_length})) {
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
  const Span list{locales, std::strlen(locales)};
  size_t from = 0;
  while (from <= list.n) {
    const size_t end = FindFirstOf(list, from, ":");
    Span name{list.p + from, end - from};
    from = end + 1;
    if (name.n == 0) continue;
    if (Is(name, "C") || Is(name, "POSIX")) return 0;
    // An alias stands for the name, which is then not tried itself.
    size_t alias_length = 0;
    if (const char* alias = PluralsLocaleAlias(aliases, aliases_length, name.p, name.n, &alias_length))
      name = Span{alias, alias_length};
    const Parts p = Explode(name);
    // Every combination of the parts the name has, most specific first,
    // never both spellings of the codeset at once (glibc's order).
    for (int m = p.mask; m >= 0; --m) {
      if ((m & ~p.mask) != 0 || ((m & 2) && (m & 1))) continue;
      if (index-- != 0) continue;
      // Counted first, written only when it fits whole with its NUL.
      Writer count{nullptr, 0, 0};
      Compose(count, p, m, dir, category, domain);
      if (buf != nullptr && count.length < size) {
        Writer w{buf, size, 0};
        Compose(w, p, m, dir, category, domain);
        w.Put('\0');
      }
      return count.length;
    }
  }
  return 0;
}

size_t PluralsCatalogPath(const char* dir, const char* locales, const char* domain, size_t index, char* buf,
                          size_t size) PLURALS_NOEXCEPT {
  return PluralsCatalogCategoryPath(dir, locales, "LC_MESSAGES", domain, nullptr, 0, index, buf, size);
}

size_t PluralsCatalogOpenCategory(PluralsCatalog** catalogs, size_t capacity, const char* dir, const char* locales,
                                  const char* category, const char* domain, const char* aliases,
                                  size_t aliases_length, PluralsCatalogStatus* status) PLURALS_NOEXCEPT {
  if (status) *status = PluralsCatalogStatus{PLURALS_CATALOG_OK, 0, 0};
  size_t opened = 0;
  bool failed = false;
  if (catalogs == nullptr) return 0;
  char local[256];
  char* buf = local;
  size_t buf_size = sizeof local;
  for (size_t i = 0; opened < capacity; ++i) {
    const size_t len =
        PluralsCatalogCategoryPath(dir, locales, category, domain, aliases, aliases_length, i, buf, buf_size);
    if (len == 0) break;
    if (len >= buf_size) {
      char* bigger = static_cast<char*>(std::malloc(len + 1));
      if (bigger == nullptr) {
        if (status && !failed) *status = PluralsCatalogStatus{PLURALS_CATALOG_NO_MEMORY, 0, 0};
        break;
      }
      if (buf != local) std::free(buf);
      buf = bigger;
      buf_size = len + 1;
      PluralsCatalogCategoryPath(dir, locales, category, domain, aliases, aliases_length, i, buf, buf_size);
    }
    PluralsCatalogStatus st;
    if (PluralsCatalogOpenFile(&catalogs[opened], buf, &st) == 0) {
      ++opened;
    } else if (!(st.error == PLURALS_CATALOG_IO && (st.system_errno == ENOENT || st.system_errno == ENOTDIR)) &&
               !failed && status) {
      *status = st;
      failed = true;
    }
  }
  if (buf != local) std::free(buf);
  return opened;
}

size_t PluralsCatalogOpenDomain(PluralsCatalog** catalogs, size_t capacity, const char* dir, const char* locales,
                                const char* domain, PluralsCatalogStatus* status) PLURALS_NOEXCEPT {
  return PluralsCatalogOpenCategory(catalogs, capacity, dir, locales, "LC_MESSAGES", domain, nullptr, 0, status);
}

}  // extern "C"
