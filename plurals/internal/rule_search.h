// The search for a rule record equal to a compiled expression: the step
// of the proof that PluralsGettextFindRule asks for. Internal, not
// installed.
#ifndef PLURALS_INTERNAL_RULE_SEARCH_H
#define PLURALS_INTERNAL_RULE_SEARCH_H

#include "namespace.h"

#include "plurals_gettext.h"

namespace plurals_internal {

// Decides whether a rule record equals the expression, and finds it: sets
// rule and rule_reason (with reason_form and reason_count), and served_by
// to the rule where the expression served (never where the table does).
void FindRule(PluralsGettext& g);

}  // namespace plurals_internal

#endif  // PLURALS_INTERNAL_RULE_SEARCH_H
