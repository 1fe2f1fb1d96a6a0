// The engine's one internal namespace, plurals_internal, and the one name
// its parts had before it that code still spells: plurals_expected_forms,
// in the self-test program (plurals_test.cpp, kept as it is). Internal,
// not installed.
#ifndef PLURALS_INTERNAL_NAMESPACE_H
#define PLURALS_INTERNAL_NAMESPACE_H

namespace plurals_internal {}

namespace plurals_expected_forms = plurals_internal;

#endif  // PLURALS_INTERNAL_NAMESPACE_H
