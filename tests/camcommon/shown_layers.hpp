#pragma once

#include "board/tables/layer_descriptors.hpp"

#include <cstdint>

namespace kv::QXT {

// The layer typed and switched on.
inline void ShowLayer(int layer, std::uint8_t type) {
    SetLayerType(layer, type);
    WritableLayerDesc(layer).cfg.state |= kLayerVisible;
}

} // namespace kv::QXT
