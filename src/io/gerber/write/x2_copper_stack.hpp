#pragma once

#include <array>
#include <cstdint>

namespace kv {

class BOARD_DATABASE;

// The board's copper layers from top to bottom as X2 numbers them, whatever
// slots they sit in: L1 the upper copper, then the inner (plane) layers by
// board-layer number, the lower copper last. The layers of one board layer
// share their number. Only layers holding data count, and no signal layer,
// since a layer of no known type is one too.
class X2_COPPER_STACK {
public:
    explicit X2_COPPER_STACK(const BOARD_DATABASE& board);

    // 1..Count(); 0 for a layer that does not count.
    int PositionOf(int layer) const;
    int Count() const { return count_; }

private:
    std::array<std::uint8_t, 256> positions_{};
    int count_ = 0;
};

} // namespace kv
