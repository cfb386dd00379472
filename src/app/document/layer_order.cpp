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

namespace {

int gCurrentBoardLayer = 0;
int gBoardLayerFirstLayer = 0;

int FixedDestinationLayer() {
    const std::function<int()>& fixed = JobChangeHooks().fixedDestinationLayer;
    return fixed ? fixed() : 0;
}

// The next board layer above the current one; kPastLastBoardLayer when none.
int NextBoardLayer(const std::function<bool(int)>& filter) {
    int best = kPastLastBoardLayer;
    const bool fixed = FixedDestinationLayer() != 0;
    const int highest = HighestUsedLayer();
    for (int layer = 1; layer <= highest; ++layer) {
        if (!IsLayerShown(layer) || !LayerHasData(layer) || (filter && !filter(layer))) {
            continue;
        }
        const int boardLayer = LayerDesc(layer).cfg.bnum;
        if (boardLayer > gCurrentBoardLayer && boardLayer < best) {
            best = boardLayer;
            if (!fixed) {
                gBoardLayerFirstLayer = layer;
            }
        }
    }
    return best;
}

} // namespace

int CurrentBoardLayer() {
    return gCurrentBoardLayer;
}

void SetCurrentBoardLayer(int boardLayer) {
    gCurrentBoardLayer = boardLayer;
}

int BoardLayerFirstLayer() {
    return gBoardLayerFirstLayer;
}

int ForEachLayerInBoardOrder(const std::function<bool(int)>& callback, int argument,
                             const std::function<bool(int)>& filter) {
    gCurrentBoardLayer = 0;
    int count = 0;
    while (true) {
        gCurrentBoardLayer = NextBoardLayer(filter);
        if (gCurrentBoardLayer == kPastLastBoardLayer) {
            return count;
        }
        if (callback && !callback(argument)) {
            return -1;
        }
        ++count;
    }
}

void MakeOnlyLayersVisible(const SET_OF_SMALL_INTS& layers, bool interactive) {
    SetFlagBitsFromLayerSet(kLayerVisible, layers);
    if (!interactive) {
        return;
    }
    NotifyJobChanged(true, true);
    FileService().RecordMacroStatementCode(kMacroMakeOnlyVisibleLayers, {MacroLayerSet{layers}});
    const SET_OF_SMALL_INTS visible(
        {[](int layer) { return (LayerDesc(layer).cfg.state & kLayerVisible) != 0; }});
    StatusMessage("%s visible", FormatLayerSetTextCapital(visible));
}

bool AnyRegionHidden(const REGION* chain) {
    for (const REGION* region = chain; region != nullptr; region = region->next) {
        if (IsBlockKind(region->kind)) {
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
