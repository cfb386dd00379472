/*
 * Visits board layers in ascending order without sorting: each step scans the shown layers that
 * hold data for the smallest board layer above the current one. The position is kept in file-level
 * state, and the callback, which receives just the fixed argument, reads it through
 * CurrentBoardLayer. Changing that position inside a callback therefore changes where the next
 * scan resumes.
 */
#include "board/walks/board_layer_order.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"

namespace kv {

namespace {

int gCurrentBoardLayer = 0;
int gBoardLayerFirstLayer = 0;

int FixedDestinationLayer() {
    const std::function<int()>& fixed = FixedDestinationLayerQuery();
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
        // The strict tests drop board layer 0 and visit a shared number once: if layers 3 and 7
        // both have bnum 2, layer 3 is recorded and 7 does not replace it.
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

std::function<int()>& FixedDestinationLayerQuery() {
    static std::function<int()> query;
    return query;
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
        // Stopping here leaves the current board layer at the one that was refused.
        if (callback && !callback(argument)) {
            return -1;
        }
        ++count;
    }
}

} // namespace kv
