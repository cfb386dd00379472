#pragma once

#include "geometry/primitives/point.hpp"

#include <string>
#include <string_view>

namespace kv {

struct ImportRequest;

// How a DXF drawing is read: the user's unit (0 inch, 1 mil, 2 cm, 3 mm,
// 4 micron) and factor, which a file's $INSUNITS replaces unless overridden.
struct DXF_READ_OPTIONS {
    int units = 0;
    double factor = 1.0;
    bool overrideFileUnits = false;
    // Wide straight polyline segments as their outlines of zero-width draws.
    bool sketch = false;
    // The board layer the first DXF layer goes to; the next ones follow.
    int baseLayer = 1;
    // Added to every point, in database units.
    lPOINT origin{0, 0};
};

// The import options of the settings record.
DXF_READ_OPTIONS DxfOptionsFromSettings();

// Reads the text of a DXF file into the current job, each DXF layer into a
// board layer from the base layer on. Errors and refusals are reported; the
// result says whether the file was read.
bool ReadDxfText(std::string_view text, const std::string& fileName,
                 const DXF_READ_OPTIONS& options);

// The import run's reader of DXF files.
bool LoadDxfFile(const ImportRequest& request);

} // namespace kv
