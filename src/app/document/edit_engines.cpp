/*
 * Fills the engine slots that document commands call through with the functions that do the
 * editing. A repeated call just assigns the same slots again.
 */
#include "app/document/edit_engines.hpp"

#include "app/document/layer_commands.hpp"
#include "app/document/selection_edit_commands.hpp"
#include "edit/flash/flash_contours.hpp"
#include "edit/intersect_layers.hpp"
#include "edit/traces/collinear_merge.hpp"

namespace kv {

void InstallEditEngines() {
    SelectionEditEngines().mergeColinearTraces = MergeCollinearTracesCommand;
    SelectionEditEngines().convertContoursToPads = [](std::int32_t dcodeStart) {
        // Only the contours field is set from the result; the others keep their defaults.
        return SELECTION_EDIT_ENGINES::CONTOURS_CONVERTED{.contours = FlashContours(dcodeStart)};
    };
    LayerCommandEngines().clipLayerByLayer = [](int layerToClip, int clippingLayer) {
        IntersectLayers(layerToClip, clippingLayer);
    };
}

} // namespace kv
