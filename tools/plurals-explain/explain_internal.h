// The parts of plurals-explain's core that its rooms share (explain.cpp:
// rule texts and the report; explain_gettext.cpp: gettext headers and
// expressions). Internal to the tool.
#ifndef PLURALS_TOOLS_EXPLAIN_INTERNAL_H
#define PLURALS_TOOLS_EXPLAIN_INTERNAL_H

#include <cstdint>
#include <string>
#include <vector>

#include "explain.h"

namespace explain {
namespace internal {

std::string Num(uint64_t v);

// Adds a warning to `e`.
void Warn(Explanation& e, const char* name, std::size_t offset, const std::string& message);

// The shortest expected-forms string that reproduces the rule on 0..999;
// false when none does.
bool ShortestExpected(const PluralsGettext& g, std::string& out);

// Values as runs: "2-4, 22-24".
std::string Runs(const std::vector<uint32_t>& values);

// Each form of a rule text in words, into e.words (and e.zero).
void DescribeForms(const Plurals& p, Explanation& e);

}  // namespace internal

using internal::DescribeForms;
using internal::Num;
using internal::Runs;
using internal::ShortestExpected;
using internal::Warn;

}  // namespace explain

#endif  // PLURALS_TOOLS_EXPLAIN_INTERNAL_H
