#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "generate/fill/polygon_fill_run.hpp"
#include "generate/fill/vent_patterns.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::polyfill {

// Bits of the vent flags.
inline constexpr std::uint8_t kVentClearFirst = 0x01;
inline constexpr std::uint8_t kVentInsideOutlines = 0x02;
inline constexpr std::uint8_t kVentOutsideOutlines = 0x04;
inline constexpr std::uint8_t kVentStagger = 0x08;
inline constexpr std::uint8_t kVentOffsetPairs = 0x40;

// The starburst's angle between rays, in degrees.
inline constexpr double kMinStarburstAngle = 0.9;
inline constexpr double kMaxStarburstAngle = 45.0;

// The vent block of the settings record, the vent layers kept for the run,
// and the fill values the vent shares (polygon search, circuit, polygon
// clearance, shortest trace, the hatch angles).
struct VENT_OPTIONS {
    POLYGON_FILL_OPTIONS fill;
    std::uint32_t dcode = 100;
    std::int32_t gap = 100000;
    std::int32_t layerPairOffset = 0;
    double starburstAngle = 11.25;
    std::uint8_t flags = 9;
    // "All": each vent goes to its polygon's layer; else "l" or "l-m".
    std::string layersText = "All";
};

struct VENT_REQUEST {
    VENT_KIND kind = VENT_KIND::Pads;
    std::int32_t size = 0;
    // The layers whose 'F' outlines are vented.
    SET_OF_SMALL_INTS layers;
    // Limits the search to the frame, which also counts as a polygon.
    const lRECT* frame = nullptr;
};

// The vent layers of the text: {0, 0} for "All", else l..m within 1..255;
// false for any other text.
bool ParseVentLayers(std::string_view text, IntRange& range);

// Vents the 'F' outlines of the layers into the vent layers as one undo
// step, recording the VentPolygons statement: the vent D code is defined as a
// round aperture of the size (a diamond of that diagonal for Positive VPI),
// asking when it is used with another shape. False when an error, a no or
// the absence of polygons ended it; nothing is then added.
bool RunVent(const VENT_OPTIONS& options, const VENT_REQUEST& request);

} // namespace kv::polyfill
