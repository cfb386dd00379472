/*
 * Answers visibility questions from the layer table and turns them into layer choices. The
 * searches run from layer 1 up to the highest one used in either bank, so the lowest passing
 * number wins. LayerDesc and the visibility tests take no job, so the functions that are given one
 * make it current before they ask.
 */
#include "app/frame/layer_visibility.hpp"

#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "view/selection/current_state.hpp"

#include <algorithm>
#include <cstdint>

namespace kv {

namespace {

// Layer type codes the soldermask source is taken from.
enum SoldermaskSourceType : std::uint8_t {
    kTypePad = 1,
    kTypeDrill = 2,
    kTypeMaskUpper = 9,
    kTypeMaskLower = 10,
};

// Both banks count, so a layer whose elements are all selected still lies within the search.
int HighestLayerInUse(const Job& job) {
    return std::max(job.board.banks[kUnselectedBank].highestUsedLayer,
                    job.board.banks[kSelectedBank].highestUsedLayer);
}

// 0 when no layer in use passes.
int FirstLayerInUse(const Job& job, bool (*test)(int layer, std::uint8_t low, std::uint8_t high),
                    std::uint8_t low, std::uint8_t high) {
    const int last = HighestLayerInUse(job);
    for (int layer = 1; layer <= last; ++layer) {
        if (test(layer, low, high)) {
            return layer;
        }
    }
    return 0;
}

bool ShownOfTypes(int layer, std::uint8_t low, std::uint8_t high) {
    const std::uint8_t type = LayerDesc(layer).cfg.type;
    return IsLayerShown(layer) && type >= low && type <= high;
}

// The range is there to fit FirstLayerInUse; unlike ShownOfTypes, this test looks at the flag
// alone.
bool Visible(int layer, std::uint8_t /*low*/, std::uint8_t /*high*/) {
    return IsLayerVisible(layer);
}

} // namespace

bool IsLayerVisible(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

SET_OF_SMALL_INTS VisibleLayersOfLayerGroup(Job& job, const SET_OF_SMALL_INTS& group) {
    if (!group.HasAny()) {
        return view::GetInsertLayerRange(job);
    }
    CurrentJobScope scope(job);
    // Filtering a copy leaves the caller's group as it was.
    SET_OF_SMALL_INTS layers = group;
    layers.Filter(IsLayerVisible);
    return layers;
}

int ChooseSoldermaskSourceLayer(Job& job) {
    CurrentJobScope scope(job);
    // Both types share one pass, so a drill layer 3 wins over a pad layer 5.
    int layer = FirstLayerInUse(job, ShownOfTypes, kTypePad, kTypeDrill);
    if (layer == 0) {
        layer = FirstLayerInUse(job, ShownOfTypes, kTypeMaskUpper, kTypeMaskLower);
    }
    if (layer == 0) {
        layer = job.board.currentLayer;
    }
    if (!IsLayerVisible(layer)) {
        // With no visible layer in use the hidden choice stands, rather than 0.
        const int visible = FirstLayerInUse(job, Visible, 0, 0);
        layer = visible != 0 ? visible : layer;
    }
    return layer;
}

} // namespace kv
