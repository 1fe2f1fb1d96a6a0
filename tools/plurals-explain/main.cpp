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
    "       plurals-explain --cldr LOCALE --range A B\n"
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
    "                   (both show each form's samples; their --numbers also\n"
    "                   take decimals, \"1.5\", \"1.0\", \"-2.5\", \"1.2c6\", each\n"
    "                   printed with its category: \"1.5: one\")\n"
    "  --range A B      with --cldr: the category of the range from the\n"
    "                   decimal A to the decimal B (\"1\u20132: other\")\n"
    "  --upto N         list the counts 0..N by form (default 120)\n"
    "  --numbers N...   print the form of each count N (0..4294967295)\n"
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

// Starts as a decimal number does ("1.5", "-2.5", "1.2c6"): what --numbers
// takes for CLDR's rules, checked when read.
bool LooksDecimal(const char* s) {
  if (s[0] == '-') ++s;
  return *s >= '0' && *s <= '9';
}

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
  const char* gettext = nullptr;
  const char* cldr = nullptr;
  int cldr_type = PLURALS_CARDINAL;
  std::string gettext_text;  // what is explained as gettext
  uint32_t upto = 120;
  std::vector<uint32_t> numbers;
  std::vector<std::string> texts;  // --numbers as given, for CLDR's decimals
  const char* range[2] = {nullptr, nullptr};
  bool in_numbers = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    uint32_t n = 0;
    if (in_numbers && (IsNumber(arg) || LooksDecimal(arg))) {
      texts.push_back(arg);
      if (!IsNumber(arg)) continue;  // a decimal: only CLDR's rules take it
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
    } else if (std::strcmp(arg, "--range") == 0) {
      if (i + 2 >= argc) return Usage("--range takes two decimal numbers");
      range[0] = argv[++i];
      range[1] = argv[++i];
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
  std::vector<std::string> categories, notes, samples, number_lines;
  if (range[0] && (!cldr || cldr_type != PLURALS_CARDINAL))
    return Usage("--range takes --cldr LOCALE (CLDR's ranges are cardinal)");
  if (!cldr && texts.size() != numbers.size())
    return Usage("decimals in --numbers need --cldr or --ordinal; other rules take whole counts");
  if (cldr) {
    const PluralsCldr* found = PluralsFindCldr(cldr, cldr_type);
    static PluralsGettext cldr_rule;
    if (!found || PluralsCldrRule(cldr, cldr_type, &cldr_rule) != found->nplurals) {
      std::fprintf(stderr, "plurals-explain: no CLDR rule for the locale %s\n", explain::Quote(cldr).c_str());
      return 2;
    }
    header = "nplurals=" + std::to_string(found->nplurals) + "; plural=" + found->plural + ";";
    std::stringstream names(found->categories);
    for (std::string name; names >> name;) categories.push_back(name);
    for (int f = 0; f < found->nplurals; ++f) {
      PluralsSamples s;
      PluralsCldrSamples(found, PluralsCldrCategory(found, f), 6, &s);
      samples.push_back(explain::SamplesText(s));
    }
    // The categories only fractions reach, with their samples; none, no line.
    for (int c = 0; c < PLURALS_CATEGORY_COUNT; ++c) {
      if (!(PluralsCldrCategories(found) >> c & 1) || std::strstr(found->categories, PluralsCategoryName(c))) continue;
      PluralsSamples s;
      PluralsCldrSamples(found, c, 6, &s);
      notes.push_back(std::string("fractions only: ") + PluralsCategoryName(c));
      notes.push_back("  samples: " + explain::SamplesText(s));
    }
    auto category_of = [&](const char* text, int& category) {
      size_t at = 0;
      category = PluralsCldrSelectText(found, text, std::strlen(text), &at);
      if (category >= 0) return true;
      std::fprintf(stderr, "plurals-explain: %s is no decimal number: %s at byte %zu\n%s", explain::Quote(text).c_str(),
                   PluralsDecimalError(category), at, kUsage);
      return false;
    };
    std::size_t whole = 0;
    for (const std::string& t : texts) {
      int category = 0;
      if (!category_of(t.c_str(), category)) return 2;
      if (IsNumber(t.c_str()))  // a count: its form, as for every rule
        number_lines.push_back(t + ": form " +
                               std::to_string(PluralsGettextForm(&cldr_rule, numbers[whole++])));
      else
        number_lines.push_back(t + ": " + PluralsCategoryName(category));
    }
    if (range[0]) {
      int a = 0, b = 0;
      if (!category_of(range[0], a) || !category_of(range[1], b)) return 2;
      number_lines.push_back(std::string(range[0]) + "\u2013" + range[1] + ": " +
                             PluralsCategoryName(PluralsCldrRange(found, a, b)));
    }
    std::printf("cldr: %s %s (CLDR %s, for %s)\n", found->locale,
                cldr_type == PLURALS_ORDINAL ? "ordinal" : "cardinal", PluralsCldrVersion(),
                explain::Quote(cldr).c_str());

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
  e.samples = samples;
  e.number_lines = number_lines;
  e.notes = notes;
  if (compare_with) e.notes.push_back(explain::CompareWithCldr(e.selector, compare_with));
  std::fputs(explain::Report(text, e, upto, numbers).c_str(), stdout);
  return e.warnings.empty() ? 0 : 1;
}
