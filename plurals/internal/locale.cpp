#include "internal/locale.h"

#include <cstddef>
#include <cstdint>

#include <cstring>

#include "internal/ascii.h"
#include "internal/read.h"

namespace plurals_internal {

namespace {


// A bounded piece of the name: [begin, begin + size).
struct Piece {
  const char* begin = nullptr;
  std::size_t size = 0;
};

// Length of the run at `s` made of letters and digits, stopping at `limit`.
std::size_t Alnum(const char* s, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && (IsAlpha(s[n]) || IsDigit(s[n]))) ++n;
  return n;
}

bool Is(const Piece& p, const char* word) {
  const std::size_t n = std::strlen(word);
  if (p.size != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (Lower(p.begin[i]) != Lower(word[i])) return false;
  return true;
}

// Looks up language[_TERRITORY][@modifier], in the table's case: at most
// 8 + 1 + 4 + 1 + 32 bytes and the NUL.
const void* Try(Lookup lookup, const void* context, const Piece& language, const Piece* territory,
                const Piece* modifier) {
  char code[64];
  std::size_t at = 0;
  for (std::size_t i = 0; i < language.size; ++i) code[at++] = Lower(language.begin[i]);
  if (territory) {
    code[at++] = '_';
    // "zh_Hant" keeps its script's case; a territory is upper case.
    const bool script = territory->size == 4;
    for (std::size_t i = 0; i < territory->size; ++i)
      code[at++] = script ? (i == 0 ? Upper(territory->begin[i]) : Lower(territory->begin[i]))
                          : Upper(territory->begin[i]);
  }
  if (modifier) {
    code[at++] = '@';
    for (std::size_t i = 0; i < modifier->size; ++i) code[at++] = Lower(modifier->begin[i]);
  }
  code[at] = '\0';
  return lookup(code, context);
}

}  // namespace

const void* Find(const char* locale, Lookup lookup, const void* context) {
  if (!locale) return nullptr;
  // language: 2 to 8 letters ("pl", "ast", and BCP 47 allows up to 8).
  Piece language{locale, 0};
  while (language.size < 9 && IsAlpha(locale[language.size])) ++language.size;
  if (language.size < 2 || language.size > 8) return nullptr;
  const char* at = locale + language.size;

  Piece script, territory, variant, modifier;
  // Subtags after "_" or "-": a 4-letter script, a 2-letter or 3-digit
  // territory; variants and extensions of a BCP 47 tag are passed over.
  while (*at == '_' || *at == '-') {
    const std::size_t n = Alnum(at + 1, 9);
    if (n == 0 || n > 8) break;
    const Piece sub{at + 1, n};
    if (n == 4 && IsAlpha(sub.begin[0]) && !script.size && !territory.size)
      script = sub;
    else if ((n == 2 && IsAlpha(sub.begin[0]) && IsAlpha(sub.begin[1])) ||
             (n == 3 && IsDigit(sub.begin[0]) && IsDigit(sub.begin[1]) && IsDigit(sub.begin[2])))
      territory = territory.size ? territory : sub;
    else if (n == 1)
      break;  // a BCP 47 extension ("-u-...") or private use ("-x-...")
    else if (n >= 4 && !variant.size)
      variant = sub;  // "ca-ES-valencia": gettext's ca_ES@valencia
    at = sub.begin + n;
  }
  if (*at == '.') {  // the codeset plays no part
    ++at;
    while (*at && *at != '@') ++at;
  }
  if (*at == '@') {
    modifier.begin = ++at;
    while (modifier.size < 32 && (IsAlpha(at[modifier.size]) || IsDigit(at[modifier.size]) ||
                                  at[modifier.size] == '_' || at[modifier.size] == '-'))
      ++modifier.size;
  }
  // A BCP 47 variant or script stands for the modifier gettext uses.
  if (variant.size && !modifier.size) modifier = variant;
  if (script.size && !modifier.size) {
    if (Is(script, "Latn")) modifier = Piece{"latin", 5};
    else if (Is(script, "Cyrl")) modifier = Piece{"cyrillic", 8};
  }
  if (Is(language, "posix")) return nullptr;  // "C" is too short already

  const Piece* terr = territory.size ? &territory : nullptr;
  const Piece* mod = modifier.size ? &modifier : nullptr;
  const void* found = nullptr;
  if (terr && mod) found = Try(lookup, context, language, terr, mod);
  if (!found && mod) found = Try(lookup, context, language, nullptr, mod);
  if (!found && terr) found = Try(lookup, context, language, terr, nullptr);
  if (!found && script.size) found = Try(lookup, context, language, &script, nullptr);
  if (!found) found = Try(lookup, context, language, nullptr, nullptr);
  return found;
}

int Serve(const char* cfg, int nplurals, const char* plural, PluralsGettext* out) {
  if (cfg) {
    Plurals rule;
    PluralsReadCfg(&rule, cfg);
    return PluralsGettextFromRule(out, &rule);
  }
  // The table's expression, read in place with its nplurals; aside, so
  // that on failure `*out` is untouched.
  PluralsGettext read;
  const plurals_internal::ExpressionReading r = plurals_internal::ReadExpression(
      read, plural, 0, plurals_internal::kUnbounded, static_cast<uint64_t>(nplurals), false, false);
  if (r.error || r.divides_by_zero || nplurals <= 0 || nplurals > PLURALS_GETTEXT_MAX_FORMS) return 0;
  *out = read;
  return static_cast<int>(read.nplurals);
}

}  // namespace plurals_internal
