#pragma once

#include <string_view>

namespace kv {

class CAM_SETTINGS;

// A unit and a scale as the DXF import's units text gives them.
struct UNITS_TEXT {
    // 0 inch, 1 mil, 2 cm, 3 mm, 4 micron.
    int units = 0;
    double scale = 1.0;
};

// "unit" or "scale unit", split at blanks: "mil", "cm", "mm" and "micron"
// name their units, any other name is inch; any other count of words gives
// inch at scale 1, and so does a scale that is not a positive number.
UNITS_TEXT ParseUnitsText(std::string_view text);
// The DXF import's units text of the record ("1 inch" by default).
UNITS_TEXT ParseUnitsText(const CAM_SETTINGS& record);

} // namespace kv
