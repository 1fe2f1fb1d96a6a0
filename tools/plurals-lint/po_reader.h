// Translation catalogs (.po) read with GNU gettext's own parser,
// libgettextpo, which knows every corner of the format.
#ifndef PLURALS_TOOLS_LINT_PO_READER_H
#define PLURALS_TOOLS_LINT_PO_READER_H

#include <string>

#include "lint.h"

namespace lint {

// Reads a .po file; false with `error` ("LINE: what", as the parser says
// it) when it does not read.
bool ReadPo(const std::string& path, Catalog& out, std::string& error);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_PO_READER_H
