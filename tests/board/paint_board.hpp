#pragma once

#include "board/layers/sublayer_states.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/outlines/layer_outlines.hpp"
#include "command_board.hpp"

#include <vector>

namespace kv {

// A store for the paint-and-scratch commands: stacks of squares in chosen
// sub-layers, and the numbers and drawn area of a layer.
class PaintBoardTest : public CommandBoardTest {
protected:
    // A square in each of the sub-layers, one size smaller each time, so
    // that every sub-layer draws over the one before.
    static void Stack(int layer, std::uint32_t bank, const std::vector<std::int32_t>& numbers) {
        std::int32_t size = 1000;
        for (const std::int32_t n : numbers) {
            Square({bank, layer, n}, {500 - size / 2, 500 - size / 2}, size);
            size -= 50;
        }
    }
    static std::vector<std::int32_t> Numbers(std::uint32_t bank, int layer) {
        std::vector<std::int32_t> numbers;
        for (const SUBLAYER* s = Board().banks[bank].entries[static_cast<std::size_t>(layer)].first;
             s != nullptr; s = s->next) {
            numbers.push_back(s->number);
        }
        return numbers;
    }
    // The layer's image by each sub-layer's drawn polarity (the scratch flag
    // taken into account), merged as the layer outlines merge their runs.
    static double DrawnArea(int layer) {
        OUTLINE_LEVELS levels;
        for (SUBLAYER* s =
                 Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)].first;
             s != nullptr; s = s->next) {
            GRP_QT set(IsSublayerClear(s) ? 2U : 1U, true);
            for (REGION* r = s->chain; r != nullptr; r = r->next) {
                AddRegionOutlinesToSet(set, *r, nullptr);
            }
            levels.levels.AddSet(set);
        }
        const GroupListPtr merged = MergeOutlineLevelsToList(levels);
        return PolyGroupListArea(merged.get());
    }
};

} // namespace kv
