/*
 * Fits the view to the extent of the picked layers plus margins, leaving the centring, zoom and
 * redraw to ZoomToBox.
 */
#include "view/navigation/layer_zoom.hpp"

#include "board/walks/board_extents.hpp"
#include "view/navigation/view_position.hpp"

namespace kv::view {

bool ZoomToLayers(VIEW_STATE& view, const SET_OF_SMALL_INTS& layers, std::int32_t marginX,
                  std::int32_t marginY, bool withAperture, bool paintOnly) {
    lRECT box = GetPickedLayersExtent(layers, withAperture, false, paintOnly);
    // Tested before the widening, since margins could turn an inverted box into a valid-looking
    // one.
    if (box.IsInverted()) {
        return false;
    }
    box.InflateXY(marginX, marginY);
    ZoomToBox(view, box);
    return true;
}

} // namespace kv::view
