/*
 * Puts one flash on each of a few layers, assigns these to board layers and records which board
 * layer and which first layer the walk reports at each visit. It also checks the walk's return
 * value when it completes, when the callback stops it and when a filter leaves layers out.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_layer_order.hpp"
#include "board_fixture.hpp"

#include <gmock/gmock.h>
#include <utility>
#include <vector>

namespace kv {
namespace {

using ::testing::ElementsAre;

class BoardLayerOrderTest : public BoardTest {
protected:
    // The query is global state, so it is reset here for the tests that follow.
    ~BoardLayerOrderTest() override { FixedDestinationLayerQuery() = nullptr; }

    static void ShownFlashOn(int layer, int boardLayer) {
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, BoardDCodes().GetOrAddDCodeIndex(10));
        AddFlashElement({layer * 100, 0});
        WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(boardLayer);
        WritableLayerDesc(layer).cfg.state |= kLayerVisible;
        RecountBankTopLayers(kAllBanks);
    }
};

TEST_F(BoardLayerOrderTest, BoardLayersAreVisitedInOrderByTheirLowestLayer) {
    // Layers 3 and 7 share board layer 2, and layer 5 alone is on board layer 1.
    for (const auto& [layer, boardLayer] : {std::pair{3, 2}, std::pair{5, 1}, std::pair{7, 2}}) {
        ShownFlashOn(layer, boardLayer);
    }
    std::vector<std::pair<int, int>> visits;
    const auto record = [&visits](int) {
        visits.emplace_back(CurrentBoardLayer(), BoardLayerFirstLayer());
        return true;
    };
    EXPECT_EQ(ForEachLayerInBoardOrder(record, 0, {}), 2);
    EXPECT_THAT(visits, ElementsAre(std::pair{1, 5}, std::pair{2, 3}));
    EXPECT_EQ(CurrentBoardLayer(), kPastLastBoardLayer);
    EXPECT_EQ(ForEachLayerInBoardOrder([](int) { return false; }, 0, {}), -1);
    EXPECT_EQ(ForEachLayerInBoardOrder({}, 0, [](int layer) { return layer != 5; }), 1);

    // A fixed destination layer keeps the first layer as it was.
    FixedDestinationLayerQuery() = [] { return 9; };
    visits.clear();
    ForEachLayerInBoardOrder(record, 0, {});
    // The 3 reported for board layer 1 is left over from the filtered walk, which visited board
    // layer 2 alone.
    EXPECT_THAT(visits, ElementsAre(std::pair{1, 3}, std::pair{2, 3}));
}

} // namespace
} // namespace kv
