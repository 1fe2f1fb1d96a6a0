// What plurals-msgfmt reports about messages that read: the newline rule
// msgfmt always applies, and with -c the header and plural checks.
#ifndef PLURALS_TOOLS_MSGFMT_CHECK_H
#define PLURALS_TOOLS_MSGFMT_CHECK_H

#include <string>
#include <vector>

#include "po.h"

namespace msgfmt {

struct Report {
  std::size_t line;
  std::string text;
  bool warning;  // a warning is shown but does not fail the run
};

// The newline rule: a msgid and each of its msgstr (a msgid_plural and
// each msgstr[k], k >= 1) both begin, and both end, with "\n" or neither.
std::vector<Report> CheckNewlines(const po::Message& m);

// msgfmt -c on the messages to be written (`header` is the header entry,
// or nullptr): the header's fields, its Plural-Forms read and proven by
// the engine, each plural message's form count, and c-format directives.
std::vector<Report> CheckCatalog(const po::Message* header, const std::vector<const po::Message*>& messages);

}  // namespace msgfmt

#endif  // PLURALS_TOOLS_MSGFMT_CHECK_H
