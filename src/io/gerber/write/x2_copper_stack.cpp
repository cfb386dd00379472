/*
 * Numbers the copper layers that hold data once, at construction, and answers later lookups from a
 * table. The constructor gathers them in a temporary stack, sorts it by side and then board-layer
 * number, and raises the count each time that pair changes. Data added to the board afterwards
 * does not alter the numbers.
 */
#include "io/gerber/write/x2_copper_stack.hpp"

#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/layer_types.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

constexpr int kTopCopperType = 5;
constexpr int kBottomCopperType = 6;

struct STACKED_LAYER {
    // 0 upper copper, 1 inner, 2 lower copper.
    int side = 0;
    int boardLayer = 0;
    int layer = 0;
};

bool IsStackedCopperType(int type) {
    return type == kTopCopperType || type == kBottomCopperType || IsPlaneLayerType(type);
}

int SideOfType(int type) {
    return type == kTopCopperType ? 0 : (type == kBottomCopperType ? 2 : 1);
}

bool HoldsData(const BOARD_DATABASE& board, int layer) {
    return std::any_of(board.banks.begin(), board.banks.end(), [layer](const ELEMENT_BANK& bank) {
        return bank.entries[static_cast<std::size_t>(layer)].count != 0;
    });
}

} // namespace

X2_COPPER_STACK::X2_COPPER_STACK(const BOARD_DATABASE& board) {
    std::vector<STACKED_LAYER> stack;
    for (int layer = 1; layer <= 255; ++layer) {
        const LAYER_CFG& cfg = board.layers[static_cast<std::size_t>(layer)].cfg;
        if (IsStackedCopperType(cfg.type) && HoldsData(board, layer)) {
            stack.push_back({SideOfType(cfg.type), cfg.bnum, layer});
        }
    }
    // Stable: the layers of one board layer stay in slot order.
    std::stable_sort(stack.begin(), stack.end(),
                     [](const STACKED_LAYER& a, const STACKED_LAYER& b) {
                         return a.side != b.side ? a.side < b.side : a.boardLayer < b.boardLayer;
                     });
    for (std::size_t i = 0; i < stack.size(); ++i) {
        const STACKED_LAYER& at = stack[i];
        // With upper copper in slot 9, inner board layer 2 in slots 4 and 7, and lower copper in
        // slot 1, the positions are 1, 2, 2 and 3.
        if (i == 0 || at.side != stack[i - 1].side || at.boardLayer != stack[i - 1].boardLayer) {
            ++count_;
        }
        positions_[static_cast<std::size_t>(at.layer)] = static_cast<std::uint8_t>(count_);
    }
}

// Slot 0 is never filled, so it answers 0; the mask keeps any other number inside the table.
int X2_COPPER_STACK::PositionOf(int layer) const {
    return positions_[static_cast<std::size_t>(layer & 0xFF)];
}

} // namespace kv
