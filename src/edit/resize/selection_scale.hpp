#pragma once

#include "board/dcodes/dcode_ranges.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>

namespace kv {

class DCODE_TABLE;
struct NC_TOOL_TABLE;

// The settings bit that has the scale change the selection's apertures too.
inline constexpr std::uint8_t kScaleDCodesBit = 0x02;

// Where the scale's fixed point lies.
enum class ScaleLocation : std::uint8_t {
    kSelectionCentre = 0,
    kCursor = 1,
    kOrigin = 2,
};

struct SCALE_REQUEST {
    double x = 1.0;
    double y = 1.0;
    bool scaleDCodes = false;
    ScaleLocation location = ScaleLocation::kSelectionCentre;
    // The fixed point of kCursor.
    lPOINT cursor{0, 0};
    // Where copies of apertures that unselected elements share go.
    DC_RANGE range{{200, 250}};
};

// Scales the selected elements about the location by the factors, and with
// scaleDCodes their apertures and drill tools by the X factor (shared
// apertures copied into the range, a shared tool refused); text blocks are
// set again at the X size. Refused, with nothing changed, when a factor is
// 1 for both axes, a warning is declined, or any element would leave the
// coordinate range. A draw or arc that collapses is deleted. One undo step,
// taken back whole on a failure; false after a refusal or an error.
bool ScaleSelection(DCODE_TABLE& dcodes, NC_TOOL_TABLE& tools, const SCALE_REQUEST& request);

} // namespace kv
