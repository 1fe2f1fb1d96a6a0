#include "plurals_header.h"

#include <cstring>

namespace {

// The header as glibc sees it: the bytes before the first NUL, at most
// `length` of them.
std::size_t Extent(const char* header, std::size_t length) {
  if (!header) return 0;
  const void* nul = std::memchr(header, '\0', length);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - header) : length;
}

// strstr within `size` bytes: the offset of the first `word`, or none.
std::size_t Search(const char* text, std::size_t size, const char* word) {
  const std::size_t w = std::strlen(word);
  for (std::size_t at = 0; at + w <= size; ++at)
    if (text[at] == word[0] && std::memcmp(text + at, word, w) == 0) return at;
  return PLURALS_HEADER_NONE;
}

// glibc's isspace() in the C locale, which a catalog's header is read in
// whatever the program's locale: the expression's own lexer knows only
// space and tab.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The most that is handed to PluralsReadGettext before the expression:
// "nplurals=N; plural=" with N of up to 3 digits (its bound).
constexpr std::size_t kPrefix = 21;

struct Handed {
  char text[PLURALS_GETTEXT_MAX_TEXT + 1];
  std::size_t size;
  std::size_t expression;  // where the expression starts in `text`
};

// The offset in the header of byte `at` of the handed text.
std::size_t HeaderOffset(const Handed& h, std::size_t plural_at, std::size_t at) {
  return at < h.expression ? plural_at : plural_at + (at - h.expression);
}

// Writes "nplurals=N; plural=" and the expression into `h`. A number too
// large for 64 bits is written as the value glibc's lexer gives it
// (wrapped modulo 2^64), with leading zeros to keep every offset.
void Hand(Handed& h, uint64_t nplurals, const char* expression, std::size_t length) {
  char prefix[kPrefix + 1] = "nplurals=";
  std::size_t p = 9;
  char digits[4];
  int d = 0;
  do {
    digits[d++] = static_cast<char>('0' + nplurals % 10);
    nplurals /= 10;
  } while (nplurals && d < 3);
  while (d) prefix[p++] = digits[--d];
  std::memcpy(prefix + p, "; plural=", 9);
  p += 9;
  std::memcpy(h.text, prefix, p);
  h.expression = p;
  std::memcpy(h.text + p, expression, length);
  h.size = p + length;
  h.text[h.size] = '\0';
  for (std::size_t i = p; i < h.size;) {
    if (!(h.text[i] >= '0' && h.text[i] <= '9')) {
      ++i;
      continue;
    }
    std::size_t end = i;
    uint64_t wrapped = 0;
    bool overflow = false;
    for (; end < h.size && h.text[end] >= '0' && h.text[end] <= '9'; ++end) {
      const uint64_t digit = static_cast<uint64_t>(h.text[end] - '0');
      if (wrapped > (UINT64_MAX - digit) / 10) overflow = true;
      wrapped = wrapped * 10 + digit;
    }
    if (overflow)
      for (std::size_t k = end; k > i; --k) {
        h.text[k - 1] = static_cast<char>('0' + wrapped % 10);
        wrapped /= 10;
      }
    i = end;
  }
}

void Fallback(PluralsGettext* out) {
  PluralsReadGettext(out, "nplurals=2; plural=n != 1;", nullptr);
}

}  // namespace

