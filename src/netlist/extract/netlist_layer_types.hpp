#pragma once

#include "board/tables/layer_descriptors.hpp"

namespace kv {

// The layer types the netlist runs tell apart.
enum NetlistLayerType : int {
    kSignalLayerType = 0,
    kUpperCopperType = 5,
    kLowerCopperType = 6,
    kUpperSilkType = 7,
    kLowerSilkType = 8,
    kUpperMaskType = 9,
    kLowerMaskType = 10,
};

inline int LayerTypeOf(int layer) {
    return LayerDesc(layer).cfg.type;
}

} // namespace kv
