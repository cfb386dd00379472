/*
 * Makes a layer set the only visible one, and tests element groups against the view filters. The
 * first changes the visibility flags of the layer descriptors, and reports this only when
 * interactive; the second only reads the board.
 */
#include "app/document/layer_order.hpp"

#include "app/document/job_change.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/messages.hpp"

namespace kv {

void MakeOnlyLayersVisible(const SET_OF_SMALL_INTS& layers, bool interactive) {
    SetFlagBitsFromLayerSet(kLayerVisible, layers);
    // A non-interactive caller gets the flags alone and must do its own notifying and redrawing.
    if (!interactive) {
        return;
    }
    NotifyJobChanged(true, true);
    FileService().RecordMacroStatementCode(kMacroMakeOnlyVisibleLayers, {MacroLayerSet{layers}});
    // Built from the descriptors after the change, so the status text names the layers that really
    // are visible rather than repeating the request.
    const SET_OF_SMALL_INTS visible(
        {[](int layer) { return (LayerDesc(layer).cfg.state & kLayerVisible) != 0; }});
    StatusMessage("%s visible", FormatLayerSetTextCapital(visible));
}

bool AnyRegionHidden(const REGION* chain) {
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        if (IsBlockKind(region->kind)) {
            // A block is judged by its contents alone, never by its own filter state; one without
            // contents does not count as hidden.
            if (region->contents && AnyRegionHidden(region->contents->chain)) {
                return true;
            }
        } else if (!IsRegionShown(region)) {
            return true;
        }
    }
    return false;
}

} // namespace kv
