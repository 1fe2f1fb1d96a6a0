// The engine's one internal namespace, plurals_internal, and the names its
// parts had before it, as aliases for the code that still spells them
// (the tools, the CLDR room, the fuzz targets). Internal, not installed.
#ifndef PLURALS_INTERNAL_NAMESPACE_H
#define PLURALS_INTERNAL_NAMESPACE_H

namespace plurals_internal {}

namespace plurals_expression = plurals_internal;
namespace plurals_record = plurals_internal;
namespace plurals_table = plurals_internal;
namespace plurals_period = plurals_internal;
namespace plurals_select = plurals_internal;
namespace plurals_scan = plurals_internal;
namespace plurals_write = plurals_internal;
namespace plurals_locale = plurals_internal;
namespace plurals_once = plurals_internal;
namespace plurals_expected_forms = plurals_internal;
namespace plurals_header_text = plurals_internal;

#endif  // PLURALS_INTERNAL_NAMESPACE_H
