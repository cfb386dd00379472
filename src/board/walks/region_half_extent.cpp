/*
 * Derives the half sizes of a REGION's aperture from the extent of its D-code's shape.
 */
#include "board/walks/region_half_extent.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/store/board_database.hpp"

namespace kv {

bool SetRegionHalfExtent(const REGION& region, REGION_APERTURE& aperture) {
    if (region.kind > kArc && region.kind != kTextBlock) {
        return true;
    }
    const DC_SHAPE& shape = BoardDCodes().Record(region.dcode).shape;
    const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
    aperture.kind = shape.VisibleKind();
    // An extent of 5 gives 3 and one of 4 gives 2. The sum is made in 64 bits so that adding 1 to
    // the largest 32-bit extent cannot overflow.
    aperture.hx = static_cast<std::int32_t>((std::int64_t{extent.width} + 1) / 2);
    aperture.hy = static_cast<std::int32_t>((std::int64_t{extent.height} + 1) / 2);
    return true;
}

} // namespace kv
