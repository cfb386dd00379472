/*
 * Checks how layer ranges and sets are read from text, written back as text and worked out from
 * the board's contents. The fixture's board uses layers 1 to 3, which is why "All" reads as that
 * range here; tests that need more layers add flashes to them first. The remaining tests cover
 * finding a layer by name and the extent of sets and flashes.
 */
#include "action_board.hpp"
#include "board/layers/layer_sets.hpp"

#include <vector>

namespace kv {

namespace {

using LayerSetsTest = ActionBoardTest;

// An empty text or a beginning of "All" in either case means the used layers. Trailing letters
// after a number are ignored, so "3x" is 3 to 3, but a reversed range or a number above 255 is
// refused.
TEST_F(LayerSetsTest, ParseLayerRange) {
    struct Case {
        const char* text;
        bool ok;
        IntRange range;
    };
    const Case cases[] = {
        {"", true, {1, 3}},       {"a", true, {1, 3}},    {"ALL", true, {1, 3}},
        {"3 - 5", true, {3, 5}},  {"3x", true, {3, 3}},   {"2-x", true, {2, 2}},
        {"0", true, {0, 0}},      {"5-3", false, {9, 9}}, {"-1", false, {9, 9}},
        {"3-256", false, {9, 9}}, {"x", false, {9, 9}},
    };
    for (const Case& c : cases) {
        // The preset 9 to 9 shows that a refused text leaves the caller's range untouched.
        IntRange range{9, 9};
        EXPECT_EQ(ParseLayerRange(range, c.text), c.ok) << c.text;
        EXPECT_EQ(range.first, c.range.first) << c.text;
        EXPECT_EQ(range.last, c.range.last) << c.text;
    }
}

// Runs on the plain board fixture, because "All" has no first and last layer to give when no layer
// is used.
TEST_F(BoardTest, AllIsNoRangeOnABoardWithoutLayers) {
    IntRange range{9, 9};
    EXPECT_FALSE(ParseLayerRange(range, "All"));
    EXPECT_EQ(range.first, 9);
    EXPECT_EQ(range.last, 9);
}

TEST_F(LayerSetsTest, ParseLayerListAndFormat) {
    struct Case {
        const char* text;
        int base;
        std::vector<int> members;
        const char* formatted;
    };
    // One bad item empties the whole list: "4, x" loses the 4 as well. An empty item is skipped,
    // as in "1,,3".
    const Case cases[] = {
        {"1,,3", 0, {1, 3}, "Layers 1, 3"},
        {"4, x", 0, {}, "No layers"},
        {"0-2", 0, {1, 2}, "Layers 1-2"},
        {"0-2", -1, {0, 1, 2}, "Layers 0-2"},
        {"   ", 0, {}, "No layers"},
        {"7", 0, {7}, "Layer 7"},
        {"1-3, 7", 0, {1, 2, 3, 7}, "Layers 1-3, 7"},
        {"1-99999", 0, {}, "No layers"},
    };
    for (const Case& c : cases) {
        SET_OF_SMALL_INTS set;
        // The base decides whether layer 0 can be a member, so it is set before parsing: "0-2"
        // gives 1 and 2 with base 0, but 0, 1 and 2 with base -1.
        set.base = c.base;
        ParseLayerList(set, c.text);
        EXPECT_EQ(set.ToVector(), c.members) << c.text;
        EXPECT_EQ(FormatLayerSetText(set, true), c.formatted) << c.text;
    }
    SET_OF_SMALL_INTS all;
    ParseLayerList(all, "All");
    EXPECT_EQ(all.Count(), 255);
    EXPECT_EQ(FormatLayerSetText(all, false), "layers All");
}

TEST_F(LayerSetsTest, ActiveRangeSkipsHiddenEnds) {
    for (int layer = 4; layer <= 8; ++layer) {
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, d10);
        AddFlashElement({0, 0});
    }
    // Layers 1 to 8 now hold elements, and hiding two at either end leaves 3 to 6. The function
    // returns the last layer and stores the first in the board's action data.
    for (const int hidden : {1, 2, 7, 8}) {
        SetLayerFlagBits(hidden, false, kLayerVisible);
    }
    EXPECT_EQ(ComputeActiveLayerRange(), 6);
    EXPECT_EQ(Board().action.firstActiveLayer, 3);
    kv::SetAllLayersMode(false);
    // Layer 2 is still hidden, yet with the all-layers mode off the current layer alone makes up
    // the range.
    kv::SetCurrentLayer(2);
    EXPECT_EQ(ComputeActiveLayerRange(), 2);
    EXPECT_EQ(Board().action.firstActiveLayer, 2);
    kv::SetAllLayersMode(true);
}

TEST_F(LayerSetsTest, CopperRange) {
    OpenRegion({kUnselectedBank, 9, 1}, kFlash, d10);
    AddFlashElement({0, 0});
    for (int layer = 1; layer <= 9; ++layer) {
        SetLayerType(layer, 33);
    }
    const IntRange none = CopperLayerRange();
    EXPECT_TRUE(none.IsEmpty());
    // Type 0 counts as copper and 33 does not. The result spans the outermost copper layers, so 2
    // to 5 also takes in 3 and 4, which are still of type 33.
    SetLayerType(2, 0);
    SetLayerType(5, 0);
    const IntRange copper = CopperLayerRange();
    EXPECT_EQ(copper.first, 2);
    EXPECT_EQ(copper.last, 5);
}

TEST_F(LayerSetsTest, FindOrAssignLayerByName) {
    // Layer 255 has the name but no elements. The answer is 4, the first layer after the used
    // ones, and asking again gives the same layer.
    SetLayerName(LayerDesc(255), "outline");
    EXPECT_EQ(FindOrAssignLayerByName("outline", 1), 4);
    EXPECT_EQ(FindOrAssignLayerByName("outline", 1), 4);
    for (int layer = 5; layer <= 255; ++layer) {
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, d10);
        AddFlashElement({0, 0});
    }
    // With layers 5 to 255 filled there is no room for a new name: the result is 0, one error is
    // counted and the name of layer 255 stays.
    SetLayerName(LayerDesc(255), "data");
    EXPECT_EQ(FindOrAssignLayerByName("drill", 5), 0);
    EXPECT_EQ(TakeErrorCount(), 1);
    EXPECT_EQ(LayerDesc(255).name, "data");
}

