#pragma once

#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/action_loop.hpp"
#include "board_fixture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kv {

// The action context after a walk, however it ended.
inline void ExpectSlotCleared() {
    const BOARD_DATABASE& board = Board();
    EXPECT_FALSE(board.action.regionFilter);
    EXPECT_FALSE(board.action.layerHook);
    EXPECT_EQ(board.currentElement.kind, kNoKind);
    EXPECT_EQ(board.action.currentRegion, nullptr);
    EXPECT_FALSE(board.action.running);
    EXPECT_TRUE(board.action.allDCodes);
    EXPECT_EQ(board.insertBank, std::uint8_t{kUnselectedBank});
    EXPECT_EQ(board.sourceBank, std::uint8_t{kUnselectedBank});
}

// A text block in the font whose contents are the strokes, added the way the
// text tools add them: with the block as the override sub-layer.
inline REGION* AddTextBlock(const POSITION& position, std::uint32_t dcode, const std::string& font,
                            const std::vector<END_PTS>& strokes) {
    REGION* block = OpenRegion(position, kTextBlock, dcode);
    auto node = std::make_unique<TEXT_BLOCK_NODE>();
    node->type = kTextBlockNode;
    node->ownerRegion = block;
    node->fontName = font;
    block->contents = std::move(node);
    Board().overrideSublayer = block->contents.get();
    OpenRegion(position, kStraight, dcode);
    for (const END_PTS& stroke : strokes) {
        AddStraightElement(stroke);
    }
    Board().overrideSublayer = nullptr;
    return block;
}

// Layers 1-3: D10 flashes and D11 draws in bank 0 (sub-layer 1), D10 flashes
// in bank 1 (sub-layer 1) on layer 2.
class ActionBoardTest : public BoardTest {
protected:
    ActionBoardTest() {
        d10 = dcodes().GetOrAddDCodeIndex(10);
        d11 = dcodes().GetOrAddDCodeIndex(11);
        for (std::int32_t layer = 1; layer <= 3; ++layer) {
            OpenRegion({kUnselectedBank, layer, 1}, kFlash, d10);
            for (std::int32_t i = 0; i < 3; ++i) {
                AddFlashElement({i * 10, layer});
            }
            OpenRegion({kUnselectedBank, layer, 1}, kStraight, d11);
            AddStraightElement({{0, layer}, {5, layer}});
        }
        OpenRegion({kSelectedBank, 2, 1}, kFlash, d10);
        AddFlashElement({100, 100});
        AddFlashElement({200, 200});
        ComputeActiveLayerRange();
    }

    static KIND_ACTION_TABLE All(ElementAction action) {
        return {action, action, action, action, action, action};
    }

    std::uint32_t d10 = 0;
    std::uint32_t d11 = 0;
};

} // namespace kv
