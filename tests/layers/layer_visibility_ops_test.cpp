/*
 * Drives the operations that switch layers on and off and compares the visible bit of layers 1 to
 * 255 with an expected list. Each scenario first sets a known visible set, runs an operation, then
 * reads the set back and checks the returned count or the calls the recording table received. The
 * board layer number in a layer's descriptor decides how several of the operations treat it.
 */
#include "board/tables/layer_descriptors.hpp"
#include "layers/table/layer_visibility_ops.hpp"
#include "paint_board.hpp"
#include "recording_layer_table.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

class LayerVisibilityTest : public PaintBoardTest {
protected:
    RecordingLayerTable table;

    // Clears the bit everywhere first, so layers not listed end up hidden whatever the previous
    // scenario left behind.
    static void SetVisibleLayers(const std::vector<int>& layers) {
        ClearFlagBitsOfAllLayers(kLayerVisible);
        for (const int layer : layers) {
            SetLayerFlags(layer, kLayerVisible, 0);
        }
    }
    static std::vector<int> VisibleLayers() {
        std::vector<int> layers;
        for (int layer = 1; layer <= 255; ++layer) {
            if ((LayerDesc(layer).cfg.state & kLayerVisible) != 0) {
                layers.push_back(layer);
            }
        }
        return layers;
    }
    static SET_OF_SMALL_INTS Layers(std::initializer_list<int> layers) {
        SET_OF_SMALL_INTS set;
        for (const int layer : layers) {
            set.Set(layer, true);
        }
        return set;
    }
};

std::vector<int> AllBut(const std::vector<int>& hidden) {
    std::vector<int> layers;
    for (int layer = 1; layer <= 255; ++layer) {
        if (std::find(hidden.begin(), hidden.end(), layer) == hidden.end()) {
            layers.push_back(layer);
        }
    }
    return layers;
}

TEST_F(LayerVisibilityTest, AllLayersVisKeywords) {
    struct Case {
        const char* keyword;
        std::vector<int> visibleAfter;
    };
    const std::vector<int> before{2, 4};
    // Case does not matter and shortened words work: "O" fits both on and off and is taken as off.
    // "Onn" runs past the keyword and, like "x", changes nothing, so the bar is not refreshed
    // either.
    const Case cases[] = {
        {"T", AllBut({2, 4})},
        {"toggle", AllBut({2, 4})},
        {"", AllBut({2, 4})},
        {"O", {}},
        {"OF", {}},
        {"off", {}},
        {"ON", AllBut({})},
        {"x", before},
        {"Onn", before},
    };
    for (const Case& c : cases) {
        SetVisibleLayers(before);
        table.bars = 0;
        AutomationAllLayersVis(c.keyword);
        EXPECT_EQ(VisibleLayers(), c.visibleAfter) << '"' << c.keyword << '"';
        EXPECT_EQ(table.bars, c.visibleAfter == before ? 0 : 1) << '"' << c.keyword << '"';
    }
}

TEST_F(LayerVisibilityTest, AllLayersVisibleCountsTheChangesAndRefreshesEveryRow) {
    SetVisibleLayers(AllBut({9}));
    table.statements.statements.clear();
    EXPECT_EQ(SetAllLayersVisible(AllVisibleMode::On), 1);
    EXPECT_EQ(table.viewNotes, 1);
    // The second call finds nothing to change, so the view is not told again, yet the rows are
    // refreshed and a statement is recorded both times.
    EXPECT_EQ(SetAllLayersVisible(AllVisibleMode::On), 0);
    EXPECT_EQ(table.viewNotes, 1);
    EXPECT_EQ(table.allRows, 2);
    ASSERT_EQ(table.statements.statements.size(), 2U);
    EXPECT_EQ(table.statements.statements[0].code, kMacroAllLayersVis);
    EXPECT_EQ(SetAllLayersVisible(AllVisibleMode::Toggle), 255);
    EXPECT_TRUE(VisibleLayers().empty());
}

TEST_F(LayerVisibilityTest, ShowOnlySwitchOnAndPickByBoardLayer) {
    WritableLayerDesc(1).cfg.bnum = 1;
    WritableLayerDesc(2).cfg.bnum = 2;
    WritableLayerDesc(3).cfg.bnum = 2;
    WritableLayerDesc(4).cfg.bnum = 2;
    // From here up the layers belong to no board layer; the flags below decide whether such layers
    // take part.
    for (int layer = 5; layer <= 255; ++layer) {
        WritableLayerDesc(layer).cfg.bnum = 0;
    }

    SetVisibleLayers({1, 7});
    EXPECT_EQ(ShowOnlyLayers(Layers({2, 7}), false, true), 2);
    EXPECT_EQ(VisibleLayers(), (std::vector<int>{2, 7}));
    EXPECT_EQ(table.viewNotes, 1);
    // Layers without a board number now stay or come on too: 252 end up visible, 2 and 7 already
    // were, so 250 change.
    EXPECT_EQ(ShowOnlyLayers(Layers({2}), true, false), 250);
    EXPECT_EQ(VisibleLayers(), AllBut({1, 3, 4}));
    EXPECT_EQ(table.viewNotes, 1);

    SetVisibleLayers({});
    // Layer 6 has board number 0 and is passed over until the next flag lets it in.
    EXPECT_EQ(SwitchLayersOn(Layers({1, 3, 6}), true, false, false), 2);
    EXPECT_EQ(VisibleLayers(), (std::vector<int>{1, 3}));
    EXPECT_EQ(SwitchLayersOn(Layers({1, 3, 6}), true, true, true), 1);
    EXPECT_EQ(VisibleLayers(), (std::vector<int>{1, 3, 6}));
    EXPECT_EQ(SwitchLayersOn(Layers({1, 3}), false, false, false), 2);
    EXPECT_EQ(VisibleLayers(), std::vector<int>{6});

    SetVisibleLayers({1});
    EXPECT_EQ(PickLayersOfBoardLayer(
                  2, [](int layer) { return layer != 2; }, false),
              3);
    EXPECT_EQ(VisibleLayers(), (std::vector<int>{3, 4}));
    // The predicate rejects 2, 3 and 4, while true brings on the layers without a board number;
    // the result is still 0.
    EXPECT_EQ(PickLayersOfBoardLayer(
                  2, [](int) { return false; }, true),
              0);
    EXPECT_EQ(VisibleLayers(), AllBut({1, 2, 3, 4}));
}

} // namespace

} // namespace kv