TEST_F(LayerSetsTest, EmptySetHasZeroExtent) {
    EXPECT_EQ(GetLayerSetExtent(SET_OF_SMALL_INTS{}, true, false), (lRECT{0, 0, 0, 0}));
}

// A round flash is a circle; others are their aperture's box at the pad,
// turned with the aperture.
TEST_F(LayerSetsTest, FlashFootprints) {
    struct Case {
        const char* name;
        DC_SHAPE shape;
        bool round;
        std::int32_t radius;
        lRECT box;
    };
    // An odd diameter rounds its radius up: 101 gives 51, so the box runs from 949 to 1051 in x.
    // The 60 by 20 rectangle turned by 90 degrees reaches 10 to either side in x and 30 in y.
    const Case cases[] = {
        {"round", MakeShape(kShapeRound, 101, 0), true, 51, {949, 1949, 1051, 2051}},
        {"square", MakeShape(kShapeSquare, 40, 40), false, 0, {980, 1980, 1020, 2020}},
        {"rotated rectangle", MakeShape(kShapeRect, 60, 20, 90), false, 0, {990, 1970, 1010, 2030}},
    };
    for (const Case& c : cases) {
        dcodes().Record(d10).shape = c.shape;
        OpenRegion({kUnselectedBank, 9, 1}, kFlash, d10);
        AddFlashElement({1000, 2000});
        const FLASH_FOOTPRINT footprint = GetFlashFootprint(Board().currentDbp);
        EXPECT_EQ(footprint.round, c.round) << c.name;
        EXPECT_EQ(footprint.radius, c.radius) << c.name;
        EXPECT_EQ(footprint.centre, (lPOINT{1000, 2000})) << c.name;
        EXPECT_EQ(footprint.box, c.box) << c.name;
    }
}

} // namespace

} // namespace kv
