// The one text function of the library's one code space (plurals_gettext.h
// lays the space out). The decimal reader's and the catalog runtime's codes
// are in their own headers, which the engine does not include: their texts
// are here by value, and a test holds each name to its value and text.
#include "plurals_gettext.h"
#include "plurals_header.h"

const char* PluralsErrorText(int code) noexcept {
  switch (code) {
    case 0: return "no error";
    // The gettext reader.
    case PLURALS_GETTEXT_SYNTAX_ERROR: return "syntax error";
    case PLURALS_GETTEXT_TOO_LONG: return "text too long";
    case PLURALS_GETTEXT_TOO_DEEP: return "nested too deep";
    case PLURALS_GETTEXT_TOO_COMPLEX: return "expression too complex";
    case PLURALS_GETTEXT_NO_NPLURALS: return "nplurals missing";
    case PLURALS_GETTEXT_BAD_NPLURALS: return "nplurals is not a number from 1 to 255";
    case PLURALS_GETTEXT_NO_PLURAL: return "plural missing";
    case PLURALS_GETTEXT_DIVISION_BY_ZERO: return "division by zero";
    case PLURALS_GETTEXT_NUMBER_TOO_LARGE: return "number too large";
    case PLURALS_GETTEXT_FORMS_UNKNOWN: return "the number of forms cannot be decided";
    // The decimal reader (PLURALS_DECIMAL_..., plurals_cldr.h).
    case -21: return "a digit expected";
    case -22: return "not part of a decimal number";
    case -23: return "compact exponent too large";
    // The catalog runtime (PLURALS_CATALOG_..., plurals_catalog.h).
    case -31: return "the file ends inside its header";
    case -32: return "not a compiled gettext catalog (no .mo magic number)";
    case -33: return "unknown format revision";
    case -34: return "a table lies outside the file";
    case -35: return "a string lies outside the file";
    case -36: return "a string does not end with a NUL";
    case -37: return "a hash table slot names no string";
    case -38: return "the hash table has no free slot";
    case -39: return "a system-dependent string is malformed";
    case -40: return "system-dependent strings without a hash table";
    case -41: return "the file is larger than a catalog may be";
    case -42: return "not a regular file";
    case -43: return "cannot read the file";
    case -44: return "out of memory";
    case -45: return "a required argument is NULL";
    case -46: return "the strings overlap far beyond the file's size";
    // Why no rule serves an expression.
    case PLURALS_RULE_NOT_PROVEN: return "not proven";
    case PLURALS_RULE_TOO_MANY_COUNTS: return "too many counts to check";
    case PLURALS_RULE_TOO_MANY_FORMS: return "more than 4 forms";
    case PLURALS_RULE_BEYOND_NPLURALS: return "a value beyond nplurals is reachable";
    case PLURALS_RULE_NOT_ONE_RANGE: return "a form is not one range";
    case PLURALS_RULE_NOT_SEARCHED: return "not searched";
    // What a header says about its rule.
    case PLURALS_HEADER_ABSENT: return "no plural fields: glibc uses n != 1 with 2 forms";
    case PLURALS_HEADER_FALLBACK: return "unreadable to glibc, which falls back to n != 1 with 2 forms";
    case PLURALS_HEADER_TRAPS: return "read by glibc, which traps (SIGFPE) on a division by zero";
    case PLURALS_HEADER_BEYOND: return "read by glibc, but beyond this library's own bounds";
    default: return "unknown code";
  }
}

const char* PluralsGettextError(int code) noexcept {
  return code <= 0 && code >= PLURALS_GETTEXT_FORMS_UNKNOWN ? PluralsErrorText(code) : "unknown error";
}

const char* PluralsGettextRuleReason(int reason) noexcept {
  if (reason == PLURALS_RULE_FOUND) return "found";
  return reason > 0 && reason <= PLURALS_RULE_NOT_SEARCHED ? PluralsErrorText(reason) : "unknown reason";
}

const char* PluralsHeaderStatus(int status) noexcept {
  if (status == PLURALS_HEADER_READ) return "read";
  return status >= PLURALS_HEADER_ABSENT && status <= PLURALS_HEADER_BEYOND ? PluralsErrorText(status)
                                                                             : "unknown status";
}
