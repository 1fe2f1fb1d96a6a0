// What plurals-msgfmt reports about messages that read: the newline rule
// msgfmt always applies, and with -c the header and plural checks.
#ifndef PLURALS_TOOLS_MSGFMT_CHECK_H
#define PLURALS_TOOLS_MSGFMT_CHECK_H

#include <string>
#include <utility>
#include <vector>

#include <plurals/plurals_gettext.h>

#include "po.h"

namespace msgfmt {

struct Report {
  Report(std::size_t l, std::string t, bool w, bool c = true, std::vector<std::string> m = {})
      : line(l), text(std::move(t)), warning(w), counted(c), more(std::move(m)) {}
  std::size_t line;
  std::string text;
  bool warning;  // a warning is shown but does not fail the run
  bool counted = true;  // counts among the errors (a pair of lines counts once)
  std::vector<std::string> more;  // lines that continue it, under its text
};

// The newline rule: a msgid and each of its msgstr (a msgid_plural and
// each msgstr[k], k >= 1) both begin, and both end, with "\n" or neither.
std::vector<Report> CheckNewlines(const po::Message& m);

// The header's rule as the checks read it.
struct HeaderRule {
  bool read = false;  // a rule that reads (else no form check needs it)
  PluralsGettext rule;
  int nplurals = 0;
};

// msgfmt -c on the header of the messages to be written (`header` is the
// header entry, or nullptr): its plural= and nplurals= (found anywhere in
// it, as msgfmt finds them), the rule read and proven by the engine, each
// plural message's form count against nplurals, and its fields.
std::vector<Report> CheckHeader(const po::Message* header, const std::vector<const po::Message*>& messages,
                                HeaderRule& rule);

// msgfmt -c on one c-format message: each msgstr takes the arguments of
// its msgid (of msgid_plural for a form that serves counts other than 1)
// with the same types; a plural form may leave the count out.
std::vector<Report> CheckFormats(const po::Message& m, const HeaderRule& rule);

}  // namespace msgfmt

#endif  // PLURALS_TOOLS_MSGFMT_CHECK_H
