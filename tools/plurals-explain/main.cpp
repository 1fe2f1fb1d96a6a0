// plurals-explain: shows what a plural rule text means, and what in it was
// ignored or looks wrong.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <plurals/plurals_languages.h>

#include "explain.h"

namespace {

const char kUsage[] =
    "usage: plurals-explain [--upto N] [--numbers N...] RULE\n"
    "       plurals-explain [--upto N] [--numbers N...] --lang LOCALE\n"
    "       plurals-explain -h | --help | --version\n";

const char kHelp[] =
    "\n"
    "Explains a plural rule text: its forms in words, which counts take each\n"
    "form, its expected-forms string, and warnings about anything in the text\n"
    "that was ignored or looks wrong.\n"
    "\n"
    "  RULE             the rule text, such as \"1; 2 4 10 t\" (quote it)\n"
    "  --lang LOCALE    the built-in rule of a language: pl, pt_BR, sr-Latn-RS\n"
    "  --upto N         list the counts 0..N by form (default 120)\n"
    "  --numbers N...   print the form of each count N (0..4294967295)\n"
    "                   instead; the list ends at the first argument that is\n"
    "                   not a number, or at --\n"
    "  -h, --help       this text\n"
    "  --version        the version\n"
    "\n"
    "Each warning is one line, \"warning: NAME at byte OFFSET: ...\", with NAME\n"
    "one of empty-segment, unread-text, ignored-text, number-out-of-range,\n"
    "reversed-range, range-past-modulo, never-matches, unused-form,\n"
    "zero-form-ignored, unusual-flag.\n"
    "\n"
    "Exit status: 0 the rule is clean, 1 it reads but something in it was\n"
    "ignored or is suspicious, 2 a usage error or an unknown language.\n";

bool IsNumber(const char* s) {
  if (!*s) return false;
  for (const char* p = s; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// A count in 0..2^32-1, written in decimal digits only.
bool ParseCount(const char* s, uint32_t& out) {
  if (!IsNumber(s)) return false;
  uint64_t v = 0;
  for (const char* p = s; *p; ++p) {
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > 0xFFFFFFFFu) return false;
  }
  out = static_cast<uint32_t>(v);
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
  uint32_t upto = 120;
  std::vector<uint32_t> numbers;
  bool in_numbers = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    uint32_t n = 0;
    if (in_numbers && IsNumber(arg)) {
      if (!ParseCount(arg, n))
        return Usage((std::string("the count ") + arg + " is outside 0..4294967295").c_str());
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
  if (lang && rule) return Usage("give a rule or --lang, not both");
  if (lang) {
    const PluralsLanguage* found = PluralsFindLanguage(lang);
    if (!found) {
      std::fprintf(stderr, "plurals-explain: no built-in rule for the locale %s\n",
                   explain::Quote(lang).c_str());
      return 2;
    }
    std::printf("language: %s (for %s)\ngettext: nplurals=%d; plural=%s;\n", found->code,
                explain::Quote(lang).c_str(), found->nplurals, found->plural);
    rule = found->cfg;
  }
  if (!rule) return Usage("no rule given");
  const explain::Explanation e = explain::Explain(rule);
  std::fputs(explain::Report(rule, e, upto, numbers).c_str(), stdout);
  return e.warnings.empty() ? 0 : 1;
}
