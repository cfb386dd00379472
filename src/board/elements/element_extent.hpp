#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/store/board_storage.hpp"

#include <cstdint>

namespace kv {

// A box of elements grown by their aperture: the half sizes and kind of the
// aperture set first, then each point, segment or arc included.
struct ELEMENT_EXTENT {
    lRECT box = kEmptyRect;
    std::int32_t halfWidth = 0;
    std::int32_t halfHeight = 0;
    std::uint8_t apertureKind = kShapeEmpty;

    // The D-code's kind and the halves of its turned extent, rounded up; the
    // halves are returned as width and height.
    SHAPE_EXTENT SetFromDCode(std::uint32_t dcode);
    // Flashes, draws, arcs and text blocks by their D-code; a routing path as
    // an NC tool of its tool's diameter; anything else no aperture.
    SHAPE_EXTENT SetFromRegion(const REGION& region);
    void IncludePoint(std::int32_t x, std::int32_t y);
    void IncludeCorners(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void IncludeSegment(const END_PTS& segment);
    void IncludeArc(const lARC& arc);

private:
    void IncludeGrown(lRECT part);
};

} // namespace kv
