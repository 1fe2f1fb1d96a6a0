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
#include "internal/header_text.h"

namespace {

// Runs the command line tool: ParseOptions fills Options, CheckSources refuses combinations that
// do not go together, and Run looks up a table rule where one is asked for, explains the subject
// and prints the report. The steps hand back kGoOn to continue or an exit status that main returns
// as it is. Lookups leave their results in Subject, which ExplainSubject reads to choose what to
// explain and Print merges into the Explanation. Errors go to stderr with status 2, the report to
// stdout.
const char kUsage[] =
    "usage: plurals-explain [--upto N] [--numbers N...] RULE\n"
    "       plurals-explain [--upto N] [--numbers N...] --gettext HEADER-OR-EXPRESSION\n"
    "       plurals-explain [--upto N] [--numbers N...] --lang LOCALE\n"
    "       plurals-explain [--upto N] [--numbers N...] --gettext TEXT --lang LOCALE\n"
    "       plurals-explain [--upto N] [--numbers N...] --header HEADER [--lang LOCALE]\n"
    "       plurals-explain [--upto N] [--numbers N...] --cldr LOCALE | --ordinal LOCALE\n"
    "       plurals-explain [--upto N] [--numbers N...] --cldr LOCALE --cldr-version V\n"
    "       plurals-explain --cldr LOCALE --range A B\n"
    "       plurals-explain -h | --help | --version\n";

// Printed straight after kUsage, hence the empty first line. It repeats values kept elsewhere,
// such as the default of --upto from Options and the warning names passed to Warn, so a change
// there needs one here.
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
    "                   with the reason; a text with nplurals= or plural= in it\n"
    "                   is read as glibc reads a catalog's header\n"
    "  --header HEADER  a catalog's whole header entry, as in a .po file's\n"
    "                   msgstr \"\" (its escapes \\n, \\r, \\t, \\\", \\\\ read as there):\n"
    "                   what serves the catalog as glibc reads it, its rule or\n"
    "                   glibc's fallback n != 1 (with a glibc-fallback warning)\n"
    "  --lang LOCALE    the built-in rule of a language: pl, pt_BR, sr-Latn-RS, ar,\n"
    "                   said against the language's CLDR rule; with --gettext,\n"
    "                   the header is said against the CLDR rule\n"
    "  --cldr LOCALE    the CLDR cardinal rule of a locale, each form named by\n"
    "                   its category\n"
    "  --ordinal LOCALE the CLDR ordinal rule of a locale (1st, 2nd, 3rd)\n"
    "                   (both say when the locale's rules last changed in CLDR\n"
    "                   and what they were before, with the versions)\n"
    "  --cldr-version V with --cldr or --ordinal: the rule as CLDR version V had\n"
    "                   it (36 to the table's, \"41\" or \"41.0\")\n"
    "                   (both show each form's samples; their --numbers also\n"
    "                   take decimals, \"1.5\", \"1.0\", \"-2.5\", \"1.2c6\", each\n"
    "                   printed with its category: \"1.5: one\")\n"
    "  --range A B      with --cldr: the category of the range from the\n"
    "                   decimal A to the decimal B (\"1\u20132: other\")\n"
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
    "not-proven, glibc-fallback, beyond-bounds. Each refusal says whose rule it\n"
    "is: glibc's fallback, glibc's crash (SIGFPE), or this library's own bound.\n"
    "\n"
    "Exit status: 0 the rule is clean, 1 it reads but something in it was\n"
    "ignored or is suspicious, 2 a usage error, a gettext text that glibc\n"
    "does not read or that is beyond this library's bounds, or an unknown\n"
    "language.\n";

// Starts as a decimal number does ("1.5", "-2.5", "1.2c6"): what --numbers
// takes for CLDR's rules, checked when read.
bool LooksDecimal(const char* s) {
  // One minus is skipped, so "-2.5" passes while "--upto" and "--" do not and can end a list of
  // numbers. Just the first digit is looked at: a rule text such as "1; 2 4 10 t" passes too, and
  // after --numbers it needs "--" in front.
  if (s[0] == '-') ++s;
  return *s >= '0' && *s <= '9';
}

bool IsNumber(const char* s) {
  // Without this the loop would find nothing wrong with an empty string and call it a number.
  if (!*s) return false;
  for (const char* p = s; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// A count in 0..2^64-1, written in decimal digits only.
bool ParseCount(const char* s, uint64_t& out) {
  // out is written on success alone, so a caller's default survives a refused text.
  if (!IsNumber(s)) return false;
  uint64_t v = 0;
  for (const char* p = s; *p; ++p) {
    const uint64_t digit = static_cast<uint64_t>(*p - '0');
    // Tests before multiplying, as the product could wrap. With v at 1844674407370955161, a digit
    // 5 gives the limit 1844674407370955161 and is taken, making 2^64-1; a digit 6 gives the limit
    // 1844674407370955160 and is refused.
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  out = v;
  return true;
}

// Returns the exit status for a usage error, so callers can report and leave in one statement.
int Usage(const char* problem) {
  std::fprintf(stderr, "plurals-explain: %s\n%s", problem, kUsage);
  return 2;
}

// What the command line asks for.
struct Options {
  const char* rule = nullptr;
  const char* lang = nullptr;
  const char* gettext = nullptr;
  const char* header_entry = nullptr;
  const char* cldr = nullptr;
  int cldr_type = PLURALS_CARDINAL;
  uint64_t upto = 120;
  // Holds the values of the whole counts among texts, in the same order. CheckSources sees from
  // unequal sizes that a decimal was given, and LookUpCldr walks the two lists side by side.
  std::vector<uint64_t> numbers;
  std::vector<std::string> texts;  // --numbers as given, decimals too (CLDR's rules take them)
  // Both are set together, so testing the first is enough.
  const char* range[2] = {nullptr, nullptr};
  int cldr_version = 0;  // 0: the table's
};

// An exit status, or none yet: the run goes on.
constexpr int kGoOn = -1;

// Takes the option at argv[i] and its value (moving i past it); kGoOn, or
// the exit status after --help, --version or a usage error.
int TakeOption(int argc, char** argv, int& i, bool& in_numbers, Options& o) {
  const char* arg = argv[i];
  if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  if (std::strcmp(arg, "--version") == 0) {
    std::printf("plurals-explain %d.%d.%d\n", PLURALS_VERSION_MAJOR, PLURALS_VERSION_MINOR, PLURALS_VERSION_PATCH);
    return 0;
  }
  if (std::strcmp(arg, "--upto") == 0) {
    // The step onto the value comes first, and reaching argc means there is none; the tests after
    // it then do not run.
    if (++i == argc || !ParseCount(argv[i], o.upto) || o.upto > 1000000)
      return Usage("--upto takes a count from 0 to 1000000");
  } else if (std::strcmp(arg, "--lang") == 0) {
    if (++i == argc) return Usage("--lang takes a locale name");
    o.lang = argv[i];
  } else if (std::strcmp(arg, "--cldr") == 0 || std::strcmp(arg, "--ordinal") == 0) {
    // The temporary string lives until the whole statement ends, so Usage can still read its
    // characters.
    if (++i == argc) return Usage((std::string(arg) + " takes a locale name").c_str());
    // Both options share one field, so giving the same one twice is refused as well.
    if (o.cldr) return Usage("give one of --cldr and --ordinal");
    o.cldr = argv[i];
    o.cldr_type = std::strcmp(arg, "--ordinal") == 0 ? PLURALS_ORDINAL : PLURALS_CARDINAL;
  } else if (std::strcmp(arg, "--cldr-version") == 0) {
    uint64_t v = 0;
    // A missing value becomes an empty text, which ParseCount refuses, so one message covers both
    // cases.
    std::string text = ++i == argc ? "" : argv[i];
    // "41.0" becomes "41"; "41.1" keeps its dot and is refused as no count.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    // atoi takes the leading digits of the table's version text. The upper limit also makes the
    // cast to int below lossless.
    if (!ParseCount(text.c_str(), v) || v < static_cast<uint64_t>(PluralsCldrOldestVersion()) ||
        v > static_cast<uint64_t>(std::atoi(PluralsCldrVersion())))
      return Usage(("--cldr-version takes a CLDR version from " + std::to_string(PluralsCldrOldestVersion()) +
                    " to " + std::to_string(std::atoi(PluralsCldrVersion())))
                       .c_str());
    o.cldr_version = static_cast<int>(v);
  } else if (std::strcmp(arg, "--gettext") == 0) {
    if (++i == argc) return Usage("--gettext takes a Plural-Forms header or expression");
    o.gettext = argv[i];
  } else if (std::strcmp(arg, "--header") == 0) {
    if (++i == argc) return Usage("--header takes a catalog's header entry");
    o.header_entry = argv[i];
  } else if (std::strcmp(arg, "--numbers") == 0) {
    // Nothing is consumed here: ParseOptions takes the numbers that follow.
    in_numbers = true;
  } else if (std::strcmp(arg, "--range") == 0) {
    // Both values are taken whatever they look like, so a negative decimal is not mistaken for an
    // option. With argc 5 and the option at 3, just one argument follows and it is refused.
    if (i + 2 >= argc) return Usage("--range takes two decimal numbers");
    o.range[0] = argv[++i];
    o.range[1] = argv[++i];
  } else if (std::strcmp(arg, "--") == 0) {
    // The argument after "--" is the rule even if it starts with dashes, and nothing may follow
    // it. A "--" at the very end is accepted, which lets it close a list of numbers.
    if (i + 1 < argc) {
      if (o.rule) return Usage("give one rule");
      o.rule = argv[++i];
    }
    if (i + 1 < argc) return Usage("too many arguments");
  } else if (arg[0] == '-' && arg[1] == '-') {
    // An argument with a single dash, other than -h, does not come here but is taken as the rule
    // text below.
    return Usage((std::string("unknown option ") + arg).c_str());
  } else if (!o.rule) {
    o.rule = arg;
  } else {
    return Usage("give one rule");
  }
  return kGoOn;
}

// Reads the command line into `o`: kGoOn, or the exit status.
int ParseOptions(int argc, char** argv, Options& o) {
  bool in_numbers = false;  // after --numbers, until an argument that is no number
  for (int i = 1; i < argc; ++i) {
    // Decimals go into texts alone; the difference in size from numbers is what CheckSources looks
    // for.
    if (in_numbers && !IsNumber(argv[i]) && LooksDecimal(argv[i])) {
      o.texts.push_back(argv[i]);  // a decimal: only CLDR's rules take it
      continue;
    }
    if (in_numbers && IsNumber(argv[i])) {
      o.texts.push_back(argv[i]);
      uint64_t n = 0;
      // The argument is known to be all digits, so the one way to fail here is a value above
      // 2^64-1.
      if (!ParseCount(argv[i], n))
        return Usage((std::string("the count ") + argv[i] + " is outside 0..18446744073709551615").c_str());
      o.numbers.push_back(n);
      continue;
    }
    // Cleared before TakeOption, which sets it again for another --numbers; the numbers of both
    // lists are then joined.
    in_numbers = false;
    const int status = TakeOption(argc, argv, i, in_numbers, o);
    if (status != kGoOn) return status;
  }
  return kGoOn;
}

// Tests the pointers, so an empty text still counts as given; Run deals with an empty --gettext.
bool TextGiven(const Options& o) { return o.gettext || o.header_entry; }

// One source of a rule, and --lang only beside --gettext or --header.
int CheckSources(const Options& o) {
  // --lang counts as a source just when it stands alone. "--gettext T --lang pl" makes 1 and
  // passes, "--gettext T --header H" makes 2 and is refused. A sum of 0 also passes, and Run then
  // reports that no rule was given.
  const int sources = (o.lang != nullptr && !TextGiven(o)) + (o.rule != nullptr) + (o.gettext != nullptr) +
                      (o.header_entry != nullptr) + (o.cldr != nullptr);
  if (sources > 1 || (o.lang && TextGiven(o) && (o.rule || o.cldr)))
    return Usage("give one of a rule, --gettext, --header, --lang and --cldr or --ordinal");
  if (o.range[0] && (!o.cldr || o.cldr_type != PLURALS_CARDINAL))
    return Usage("--range takes --cldr LOCALE (CLDR's ranges are cardinal)");
  if (o.cldr_version && !o.cldr) return Usage("--cldr-version takes --cldr LOCALE or --ordinal LOCALE");
  // Must come before Run, since rules outside CLDR are reported from o.numbers and would pass over
  // a decimal without a word.
  if (!o.cldr && o.texts.size() != o.numbers.size())
    return Usage("decimals in --numbers need --cldr or --ordinal; other rules take whole counts");
  return kGoOn;
}

// What is explained, once --cldr or --lang has been looked up.
struct Subject {
  // Points into the command line or the library's table and is not owned. It stays null when the
  // rule has no rule text, and gettext_text is then used.
  const char* rule = nullptr;          // a rule text
  std::string gettext_text;            // or a gettext header or expression
  std::string header;                  // the Plural-Forms line to show
  const char* compare_with = nullptr;  // whose CLDR rule to hold the rule to
  std::vector<std::string> categories, notes;
  std::vector<std::string> samples;       // CLDR: each form's samples
  std::vector<std::string> number_lines;  // CLDR: each --numbers (and --range) line
};

std::string HeaderLine(uint32_t nplurals, const char* plural) { return plurals_internal::Text(nplurals, plural); }

// The CLDR rule of --cldr or --ordinal (of --cldr-version, where given),
// with its first line printed.
int LookUpCldr(const Options& o, Subject& s) {
  // Looked up even when a version is asked for: its history is shown either way, and the tests
  // below compare the version's entry with it.
  const PluralsCldr* current = PluralsFindCldr(o.cldr, o.cldr_type);
  if (!current) {
    std::fprintf(stderr, "plurals-explain: no CLDR rule for the locale %s\n", explain::Quote(o.cldr).c_str());
    return 2;
  }
  const PluralsCldr* found = o.cldr_version ? PluralsFindCldrVersion(o.cldr, o.cldr_type, o.cldr_version) : current;
  if (!found) {
    std::fprintf(stderr, "plurals-explain: CLDR %d has no rule for the locale %s\n", o.cldr_version,
                 explain::Quote(o.cldr).c_str());
    for (const std::string& line : explain::CldrHistoryLines(current)) std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
  }
  // Compares addresses: --range works with --cldr-version as long as the lookup yields the very
  // entry now in use.
  if (o.range[0] && found != current) {
    std::fprintf(stderr, "plurals-explain: --range has CLDR %s's ranges only, and CLDR %d's rule for %s is another\n",
                 PluralsCldrVersion(), o.cldr_version, explain::Quote(o.cldr).c_str());
    return 2;
  }
  PluralsGettext rule;
  const std::string whole_rule = HeaderLine(found->nplurals, found->plural);
  // PluralsReadGettext returns a negative code on failure, so this one comparison catches both an
  // unread text and a wrong number of forms.
  if (PluralsReadGettext(&rule, whole_rule.c_str(), nullptr) != found->nplurals) return 2;
  // Added in form order, so that samples[f] belongs to form f.
  for (int f = 0; f < found->nplurals; ++f) {
    PluralsSamples samples;
    PluralsCldrSamples(found, PluralsCldrCategory(found, f), 6, &samples);
    s.samples.push_back(explain::SamplesText(samples));
  }
  // The categories only fractions reach, with their samples; none, no line.
  for (int c = 0; c < PLURALS_CATEGORY_COUNT; ++c) {
    // The categories are a bit set, with bit c standing for category c; the shift binds tighter
    // than the mask.
    if (!(PluralsCldrCategories(found) >> c & 1)) continue;
    bool whole = false;
    // A category that some form carries had its samples added above. CLDR's Polish cardinal
    // category other, which whole counts do not reach, is one that is left for the notes.
    for (int f = 0; f < found->nplurals; ++f) whole = whole || PluralsCldrCategory(found, f) == c;
    if (whole) continue;
    PluralsSamples samples;
    PluralsCldrSamples(found, c, 6, &samples);
    s.notes.push_back(std::string("fractions only: ") + PluralsCategoryName(c));
    s.notes.push_back("  samples: " + explain::SamplesText(samples));
  }
  // Each --numbers in turn: a count by its form, as for every rule, a
  // decimal by its category; checked before anything is printed.
  auto category_of = [&](const char* text, int& category) {
    size_t at = 0;
    category = PluralsCldrSelectText(found, text, std::strlen(text), &at);
    // A negative result is an error code, not a category; PluralsDecimalError puts it into words.
    if (category >= 0) return true;
    std::fprintf(stderr, "plurals-explain: %s is no decimal number: %s at byte %zu\n%s", explain::Quote(text).c_str(),
                 PluralsDecimalError(category), at, kUsage);
    return false;
  };
  // Index into o.numbers, moved on by whole counts alone. For "1 1.5 2" numbers holds 1 and 2:
  // "1.5" leaves the index at 1, and "2" then finds its own value there.
  std::size_t whole = 0;
  for (const std::string& t : o.texts) {
    int category = 0;
    // Run for whole counts too, although their line shows the form, so that one reader refuses a
    // bad text of either kind.
    if (!category_of(t.c_str(), category)) return 2;
    if (IsNumber(t.c_str()))
      s.number_lines.push_back(t + ": form " + std::to_string(PluralsGettextForm(&rule, o.numbers[whole++])));
    else
      s.number_lines.push_back(t + ": " + PluralsCategoryName(category));
  }
  if (o.range[0]) {
    int a = 0, b = 0;
    // The range is found from the categories of its two ends, not from their values. The first end
    // that does not read stops the check, so one message is printed.
    if (!category_of(o.range[0], a) || !category_of(o.range[1], b)) return 2;
    s.number_lines.push_back(std::string(o.range[0]) + "\u2013" + o.range[1] + ": " +
                             PluralsCategoryName(PluralsCldrRange(found, a, b)));
  }
  const std::string version = o.cldr_version ? std::to_string(o.cldr_version) : PluralsCldrVersion();
  // The first output to stdout, placed after the last check that can fail, so a refused command
  // line leaves stdout empty.
  std::printf("cldr: %s %s (CLDR %s, for %s)\n", found->locale, o.cldr_type == PLURALS_ORDINAL ? "ordinal" : "cardinal",
              version.c_str(), explain::Quote(o.cldr).c_str());
  s.notes.push_back(std::string("cldr-rule: ") + explain::Quote(PluralsCldrRuleText(found)));
  // The history is that of the current entry, even when an older version's rule is explained.
  for (const std::string& line : explain::CldrHistoryLines(current)) s.notes.push_back(line);
  // Left out for ordinals and for an entry other than the current one; an empty answer means there
  // is nothing to tell.
  if (o.cldr_type == PLURALS_CARDINAL && found == current) {
    const std::string forms = explain::FormsDisagreement(o.cldr);
    if (!forms.empty()) s.notes.push_back(forms);
  }
  s.header = HeaderLine(found->nplurals, found->plural);
  // The stream splits the names at spaces, in the order that numbers the forms.
  std::stringstream names(found->categories);
  for (std::string name; names >> name;) s.categories.push_back(name);
  // An entry without a rule text is explained from its Plural-Forms line instead.
  if (found->cfg) s.rule = found->cfg;
  else s.gettext_text = s.header;
  return kGoOn;
}

// The built-in rule of --lang (with its first line printed), or, beside
// --gettext or --header, only the locale to compare with.
int LookUpLanguage(const Options& o, Subject& s) {
  const PluralsLanguage* found = PluralsFindAnyLanguage(o.lang);
  // Beside a given text an unknown locale is no error here: the compare functions answer it with a
  // "no rule" line.
  if (!TextGiven(o) && !found) {
    std::fprintf(stderr, "plurals-explain: no built-in rule for the locale %s\n", explain::Quote(o.lang).c_str());
    return 2;
  }
  s.compare_with = o.lang;
  // Leaves before found is used, as it may be null when a text was given.
  if (TextGiven(o)) return kGoOn;
  std::printf("language: %s (for %s)\n", found->code, explain::Quote(o.lang).c_str());
  const std::string forms = explain::FormsDisagreement(o.lang);
  if (!forms.empty()) s.notes.push_back(forms);
  s.header = HeaderLine(found->nplurals, found->plural);
  // As for CLDR, an entry without a rule text is explained from its Plural-Forms line.
  if (found->cfg) s.rule = found->cfg;
  else s.gettext_text = s.header;
  return kGoOn;
}

int DoesNotRead(const std::string& text, const std::string& why) {
  std::fprintf(stderr, "plurals-explain: the gettext text %s does not read: %s\n%s", explain::Quote(text).c_str(),
               why.c_str(), kUsage);
  return 2;
}

// Explains the subject into `e`, with `text` the text it was read from:
// kGoOn, or the exit status when a gettext text does not read.
int ExplainSubject(const Options& o, const Subject& s, explain::Explanation& e, std::string& text) {
  PluralsHeader info;
  if (o.header_entry) {
    // The escapes are expanded first and the result is kept in text, so byte offsets in the
    // warnings count the expanded header, not the argument as typed.
    text = explain::Unescape(o.header_entry);
    explain::ExplainHeader(text, e, info);
    return kGoOn;
  }
  if (o.gettext) {
    text = o.gettext;
    std::string why;
    // why is filled just on failure, which is where DoesNotRead prints it.
    return explain::ExplainGettextText(o.gettext, e, info, why) ? kGoOn : DoesNotRead(text, why);
  }
  if (!s.gettext_text.empty()) {
    text = s.gettext_text;
    int error = 0;
    std::size_t at = 0;
    if (!explain::ExplainGettext(text.c_str(), e, error, at))
      return DoesNotRead(text, std::string(PluralsGettextError(error)) + " at byte " + std::to_string(at));
    return kGoOn;
  }
  // s.rule cannot be null here: Run has refused the case where no source is left, and the other
  // sources have returned above.
  text = s.rule;
  e = explain::Explain(s.rule);
  return kGoOn;
}

// Prints the report; the exit status says whether it warned.
int Print(const Options& o, const Subject& s, explain::Explanation& e, const std::string& text) {
  // Set for rules from the tables; for others the header that the explanation came with is kept.
  if (!s.header.empty()) e.header = s.header;
  e.categories = s.categories;
  e.samples = s.samples;
  e.number_lines = s.number_lines;
  // Put in front, so the lines about the looked-up entry come before the notes made while
  // explaining.
  e.notes.insert(e.notes.begin(), s.notes.begin(), s.notes.end());
  // Needs e.selector, so it can run just after ExplainSubject has filled the explanation.
  if (s.compare_with) e.notes.push_back(explain::CompareWithCldr(e.selector, s.compare_with));
  // A header held to a language: a different rule is what was asked about.
  bool differs = false;
  if (o.lang && TextGiven(o)) {
    const std::string verdict = explain::CompareWithLanguage(e.selector, o.lang);
    // A prefix test: a renumbered split also begins "language: the same" and counts as equal,
    // while a comparison that was not proven counts as different.
    differs = verdict.rfind("language: the same", 0) != 0;
    e.notes.push_back(verdict);
  }
  std::fputs(explain::Report(text.c_str(), e, o.upto, o.numbers).c_str(), stdout);
  // The library's own rules explain themselves: their encodings (a range
  // that wraps, a form kept for the catalogs' count) are no fault to exit on.
  if (o.lang && !TextGiven(o)) return 0;
  // Notes do not count here; a rule that differs gives 1 even without a warning.
  return differs || !e.warnings.empty() ? 1 : 0;
}

int Run(const Options& o) {
  Subject s;
  // Set before the lookups, which replace it with the table's rule text where there is one.
  s.rule = o.rule;
  // --cldr and --lang cannot both be set here, as CheckSources has refused that, so the order of
  // the tests does not matter.
  int status = o.cldr ? LookUpCldr(o, s) : o.lang ? LookUpLanguage(o, s) : kGoOn;
  if (status != kGoOn) return status;
  // An empty --gettext counts as no rule, while an empty rule text is not null and goes on to be
  // explained.
  if (!s.rule && s.gettext_text.empty() && (!o.gettext || !*o.gettext) && !o.header_entry)
    return Usage("no rule given");
  explain::Explanation e;
  std::string text;
  status = ExplainSubject(o, s, e, text);
  return status != kGoOn ? status : Print(o, s, e, text);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // Options keeps pointers into argv rather than copies, which works because argv lasts as long as
  // the program runs.
  int status = ParseOptions(argc, argv, o);
  if (status == kGoOn) status = CheckSources(o);
  return status != kGoOn ? status : Run(o);
}
