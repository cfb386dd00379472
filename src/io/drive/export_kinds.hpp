#pragma once

#include <cstdint>

namespace kv {

// What an export writes: the number the commands, the file dialog, the
// driver and the macro statement carry.
enum ExportKind : std::int32_t {
    kExportBasicGerber = 0,
    kExportGerberExtended = 1,
    kExportGerberX2 = 2,
    kExportMda = 3,
    kExportNC = 4,
    kExportCutter = 5,
    kExportDpf = 6,
    kExportDxf = 7,
};

} // namespace kv
