// The checks of plurals-lint on one catalog, apart from reading files, so
// that tests can hold them to a table of catalogs. No hidden state: what is
// worked out once (the known rules, each header's verdict) is held by the
// caller and passed in.
#ifndef PLURALS_TOOLS_LINT_LINT_H
#define PLURALS_TOOLS_LINT_LINT_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>

namespace lint {

// A catalog as the readers give it: its header entry and its messages.
struct Message {
  std::size_t line;                 // .po: the line of msgid; .mo: the message's number
  bool plural;                      // has msgid_plural
  bool fuzzy;
  std::vector<std::string> msgstr;  // translations, one a form
  std::string msgid_plural;         // "" for a singular message
  std::string format;               // the format flag set ("c-format", ...), "" when none
};

struct Catalog {
  bool has_header = false;
  std::string header;        // the header entry's text, "Key: value\n" lines
  std::size_t header_line = 1;
  std::vector<Message> messages;  // obsolete ones left out
};

enum class Severity { kWarning, kNote };

struct Finding {
  std::string file;
  std::size_t line;
  Severity severity;
  std::string name;     // stable: "different-rule", "plural-count", ...
  std::string message;  // one line
  std::size_t affects;  // plural messages the finding bears on
};

// The value of the header line `name: value`, trimmed; "" when absent.
std::string HeaderField(const std::string& header, const std::string& name);

// The rule that serves a catalog, read from its header as glibc reads it
// (PluralsReadHeader): the one place lint reads a header's rule.
struct HeaderRule {
  bool has_header;
  PluralsHeader info;   // what glibc makes of the header, and where
  std::string verdict;  // that in words, by whose rule each refusal is ("" when read)
  PluralsGettext rule;  // what serves the catalog (glibc's n != 1 where glibc falls back)
  int nplurals;         // the forms gettext takes for the messages
};
HeaderRule ReadHeaderRule(const Catalog& c);

// The rules real catalogs carry (the catalog data built into the tool):
// for each language directory its variants and how many catalogs it has.
struct KnownRules {
  struct Variant {
    std::string plural, nplurals;
    int files;
  };
  std::map<std::string, std::vector<Variant>> variants;
  std::map<std::string, int> files;
  std::map<std::string, int> files_with_rule;   // of those, the ones with a rule
  std::map<std::string, std::string> names;  // a language's name, in lower case: its code
};
KnownRules BuiltInRules();

// What one header says against its language, the same for every catalog
// with the same header text, language and plural messages or not.
struct RuleVerdict {
  struct Item {
    std::string name, message;
    Severity severity = Severity::kWarning;  // with plural messages (a note without)
    int form = -1;  // a warning about this form only while some message holds a translation there
  };
  std::vector<Item> findings;
  int nplurals = 2;
  int language_forms = 0;             // the language's own number of forms (0: unknown)
  bool english = false;               // the language is English (en, en_GB, ...): the msgid is its text
  std::vector<uint64_t> form_counts;  // counts each form takes (when proven)
  bool proven_counts = false;
};
// What is worked out once a run: each header's verdict, each language's
// advice (CLDR comparisons can take a million counts).
struct VerdictCache {
  std::map<std::string, RuleVerdict> verdicts;
  std::map<std::string, std::string> advice;
  std::map<std::string, std::vector<PluralsGettext>> variants;  // each language's, read once (n != 1 if not)
  std::map<std::string, std::string> cldr_history;  // each header's cldr-history message (cldr_history.h)
};

// The language a catalog is for: its header's Language field (a code, or
// a name such as "Polish" or "polski"), else the file's name ("pl.po") or
// its LL/LC_MESSAGES/ folder; "" when none says.
std::string LanguageOf(const Catalog& c, const std::string& path, const KnownRules& known);

// Whether lint's own checks find a fault in `g` whatever the catalog: a
// count beyond nplurals, a division by zero, a form no count takes.
bool RuleHasDefect(const PluralsGettext& g);

// The rule a language's catalogs are held to and advised: the language
// table's, unless it has a defect (RuleHasDefect: Macedonian's third form,
// which no count takes) and CLDR's has none, then CLDR's cardinal rule.
struct Reference {
  bool found = false;
  bool cldr = false;       // the rule is CLDR's
  PluralsGettext rule{};
  int nplurals = 0;
  std::string plural;      // its expression, as the table or CLDR writes it
  std::string code;        // the table's or CLDR's code for the language
  std::string whose;       // "the rule of pl", "CLDR 42.0's rule for mk"
  enum Other { kNone, kTableOnly, kDefectiveTable } other = kNone;
  // kTableOnly: the table's rule, and CLDR's differs from it:
  PluralsGettext cldr_rule{};
  int cldr_nplurals = 0;
  std::string cldr_plural;
};
bool ReferenceRule(const std::string& language, Reference& out);

// The ready-to-paste header line for a language ("Plural-Forms: ...;"):
// the reference rule's, then CLDR's where it differs and has no defect;
// "" when none.
std::string AdviceFor(const std::string& language, VerdictCache& cache);

// Every finding for one catalog read from `path`.
std::vector<Finding> Lint(const Catalog& c, const std::string& path, const KnownRules& known, VerdictCache& cache);

// "FILE:LINE: warning: NAME: message", or the same as a JSON object
// (fields documented in docs/lint.md).
std::string Format(const Finding& f, bool json);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_LINT_H