int PluralsReadHeader(PluralsGettext* out, const char* header, std::size_t length, PluralsHeader* info) noexcept {
  PluralsHeader r{};
  const std::size_t size = Extent(header, length);
  r.nplurals = 2;
  r.nplurals_at = header ? Search(header, size, "nplurals=") : PLURALS_HEADER_NONE;
  const std::size_t plural = header ? Search(header, size, "plural=") : PLURALS_HEADER_NONE;
  r.plural_at = plural == PLURALS_HEADER_NONE ? plural : plural + 7;
  r.field_at = PLURALS_HEADER_NONE;
  if (header) {
    const char* field = PluralsHeaderField(header, size, "Plural-Forms", nullptr);
    if (field) r.field_at = static_cast<std::size_t>(field - header);
  }
  auto finish = [&](int status, int code, std::size_t at) {
    r.status = status;
    r.code = code;
    r.at = at;
    if (info) *info = r;
    return static_cast<int>(out->nplurals);
  };
  if (r.plural_at != PLURALS_HEADER_NONE) {
    std::size_t end = r.plural_at;
    while (end < size && header[end] != ';' && header[end] != '\n') ++end;
    r.plural_length = end - r.plural_at;
  }
  // The number first, as glibc reads it.
  bool number = false;
  if (r.nplurals_at != PLURALS_HEADER_NONE) {
    std::size_t at = r.nplurals_at + 9;
    while (at < size && IsSpace(header[at])) ++at;
    if (at < size && header[at] >= '0' && header[at] <= '9') {
      number = true;
      uint64_t v = 0;
      for (; at < size && header[at] >= '0' && header[at] <= '9'; ++at) {
        const uint64_t digit = static_cast<uint64_t>(header[at] - '0');
        v = v > (UINT64_MAX - digit) / 10 ? UINT64_MAX : v * 10 + digit;
      }
      r.nplurals = v;
    }
  }
  if (r.nplurals_at == PLURALS_HEADER_NONE || r.plural_at == PLURALS_HEADER_NONE) {
    Fallback(out);
    if (r.nplurals_at == PLURALS_HEADER_NONE && r.plural_at == PLURALS_HEADER_NONE && r.field_at == PLURALS_HEADER_NONE)
      return finish(PLURALS_HEADER_ABSENT, 0, 0);
    if (r.nplurals_at == PLURALS_HEADER_NONE)
      return finish(PLURALS_HEADER_FALLBACK, PLURALS_GETTEXT_NO_NPLURALS,
                    r.plural_at != PLURALS_HEADER_NONE ? r.plural_at - 7 : r.field_at);
    return finish(PLURALS_HEADER_FALLBACK, PLURALS_GETTEXT_NO_PLURAL, r.nplurals_at);
  }
  if (!number) {
    Fallback(out);
    std::size_t at = r.nplurals_at + 9;
    while (at < size && IsSpace(header[at])) ++at;
    return finish(PLURALS_HEADER_FALLBACK, PLURALS_GETTEXT_BAD_NPLURALS, at);
  }
  if (r.plural_length > PLURALS_HEADER_MAX_EXPRESSION) {
    Fallback(out);
    return finish(PLURALS_HEADER_BEYOND, PLURALS_GETTEXT_TOO_LONG, r.plural_at + PLURALS_HEADER_MAX_EXPRESSION);
  }
  // What the expression is read with: the header's nplurals within bounds;
  // 1 for nplurals = 0 (served as form 0 below), the bound for more (as
  // PluralsReadGettext serves nplurals above it).
  const bool above = r.nplurals > PLURALS_GETTEXT_MAX_FORMS;
  const uint64_t forms = r.nplurals == 0 ? 1 : above ? PLURALS_GETTEXT_MAX_FORMS : r.nplurals;
  static_assert(PLURALS_HEADER_MAX_EXPRESSION + kPrefix <= PLURALS_GETTEXT_MAX_TEXT, "the handed text fits");
  Handed h;
  Hand(h, forms, header + r.plural_at, r.plural_length);
  std::size_t at = 0;
  const int read = PluralsReadGettext(out, h.text, &at);
  // A division by a constant zero: PluralsReadGettext refuses it but serves
  // the expression, form 0 wherever the division is reached (GNU libintl's
  // answer; glibc traps there).
  const bool traps = read == PLURALS_GETTEXT_DIVISION_BY_ZERO;
  const std::size_t where = HeaderOffset(h, r.plural_at, at);
  if (read < 0 && !traps) {
    Fallback(out);
    return finish(read == PLURALS_GETTEXT_SYNTAX_ERROR ? PLURALS_HEADER_FALLBACK : PLURALS_HEADER_BEYOND, read, where);
  }
  if (r.nplurals == 0) PluralsReadGettext(out, "nplurals=1; plural=0;", nullptr);
  if (traps) return finish(PLURALS_HEADER_TRAPS, PLURALS_GETTEXT_DIVISION_BY_ZERO, where);
  if (above) return finish(PLURALS_HEADER_BEYOND, PLURALS_GETTEXT_BAD_NPLURALS, r.nplurals_at + 9);
  return finish(PLURALS_HEADER_READ, 0, r.plural_at);
}

const char* PluralsHeaderField(const char* header, std::size_t length, const char* name,
                               std::size_t* value_length) noexcept {
  if (!header || !name) return nullptr;
  const std::size_t size = Extent(header, length);
  const std::size_t n = std::strlen(name);
  for (std::size_t line = 0; line < size;) {
    std::size_t end = line;
    while (end < size && header[end] != '\n') ++end;
    bool match = line + n < end && header[line + n] == ':';
    for (std::size_t i = 0; match && i < n; ++i) match = Lower(header[line + i]) == Lower(name[i]);
    if (match) {
      std::size_t begin = line + n + 1, stop = end;
      while (begin < stop && (header[begin] == ' ' || header[begin] == '\t')) ++begin;
      if (stop > begin && header[stop - 1] == '\r') --stop;
      while (stop > begin && (header[stop - 1] == ' ' || header[stop - 1] == '\t')) --stop;
      if (value_length) *value_length = stop - begin;
      return header + begin;
    }
    line = end + 1;
  }
  return nullptr;
}

const char* PluralsHeaderStatus(int status) noexcept {
  switch (status) {
    case PLURALS_HEADER_READ: return "read";
    case PLURALS_HEADER_ABSENT: return "no plural fields: glibc uses n != 1 with 2 forms";
    case PLURALS_HEADER_FALLBACK: return "unreadable to glibc, which falls back to n != 1 with 2 forms";
    case PLURALS_HEADER_TRAPS: return "read by glibc, which traps (SIGFPE) on a division by zero";
    case PLURALS_HEADER_BEYOND: return "read by glibc, but beyond this library's own bounds";
    default: return "unknown status";
  }
}
