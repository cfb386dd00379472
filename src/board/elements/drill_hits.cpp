/*
 * Tells hole layers by their descriptor type and gathers flash points from them in one region
 * walk. The predicate and the walk share the two type constants, so a further hole type has to be
 * added to both the test and the layer set.
 */
#include "board/elements/drill_hits.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/outlines/board_outline.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"

namespace kv {

namespace {

constexpr std::uint8_t kDrillLayerType = 2;
constexpr std::uint8_t kPlatedHoleLayerType = 135;

} // namespace

bool IsDriOrPthLayer(int layer) {
    const std::uint8_t type = LayerDesc(layer).cfg.type;
    return type == kDrillLayerType || type == kPlatedHoleLayerType;
}

std::vector<lPOINT> CollectDrillHits() {
    std::vector<lPOINT> hits;
    VisitRegionsInLayers(
        LayerSetOfTypes({kDrillLayerType, kPlatedHoleLayerType}),
        [](REGION* region) { return region->kind == kFlash; },
        [&hits] {
            CollectFlashPoint(hits);
            return true;
        },
        true);
    return hits;
}

} // namespace kv
