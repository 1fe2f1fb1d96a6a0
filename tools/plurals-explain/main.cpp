// plurals-explain: shows what a plural rule text means, and what in it was
// ignored or looks wrong.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>

#include <plurals/plurals_languages.h>

#include "explain.h"

namespace {

const char kUsage[] =
    "usage: plurals-explain [--upto N] [--numbers N...] RULE\n"
    "       plurals-explain [--upto N] [--numbers N...] --gettext HEADER-OR-EXPRESSION\n"
    "       plurals-explain [--upto N] [--numbers N...] --lang LOCALE\n"
    "       plurals-explain [--upto N] [--numbers N...] --gettext TEXT --lang LOCALE\n"
    "       plurals-explain [--upto N] [--numbers N...] --cldr LOCALE | --ordinal LOCALE\n"
    "       plurals-explain -h | --help | --version\n";

const char kHelp[] =
    "\n"
    "Explains a plural rule text or a gettext Plural-Forms header: its forms in\n"
    "words, which counts take each form, its expected-forms string, the other\n"
    "way to write it, and warnings about anything that was ignored or looks\n"
    "wrong.\n"
    "\n"
    "  RULE             the rule text, such as \"1; 2 4 10 t\" (quote it)\n"
    "  --gettext TEXT   a Plural-Forms value (\"nplurals=2; plural=n != 1;\") or a\n"
    "                   bare expression (\"n != 1\"); its equal rule text, proven\n"
    "                   for every count, is shown as rule: \"...\", or rule: none\n"
    "                   with the reason\n"
    "  --lang LOCALE    the built-in rule of a language: pl, pt_BR, sr-Latn-RS, ar,\n"
    "                   said against the language's CLDR rule; with --gettext,\n"
    "                   the header is said against the CLDR rule\n"
    "  --cldr LOCALE    the CLDR cardinal rule of a locale, each form named by\n"
    "                   its category\n"
    "  --ordinal LOCALE the CLDR ordinal rule of a locale (1st, 2nd, 3rd)\n"
    "  --upto N         list the counts 0..N by form (default 120)\n"
    "  --numbers N...   print the form of each count N (0..18446744073709551615)\n"
    "                   instead; the list ends at the first argument that is\n"
    "                   not a number, or at --\n"
    "  -h, --help       this text\n"
    "  --version        the version\n"
    "\n"
    "Each warning is one line, \"warning: NAME at byte OFFSET: ...\". For a rule\n"
    "text NAME is one of empty-segment, unread-text, ignored-text,\n"
    "number-out-of-range, reversed-range, range-past-modulo, never-matches,\n"
    "unused-form, zero-form-ignored, unusual-flag; for a gettext header one of\n"
    "unreachable-form, beyond-nplurals, division-by-zero, nplurals-mismatch,\n"
    "not-proven.\n"
    "\n"
    "Exit status: 0 the rule is clean, 1 it reads but something in it was\n"
    "ignored or is suspicious, 2 a usage error, a gettext expression that\n"
    "does not read, or an unknown language.\n";

bool IsNumber(const char* s) {
  if (!*s) return false;
  for (const char* p = s; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// A count in 0..2^64-1, written in decimal digits only.
bool ParseCount(const char* s, uint64_t& out) {
  if (!IsNumber(s)) return false;
  uint64_t v = 0;
  for (const char* p = s; *p; ++p) {
    const uint64_t digit = static_cast<uint64_t>(*p - '0');
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  out = v;
  return true;
}

int Usage(const char* problem) {
  std::fprintf(stderr, "plurals-explain: %s\n%s", problem, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* rule = nullptr;
  const char* lang = nullptr;
  const char* gettext = nullptr;
  const char* cldr = nullptr;
  int cldr_type = PLURALS_CARDINAL;
  std::string gettext_text;  // what is explained as gettext
  uint64_t upto = 120;
  std::vector<uint64_t> numbers;
  bool in_numbers = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    uint64_t n = 0;
    if (in_numbers && IsNumber(arg)) {
      if (!ParseCount(arg, n))
        return Usage((std::string("the count ") + arg + " is outside 0..18446744073709551615").c_str());
      numbers.push_back(n);
      continue;
    }
    in_numbers = false;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::printf("%s%s", kUsage, kHelp);
      return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
      std::printf("plurals-explain %d.%d.%d\n", PLURALS_VERSION_MAJOR, PLURALS_VERSION_MINOR,
                  PLURALS_VERSION_PATCH);
      return 0;
    }
    if (std::strcmp(arg, "--upto") == 0) {
      if (++i == argc || !ParseCount(argv[i], upto) || upto > 1000000)
        return Usage("--upto takes a count from 0 to 1000000");
    } else if (std::strcmp(arg, "--lang") == 0) {
      if (++i == argc) return Usage("--lang takes a locale name");
      lang = argv[i];
    } else if (std::strcmp(arg, "--cldr") == 0 || std::strcmp(arg, "--ordinal") == 0) {
      if (++i == argc) return Usage((std::string(arg) + " takes a locale name").c_str());
      if (cldr) return Usage("give one of --cldr and --ordinal");
      cldr = argv[i];
      cldr_type = std::strcmp(arg, "--ordinal") == 0 ? PLURALS_ORDINAL : PLURALS_CARDINAL;
    } else if (std::strcmp(arg, "--gettext") == 0) {
      if (++i == argc) return Usage("--gettext takes a Plural-Forms header or expression");
      gettext = argv[i];
    } else if (std::strcmp(arg, "--numbers") == 0) {
      in_numbers = true;
    } else if (std::strcmp(arg, "--") == 0) {
      if (i + 1 < argc) {
        if (rule) return Usage("give one rule");
        rule = argv[++i];
      }
      if (i + 1 < argc) return Usage("too many arguments");
    } else if (arg[0] == '-' && arg[1] == '-') {
      return Usage((std::string("unknown option ") + arg).c_str());
    } else if (!rule) {
      rule = arg;
    } else {
      return Usage("give one rule");
    }
  }
  const int sources = (lang != nullptr && !gettext) + (rule != nullptr) + (gettext != nullptr) + (cldr != nullptr);
  if (sources > 1 || (lang && gettext && (rule || cldr)))
    return Usage("give one of a rule, --gettext, --lang and --cldr or --ordinal");
  std::string header;                 // the Plural-Forms line to show
  const char* compare_with = nullptr;  // whose CLDR rule to hold the rule to
  std::vector<std::string> categories, notes;
  if (cldr) {
    const PluralsCldr* found = PluralsFindCldr(cldr, cldr_type);
    if (!found) {
      std::fprintf(stderr, "plurals-explain: no CLDR rule for the locale %s\n", explain::Quote(cldr).c_str());
      return 2;
    }
    std::printf("cldr: %s %s (CLDR %s, for %s)\n", found->locale,
                cldr_type == PLURALS_ORDINAL ? "ordinal" : "cardinal", PluralsCldrVersion(),
                explain::Quote(cldr).c_str());
    header = "nplurals=" + std::to_string(found->nplurals) + "; plural=" + found->plural + ";";
    std::stringstream names(found->categories);
    for (std::string name; names >> name;) categories.push_back(name);
    if (*found->fraction_only) notes.push_back(std::string("fractions only: ") + found->fraction_only);
    if (found->cfg) rule = found->cfg;
    else gettext_text = header;
  } else if (lang) {
    const PluralsLanguage* found = PluralsFindAnyLanguage(lang);
    if (!gettext && !found) {
      std::fprintf(stderr, "plurals-explain: no built-in rule for the locale %s\n",
                   explain::Quote(lang).c_str());
      return 2;
    }
    compare_with = lang;
    if (!gettext) {
      std::printf("language: %s (for %s)\n", found->code, explain::Quote(lang).c_str());
      header = "nplurals=" + std::to_string(found->nplurals) + "; plural=" + found->plural + ";";
      if (found->cfg) rule = found->cfg;
      else gettext_text = header;
    }
  }
  if (gettext) gettext_text = gettext;
  if (!rule && gettext_text.empty()) return Usage("no rule given");
  explain::Explanation e;
  const char* text = rule;
  if (!gettext_text.empty()) {
    int error = 0;
    std::size_t at = 0;
    if (!explain::ExplainGettext(gettext_text.c_str(), e, error, at)) {
      std::fprintf(stderr, "plurals-explain: the gettext text %s does not read: %s at byte %zu\n%s",
                   explain::Quote(gettext_text).c_str(), PluralsGettextError(error), at, kUsage);
      return 2;
    }
    text = gettext_text.c_str();
  } else {
    e = explain::Explain(rule);
  }
  if (!header.empty()) e.header = header;
  e.categories = categories;
  e.notes = notes;
  if (compare_with) e.notes.push_back(explain::CompareWithCldr(e.selector, compare_with));
  std::fputs(explain::Report(text, e, static_cast<uint32_t>(upto), numbers).c_str(), stdout);
  return e.warnings.empty() ? 0 : 1;
}
