#pragma once

#include <string>
#include <vector>

namespace kv {

class CAM_SETTINGS;
class EXPORT_RUN;

// How layers are written as DXF. Lengths go out in the units given (0 inch,
// 1 mil, 2 cm, 3 mm, 4 micron).
struct DXF_EXPORT_OPTIONS {
    // Every layer into this file; empty: one file per recorded layer file
    // name, in the folder.
    std::string path;
    std::string folder;
    int units = 0;
    // Every layer as the outline polygons of its elements.
    bool asPolygons = false;
    // Polygons as closed LWPOLYLINEs, else as solid HATCHes.
    bool outlinesOnly = false;
    // Round pads at the ends of wide traces, for their rounded ends.
    bool padsAtTraceEnds = true;
    bool roundPadsAsCircle = false;
    // Draws that meet end to end as one polyline.
    bool chainTraces = false;
};

// The export options of the settings record, in the display units.
DXF_EXPORT_OPTIONS DxfExportOptionsFromSettings(const CAM_SETTINGS& settings);

// Writes the layers (ascending) as DXF 2000 files. True when every file was
// written, also for no layer; false when the run stopped, after the reason
// was reported. A file being written never replaces its target unfinished.
// The paths written are appended in order.
bool ExportDXF(EXPORT_RUN& run, const std::vector<int>& layers, const DXF_EXPORT_OPTIONS& options,
               std::vector<std::string>& written);

} // namespace kv
