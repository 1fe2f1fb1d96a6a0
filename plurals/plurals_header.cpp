#include "plurals_header.h"

#include <cstring>

#include "internal/ascii.h"
#include "internal/read.h"

namespace {

// The header as glibc sees it: the bytes before the first NUL, at most
// `length` of them.
std::size_t Extent(const char* header, std::size_t length) {
  if (!header) return 0;
  const void* nul = std::memchr(header, '\0', length);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - header) : length;
}


}  // namespace

int PluralsReadHeader(PluralsGettext* out, const char* header, std::size_t length, PluralsHeader* info) noexcept {
  using namespace plurals_internal;
  PluralsHeader r{};
  const std::size_t size = Extent(header, length);
  const Fields f = FindFields(header, size, true);
  r.nplurals = f.nplurals;
  r.nplurals_at = f.nplurals_at == kNoField ? PLURALS_HEADER_NONE : f.nplurals_at;
  r.plural_at = f.plural_at == kNoField ? PLURALS_HEADER_NONE : f.plural_at;
  r.plural_length = f.plural_at == kNoField ? 0 : f.plural_end - f.plural_at;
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
  auto fall_back = [&](int status, int code, std::size_t at) {
    ServeFallback(*out);
    return finish(status, code, at);
  };
  if (f.nplurals_at == kNoField || f.plural_at == kNoField) {
    if (f.nplurals_at == kNoField && f.plural_at == kNoField && r.field_at == PLURALS_HEADER_NONE)
      return fall_back(PLURALS_HEADER_ABSENT, 0, 0);
    if (f.nplurals_at == kNoField)
      return fall_back(PLURALS_HEADER_FALLBACK, PLURALS_GETTEXT_NO_NPLURALS,
                       f.plural_at != kNoField ? f.plural_at - 7 : r.field_at);
    return fall_back(PLURALS_HEADER_FALLBACK, PLURALS_GETTEXT_NO_PLURAL, f.nplurals_at);
  }
  if (!f.number) return fall_back(PLURALS_HEADER_FALLBACK, PLURALS_GETTEXT_BAD_NPLURALS, f.number_at);
  if (r.plural_length > PLURALS_HEADER_MAX_EXPRESSION)
    return fall_back(PLURALS_HEADER_BEYOND, PLURALS_GETTEXT_TOO_LONG, r.plural_at + PLURALS_HEADER_MAX_EXPRESSION);
  // The expression in place, its numbers read as glibc's lexer reads them
  // (wrapped modulo 2^64); nplurals=0 is served as form 0 for every count,
  // nplurals above the bound with the bound's forms.
  // Bounded only where no ";" or newline ends it within the header.
  const std::size_t end = f.plural_end < size ? kUnbounded : f.plural_end;
  const ExpressionReading read = ReadExpression(*out, header, f.plural_at, end, f.nplurals, false, true);
  if (read.error)
    return fall_back(read.error == PLURALS_GETTEXT_SYNTAX_ERROR ? PLURALS_HEADER_FALLBACK : PLURALS_HEADER_BEYOND,
                     read.error, read.error_at);
  // A division by a constant zero: served, form 0 wherever the division is
  // reached (GNU libintl's answer; glibc traps there).
  if (read.divides_by_zero) return finish(PLURALS_HEADER_TRAPS, PLURALS_GETTEXT_DIVISION_BY_ZERO, read.zero_at);
  if (f.nplurals > PLURALS_GETTEXT_MAX_FORMS)
    return finish(PLURALS_HEADER_BEYOND, PLURALS_GETTEXT_BAD_NPLURALS, f.nplurals_at + 9);
  return finish(PLURALS_HEADER_READ, 0, f.plural_at);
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
    for (std::size_t i = 0; match && i < n; ++i)
      match = plurals_internal::Lower(header[line + i]) == plurals_internal::Lower(name[i]);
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
