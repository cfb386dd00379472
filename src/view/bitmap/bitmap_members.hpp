#pragma once

#include "view/bitmap/bitmap_export.hpp"

#include <string>

namespace kv {
class DispatchTable;
}

namespace kv::view {

// PrintToBMPFile: the kind and colours abbreviate their keywords (any case)
// and the resolution is at least 1; a bad one gives error 136 quoting it and
// changes nothing. Otherwise the options take all of them and ExportBitmaps
// runs; the number of files written, -1 for bad arguments.
int AutomationPrintToBmpFile(BMP_EXPORT_OPTIONS& options, const std::string& path,
                             const std::string& kind, const std::string& layers,
                             const std::string& colours, double resolution);

// PrintToBMPFile.
void BindBitmapMembers(DispatchTable& table);

} // namespace kv::view
