/*
 * Accumulates a bounding box that allows for the aperture drawing each element. A setter fixes the
 * half sizes, and each include grows its part by them before joining it to the box. New sizes
 * affect only parts included afterwards, so the aperture must be set before its elements.
 */
#include "board/elements/element_extent.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"

namespace kv {

SHAPE_EXTENT ELEMENT_EXTENT::SetFromDCode(std::uint32_t dcode) {
    const DC_SHAPE& shape = BoardDCodes().Record(dcode).shape;
    const SHAPE_EXTENT size = GetShapeExtent(shape, true);
    apertureKind = shape.kind;
    // Rounding up keeps the box from falling short of the aperture: a width of 25 gives 13, a
    // width of 24 gives 12.
    halfWidth = (size.width + 1) / 2;
    halfHeight = (size.height + 1) / 2;
    return {halfWidth, halfHeight};
}

SHAPE_EXTENT ELEMENT_EXTENT::SetFromRegion(const REGION& region) {
    if (region.kind <= kArc || region.kind == kTextBlock) {
        return SetFromDCode(region.dcode);
    }
    // Sizes from an earlier region must not linger, as a routing path without records sets only
    // the kind.
    apertureKind = kShapeEmpty;
    halfWidth = 0;
    halfHeight = 0;
    if (region.kind == kRoutingPath) {
        apertureKind = kShapeTool;
        if (region.records != nullptr) {
            const auto& path = static_cast<const ROUTING_PATH_RECORD*>(region.records)->path;
            const std::int32_t diameter = ElementGeometryService().GetToolDiameter(path);
            halfWidth = (diameter + 1) / 2;
            halfHeight = halfWidth;
        }
    }
    return {halfWidth, halfHeight};
}

void ELEMENT_EXTENT::IncludeGrown(lRECT part) {
    // The part is a copy, so growing it leaves the caller's rectangle alone.
    part.InflateXY(halfWidth, halfHeight);
    box.Include(part);
}

void ELEMENT_EXTENT::IncludePoint(std::int32_t x, std::int32_t y) {
    IncludeGrown(lRECT{x, y, x, y});
}

void ELEMENT_EXTENT::IncludeCorners(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                    std::int32_t y2) {
    IncludeGrown(lRECT::FromCorners(END_PTS{{x1, y1}, {x2, y2}}));
}

void ELEMENT_EXTENT::IncludeSegment(const END_PTS& segment) {
    IncludeGrown(lRECT::FromCorners(segment));
}

void ELEMENT_EXTENT::IncludeArc(const lARC& arc) {
    IncludeGrown(arc.BBox());
}

} // namespace kv
