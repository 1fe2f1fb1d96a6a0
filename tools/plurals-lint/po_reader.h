// Translation catalogs (.po) read with the tools' own reader (po.h), which
// reads them as GNU msgfmt does: the same entries, the same errors.
#ifndef PLURALS_TOOLS_LINT_PO_READER_H
#define PLURALS_TOOLS_LINT_PO_READER_H

#include <string>

#include "lint.h"

namespace lint {

// Reads a .po file; false with `error` ("LINE: what", or "LINE:COLUMN:
// what" for a syntax error, in msgfmt's words) when it does not read.
bool ReadPo(const std::string& path, Catalog& out, std::string& error);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_PO_READER_H
