// What a catalog header's reading means for its catalog, in words that
// say whose rule it is, the same in plurals-explain and plurals-lint.
#ifndef PLURALS_TOOLS_COMMON_HEADER_VERDICT_H
#define PLURALS_TOOLS_COMMON_HEADER_VERDICT_H

#include <cstddef>
#include <string>

#include <plurals/plurals_header.h>

namespace tool {

// glibc's fallback (it uses n != 1 with 2 forms), glibc's crash (SIGFPE),
// or this library's own bound; "" when the header was read
// (PLURALS_HEADER_READ). Byte offsets are into `header`.
std::string HeaderVerdict(const PluralsHeader& info, const char* header, std::size_t length);

}  // namespace tool

#endif  // PLURALS_TOOLS_COMMON_HEADER_VERDICT_H
