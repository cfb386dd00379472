/*
 * Works out bounding boxes for stored elements: the record supplies the bare box, and the region's
 * D-code supplies the growth on each side for flashes, draws and arcs.
 */
#include "board/elements/element_bbox.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/store/board_database.hpp"

#include <cstdint>

namespace kv {

lRECT InflateByAperture(std::uint32_t dcode, lRECT box) {
    const SHAPE_EXTENT size = GetShapeExtent(BoardDCodes().Record(dcode).shape, true);
    // An extent saturated at the largest coordinate still halves without
    // overflow.
    const auto half = [](std::int32_t extent) {
        // An odd extent rounds up, so 5 grows each side by 3, and 4 grows it by 2.
        return static_cast<std::int32_t>((std::int64_t{extent} + 1) / 2);
    };
    box.InflateXY(half(size.width), half(size.height));
    return box;
}

lRECT ElementBBox(const DBP& pair, bool withAperture) {
    if (pair.region == nullptr || pair.element == nullptr) {
        return kEmptyRect;
    }
    const REGION& region = *pair.region;
    // Checked before RecordBox, which is asked only about kinds up to kComponent.
    if (region.kind > kComponent) {
        return lRECT{0, 0, 0, 0};
    }
    const lRECT box = RecordBox(region.kind, *pair.element);
    return withAperture && region.kind <= kArc ? InflateByAperture(region.dcode, box) : box;
}

lRECT ElementListBBox(std::span<const DBP> elements, bool withAperture) {
    lRECT all = kEmptyRect;
    for (const DBP& element : elements) {
        all.Include(ElementBBox(element, withAperture));
    }
    return all;
}

} // namespace kv
