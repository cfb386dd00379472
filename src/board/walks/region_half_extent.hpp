#pragma once

#include <cstdint>

namespace kv {

struct REGION;

// The aperture a REGION's flashes, draws and arcs are drawn with: the kind of
// its D-code's shape and half the shape's extent, rounded up.
struct REGION_APERTURE {
    std::uint8_t kind = 0;
    std::int32_t hx = 0;
    std::int32_t hy = 0;
};

// Sets the aperture for flashes, draws, arcs and text blocks; other REGIONs
// leave it as it was. Always true, so that it serves as a walk's filter.
bool SetRegionHalfExtent(const REGION& region, REGION_APERTURE& aperture);

} // namespace kv
