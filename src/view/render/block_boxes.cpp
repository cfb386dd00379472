/*
 * Outlines each copy of a step-and-repeat block in the raster, calling itself for blocks nested
 * inside. A block's content box is found once, in the block's own coordinates, then moved by each
 * copy's offset and mapped to pixels. The sides are drawn through the shared painter.
 */
#include "board/store/board_storage.hpp"
#include "raster/view_rasters.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/renderer.hpp"

namespace kv::view {

namespace {

// The box of one copy's contents, or the empty box.
lRECT ContentBox(const NODE& node) {
    lRECT box = kEmptyRect;
    for (const REGION* region = node.chain; region != nullptr; region = region->next) {
        if (!region->box.IsInverted()) {
            box.Include(region->box);
        }
    }
    return box;
}

// The copy's offset added to the outer one, in 64 bits and clamped.
lPOINT CopyOffset(lPOINT outer, const SR_NODE& node, std::int32_t i, std::int32_t j) {
    // With an outer x of 100 and an xStep of 50, copy 2 lies at 200, and copy 0 at the outer
    // offset itself.
    return {RoundClamped(static_cast<double>(outer.x) + static_cast<double>(i) * node.xStep),
            RoundClamped(static_cast<double>(outer.y) + static_cast<double>(j) * node.yStep)};
}

} // namespace

// Every copy's content box as four one-pixel lines, nested blocks alike.
void RENDERER::DrawBlockBoxes(const SR_NODE& node, lPOINT outer) {
    const lRECT box = ContentBox(node);
    RASTER_PAINTER& painter = ViewRasters().painter;
    for (std::int32_t j = 0; j < node.yCount; ++j) {
        for (std::int32_t i = 0; i < node.xCount; ++i) {
            const lPOINT offset = CopyOffset(outer, node, i, j);
            // Nested blocks come before the test of this block's own box, so they are drawn even
            // when that box is empty.
            for (const REGION* region = node.chain; region != nullptr; region = region->next) {
                if (region->kind == kStepRepeat && region->contents != nullptr) {
                    DrawBlockBoxes(static_cast<const SR_NODE&>(*region->contents), offset);
                }
            }
            if (box.IsInverted()) {
                continue;
            }
            // The offset is added in floating point, so a box near the 32-bit limits does not
            // overflow before it is mapped.
            const std::int32_t x1 = map_.Column(static_cast<double>(box.minx) + offset.x);
            const std::int32_t x2 = map_.Column(static_cast<double>(box.maxx) + offset.x);
            const std::int32_t y1 = map_.Row(static_cast<double>(box.maxy) + offset.y);
            const std::int32_t y2 = map_.Row(static_cast<double>(box.miny) + offset.y);
            for (const PIXEL_SEGMENT& side : {PIXEL_SEGMENT{x1, y1, x2, y1},
                                              {x2, y1, x2, y2},
                                              {x2, y2, x1, y2},
                                              {x1, y2, x1, y1}}) {
                // DrawLine takes its ends from the painter, so the segment is set before each
                // call.
                painter.segment = side;
                painter.DrawLine();
            }
        }
    }
}

} // namespace kv::view
