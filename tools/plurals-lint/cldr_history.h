// plurals-lint's CLDR history check: a catalog whose rule is, proven for
// every count, the cardinal rule that an earlier CLDR version gave its
// language, and not the newest's, is told which versions and what changed,
// with the migration (`--fix --to cldr`).
#ifndef PLURALS_TOOLS_LINT_CLDR_HISTORY_H
#define PLURALS_TOOLS_LINT_CLDR_HISTORY_H

#include <map>
#include <string>

#include <plurals/plurals_gettext.h>

namespace lint {

// The "cldr-history" message for a catalog of `language` served by `rule`,
// "" when its rule is no earlier CLDR version's for the language, or is
// also the newest's. `cache` holds the answer for each `key` (one for each
// language and header rule) worked out once a run.
std::string CldrHistoryMessage(const std::string& key, const std::string& language, const PluralsGettext& rule,
                               std::map<std::string, std::string>& cache);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_CLDR_HISTORY_H
