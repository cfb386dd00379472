#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <string_view>

namespace kv::polyfill {

enum class FILL_KIND : int {
    Solid = 0,
    OutlinesOnly = 1,
    Hatched = 2,
    Crosshatched = 3,
    InsideElements = 4,
};

// "Solid", "Outlines Only", ...
std::string_view FillKindName(FILL_KIND kind);

// The fill block of the settings record and the fill values kept for the
// program's run, as a fill run reads and sets them.
struct POLYGON_FILL_OPTIONS {
    std::uint32_t dcode = 300;
    std::int32_t polygonClearance = 0;
    std::int32_t elementClearance = 0;
    std::int32_t overlap = 0;
    std::int32_t shortestTrace = 1000;
    double angle = 0;
    double crosshatchAngle = 90;
    // kFill… bits.
    std::uint16_t options = 0x0011;
    // 0 close gaps without limit, 1 only up to gapTolerance, 2 keep open.
    std::uint8_t gapMode = 1;
    // 0 no outlines, 1 outlines only, 2 fill and outlines.
    std::uint8_t outlineMode = 2;
    std::int32_t gapTolerance = 0;
    // 0 none, 1 quick, 2 exact.
    std::uint8_t nestingMode = 2;
    // 0..4: the decimals the traces' ends are rounded to.
    std::uint8_t roundDecimals = 4;
    std::int32_t hatchSpacing = 0;
    std::int32_t penSize = 0;
};

// a modulo 180 degrees, within (-90, 90].
double NormalizeFillAngle(double angle);

struct POLYGON_FILL_REQUEST {
    FILL_KIND kind = FILL_KIND::Solid;
    bool clearFirst = false;
    std::uint32_t dcode = 300;
    std::int32_t size = 0;
    // The layers whose 'F' outlines are filled.
    SET_OF_SMALL_INTS layers;
    // The first destination layer; 0 fills each layer into itself.
    std::uint32_t destination = 0;
    // Limits the search to the frame, which also counts as a polygon; when
    // null, the options' kFillUseFrame bit takes the view's reference frame.
    const lRECT* frame = nullptr;
};

// Fills the 'F' outlines of the layers into the destination layers as one
// undo step: the pen is defined as a round D-code of the size (asking when
// that D-code is used with another shape). The options take the D-code and
// size, and Outlines Only keeps outline mode 1. False when an error, a no or
// the absence of polygons ended it; nothing is then added. Records its
// statement first, so that a macro replays the run as the user asked it.
bool RunPolygonFill(POLYGON_FILL_OPTIONS& options, const POLYGON_FILL_REQUEST& request);

} // namespace kv::polyfill
