#pragma once

#include "io/gerber/write/gerber_writer.hpp"

#include <cstdint>
#include <string>

namespace kv {

// Where exported coordinates are measured from.
enum ExportOrigin : std::uint8_t {
    kOriginCursor = 0,
    kOriginAbsolute = 1,
};

// How the cutter HPGL shows the flashes of its Gerber data.
enum CutterPadMode : std::int8_t {
    kCutterNoPads = 0,
    kCutterPadsPenDown = 1,
    kCutterPadsCircles = 2,
};

// The export file dialog's "Method".
enum ExportMethod : std::uint8_t {
    kExportLayerByLayer = 0,
    kExportCombined = 1,
};

// The export choices kept between exports for the rest of the run and never
// saved: every start begins with these values.
struct EXPORT_OPTIONS {
    ExportOrigin origin = kOriginAbsolute;
    GerberFlashStyle flashStyle = kFlashD03;
    CutterPadMode cutterPadMode = kCutterNoPads;
    ExportMethod method = kExportLayerByLayer;
    bool intoZip = false;
    // The last file name of a combined export.
    std::string combinedName;
};

// The program's export choices, which the option pages, the automation
// properties and the export commands share. UI thread only.
EXPORT_OPTIONS& ExportOptions();

// The name a layer's output is filed under: a copy of the layer's name.
std::string GetLayerFileName(int layer);

} // namespace kv
