#include "board/elements/element_bbox.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/store/board_database.hpp"

namespace kv {

lRECT InflateByAperture(std::uint32_t dcode, lRECT box) {
    const SHAPE_EXTENT size = GetShapeExtent(BoardDCodes().Record(dcode).shape, true);
    box.InflateXY((size.width + 1) / 2, (size.height + 1) / 2);
    return box;
}

lRECT ElementBBox(const DBP& pair, bool withAperture) {
    if (pair.region == nullptr || pair.element == nullptr) {
        return kEmptyRect;
    }
    const REGION& region = *pair.region;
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
