#pragma once

#include "board/tables/layer_descriptors.hpp"

namespace kv {

// The flags, board-layer numbers and types of layers 1..255 as they were at
// construction, put back on every way out of the scope.
class LayerAttributesScope {
public:
    LayerAttributesScope() { SaveLayerAttributes(saved_); }
    ~LayerAttributesScope() { RestoreLayerAttributes(saved_); }
    LayerAttributesScope(const LayerAttributesScope&) = delete;
    LayerAttributesScope& operator=(const LayerAttributesScope&) = delete;

private:
    LAYER_SNAPSHOT saved_{};
};

} // namespace kv
