/*
 * Walks the active layers under an area filter, unites the boxes of the elements met and hands the
 * middle to MoveCrosshair as a database point. A box still inverted means the walk met no element,
 * and the frame itself takes its place.
 */
#include "view/overlays/frame_data_centre.hpp"

#include "board/elements/element_bbox.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/overlays/crosshair_move.hpp"

namespace kv::view {

namespace {

lRECT FrameDataBox(const lRECT& frame) {
    lRECT box = kEmptyRect;
    const ElementAction grow = [&box] {
        box = lRECT::Union(box, ElementBBox(Board().currentDbp, true));
        return ACT_KEEP;
    };
    KIND_ACTION_TABLE actions{};
    actions.fill(grow);
    ComputeActiveLayerRange();
    // Named so that the filter holds through the visit below; a temporary would end before it.
    const AreaFilterScope area(&frame, kAreaWhole);
    VisitActiveLayers(true, actions, {}, {});
    return box;
}

} // namespace

bool CenterCursorOnFrameData(VIEW_STATE& view, const VIEW_FRAME& frame) {
    const lRECT& rect = frame.rect;
    if (rect.minx == rect.maxx && rect.miny == rect.maxy) {
        ErrorBox("Frame is null. Please create a non-null frame around elements");
        return false;
    }
    lRECT box = FrameDataBox(rect);
    if (box.IsInverted()) {
        box = rect;
    }
    const auto middle = [](std::int32_t low, std::int32_t high) {
        // Summed in 64 bits, as 1500000000 + 1700000000 overflows 32. Halving truncates toward
        // zero: -5 and 2 give -1.
        return static_cast<std::int32_t>((std::int64_t{low} + high) / 2);
    };
    return MoveCrosshair(view, middle(box.minx, box.maxx), middle(box.miny, box.maxy),
                         CrosshairPoint::Database);
}

} // namespace kv::view
