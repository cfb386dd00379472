#pragma once

#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/net_words.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <cstdint>

namespace kv {

// The layers holding data: the words a run may have touched.
inline SET_OF_SMALL_INTS LayersWithData() {
    return SET_OF_SMALL_INTS([](int layer) { return LayerHasData(layer); }, 0);
}

// The flags cleared from the layer's state for the run; a run's
// LayerAttributesScope puts them back.
inline void ClearLayerFlags(int layer, std::uint8_t flags) {
    LYDESC& desc = WritableLayerDesc(layer);
    desc.cfg.state = static_cast<std::uint8_t>(desc.cfg.state & ~flags);
}

// Unless the run got through, every net word goes back to no net, so that
// no group number of a board layer is ever read as a net.
class ClearedWordsOnFailure {
public:
    ClearedWordsOnFailure() = default;
    ~ClearedWordsOnFailure() {
        if (!succeeded_) {
            ClearNetWords(LayersWithData());
        }
    }
    ClearedWordsOnFailure(const ClearedWordsOnFailure&) = delete;
    ClearedWordsOnFailure& operator=(const ClearedWordsOnFailure&) = delete;
    void Succeeded() { succeeded_ = true; }

private:
    bool succeeded_ = false;
};

} // namespace kv
