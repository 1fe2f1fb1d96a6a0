/*
 * Turns the status, code and offsets of a parsed plural header into one sentence for the user.
 * HeaderVerdict picks the wording by status, then by error code within the fallback and beyond
 * cases, and the two helpers above it fill in the place in the header and the limit that was
 * passed. It keeps no state and parses nothing itself, so `header` must be the same text that
 * `info` was read from, or the quoted byte will be wrong.
 */
#include "header_verdict.h"

#include <plurals/plurals_gettext.h>

#include "text.h"

namespace tool {
namespace {

std::string ByteAt(const PluralsHeader& info, const char* header, std::size_t length) {
  std::string s = "at byte " + std::to_string(info.at);
  // The length test comes first so that an offset at or past the end, as when the text stops too
  // early, reads nothing; such an offset, or one at a NUL, is given as a number only.
  if (info.at < length && header[info.at] != '\0') s += " (" + QuoteC(std::string(1, header[info.at])) + ")";
  return s;
}

// This library's own bound behind a PLURALS_GETTEXT_... code.
std::string Bound(int code) {
  switch (code) {
    case PLURALS_GETTEXT_TOO_LONG:
      return "an expression of at most " + std::to_string(PLURALS_HEADER_MAX_EXPRESSION) + " bytes";
    case PLURALS_GETTEXT_TOO_DEEP:
      return "nesting of at most " + std::to_string(PLURALS_GETTEXT_MAX_DEPTH);
    case PLURALS_GETTEXT_TOO_COMPLEX:
      return "at most " + std::to_string(PLURALS_GETTEXT_MAX_CODE) + " instructions";
    // A code with no limit listed here is described by the library's own error text.
    default:
      return PluralsGettextError(code);
  }
}

}  // namespace

std::string HeaderVerdict(const PluralsHeader& info, const char* header, std::size_t length) {
  const std::string fallback = ": glibc's fallback applies, n != 1 with 2 forms";
  switch (info.status) {
    case PLURALS_HEADER_READ:
      // A header that was read can still give a message, so callers cannot take
      // PLURALS_HEADER_READ to mean an empty result.
      if (info.nplurals == 0)
        return "nplurals is 0: glibc reads it and shows msgstr[0] for every count (served as 1 form)";
      return "";
    case PLURALS_HEADER_ABSENT:
      return "no plural fields (no Plural-Forms, nplurals= or plural=): glibc uses n != 1 with 2 forms";
    case PLURALS_HEADER_FALLBACK:
      switch (info.code) {
        case PLURALS_GETTEXT_NO_NPLURALS:
          // `plural_at` tells the two cases apart: without a plural= field `info.at` is reported
          // as the place of the Plural-Forms value, otherwise as that of plural= itself.
          if (info.plural_at == PLURALS_HEADER_NONE)
            return "the Plural-Forms value at byte " + std::to_string(info.at) + " has neither nplurals= nor plural=" +
                   fallback;
          return "plural= at byte " + std::to_string(info.at) + " has no nplurals= anywhere in the header" + fallback;
        case PLURALS_GETTEXT_NO_PLURAL:
          return "nplurals= at byte " + std::to_string(info.at) + " has no plural= anywhere in the header" + fallback;
        case PLURALS_GETTEXT_BAD_NPLURALS:
          return "nplurals= is not followed by a number " + ByteAt(info, header, length) + fallback;
        default:
          return std::string(PluralsGettextError(info.code)) + " " + ByteAt(info, header, length) +
                 " in the plural expression" + fallback;
      }
    case PLURALS_HEADER_TRAPS:
      return "division by zero " + ByteAt(info, header, length) +
             ": glibc reads the rule but stops the program (SIGFPE) wherever that division is reached; GNU libintl "
             "(0.22.3 on) and this library give form 0 there";
    case PLURALS_HEADER_BEYOND:
      // Tested before the general return because the outcome differs: here the header's rule is
      // kept with the number of forms capped, while the other codes replace the rule with n != 1.
      if (info.code == PLURALS_GETTEXT_BAD_NPLURALS)
        return "nplurals " + std::to_string(info.nplurals) + " " + ByteAt(info, header, length) +
               " is above this library's own bound of " + std::to_string(PLURALS_GETTEXT_MAX_FORMS) +
               " forms, not gettext's (glibc reads it): served with " + std::to_string(PLURALS_GETTEXT_MAX_FORMS) +
               " forms, a value beyond them gives form 0";
      return std::string(PluralsGettextError(info.code)) + " " + ByteAt(info, header, length) +
             ": beyond this library's own bound (" + Bound(info.code) +
             "), not gettext's; glibc reads it, this library serves n != 1 with 2 forms instead";
    default:
      return PluralsHeaderStatus(info.status);
  }
}
}  // namespace tool
