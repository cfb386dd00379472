/*
 * Looks for the name in layers 1 to 254 before claiming an empty one, so a match wins even when it
 * lies below `from`.
 */
#include "board/layers/named_layer.hpp"

#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"

#include <algorithm>

namespace kv {

int FindOrCreateNamedLayer(const std::string& name, int from, std::uint8_t type) {
    int layer = 0;
    for (int n = 1; n <= 254 && layer == 0; ++n) {
        if (LayerDesc(n).name == name) {
            layer = n;
        }
    }
    // Skipped once the name matched, as layer is then nonzero.
    for (int n = std::max(from, 1); n <= 254 && layer == 0; ++n) {
        if (!LayerHasData(n)) {
            layer = n;
            AssignLayerNameText(WritableLayerDesc(n), name);
            SetLayerType(n, type);
        }
    }
    if (layer != 0) {
        SetLayerFlagBits(layer, true, kLayerVisible);
    }
    return layer;
}

} // namespace kv
