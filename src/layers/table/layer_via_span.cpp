/*
 * Translates between the drill span written in a layer's name and a set of board layers, in both
 * directions.
 */
#include "layers/table/layer_via_span.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/layer_types.hpp"
#include "layers/table/layer_setters.hpp"

namespace kv {

SET_OF_SMALL_INTS ViaSpanOfLayer(int layer) {
    const LYDESC& desc = LayerDesc(layer);
    const DrillSpan span = ParseDrillSpanName(desc.name, desc.cfg.type);
    SET_OF_SMALL_INTS set;
    // A span whose end lies below its start gives an empty set, and numbers above 255 are dropped.
    for (int boardLayer = span.from; boardLayer <= span.to && boardLayer <= 255; ++boardLayer) {
        set.Set(boardLayer, true);
    }
    return set;
}

std::string SetViaSpanFromPicked(int layer, const SET_OF_SMALL_INTS& picked) {
    if (!picked.HasSeveral()) {
        return "You need to pick a range of board layers";
    }
    // The edit is made on a copy, leaving SetLayerNameIfChanged to compare it with the stored
    // name.
    std::string name = LayerDesc(layer).name;
    SetDrillSpanName(name, DrillSpan{picked.First(), picked.Last()});
    SetLayerNameIfChanged(layer, name);
    return {};
}

} // namespace kv
