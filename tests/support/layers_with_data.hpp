#pragma once

#include "board/store/board_database.hpp"

#include <vector>

namespace kv {

// The layers holding data, ascending.
inline std::vector<int> LayersWithData() {
    std::vector<int> layers;
    for (int layer = 1; layer <= 255; ++layer) {
        if (LayerHasData(layer)) {
            layers.push_back(layer);
        }
    }
    return layers;
}

} // namespace kv
