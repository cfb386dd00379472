#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/layers/layer_booleans.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "paint_board.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kv {

namespace {

class LayerBooleansTest : public PaintBoardTest {
protected:
    LayerBooleansTest() {
        for (int layer = 1; layer <= 8; ++layer) {
            SetLayerFlags(layer, kLayerVisible, 0);
        }
    }
    static SET_OF_SMALL_INTS Set(std::initializer_list<int> layers) {
        SET_OF_SMALL_INTS set;
        for (const int layer : layers) {
            set.Set(layer, true);
        }
        return set;
    }
    // Every element of the layer is a region at the sub-layer.
    static void ExpectOnlyRegionsAt(int layer, std::int32_t sublayer) {
        const std::string place = FormatString(" L%d/", layer);
        for (const std::string& line : DumpBoard()) {
            if (line.find(place) != std::string::npos) {
                EXPECT_EQ(line.substr(0, 2), "k3") << line;
                EXPECT_NE(line.find(FormatString(" L%d/%d", layer, sublayer)), std::string::npos)
                    << line;
            }
        }
    }
};

// Two overlapping squares and a pad apart: the union with itself is their
// outline, two polygons of the same area; undo brings the elements back.
TEST_F(LayerBooleansTest, AUnionWithItselfGivesTheOutline) {
    Square({kUnselectedBank, 2, 1}, {0, 0}, 1000);
    Square({kSelectedBank, 2, 1}, {500, 500}, 1000);
    Pad({kUnselectedBank, 2, 3}, {5000, 5000}, d10);
    const std::vector<std::string> before = Snapshot();
    DeselectAll();
    const double area = DrawnArea(2);
    EXPECT_EQ(UniteLayers(2, 2), 2);
    ExpectOnlyRegionsAt(2, 1);
    EXPECT_EQ(CountLines(" L2/"), 2);
    EXPECT_NEAR(DrawnArea(2), area, area * 1e-6);
    ExpectCountersMatchRecount();
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);
}

// An empty or hidden other layer leaves the target's own outline; a real
// one is united or cut out.
TEST_F(LayerBooleansTest, UnionAndDifferenceWithAnotherLayer) {
    Stack(2, kUnselectedBank, {1, 2});
    Square({kUnselectedBank, 4, 1}, {-1000, 0}, 1000);
    SetLayerFlags(4, 0, kLayerVisible);
    const double area = DrawnArea(2);
    EXPECT_EQ(SubtractLayer(2, 9), 1);
    EXPECT_NEAR(DrawnArea(2), area, 1);
    EXPECT_EQ(UniteLayers(2, 4), 1) << "a hidden layer counts as empty";
    EXPECT_NEAR(DrawnArea(2), area, 1);

    SetLayerFlags(4, kLayerVisible, 0);
    EXPECT_EQ(UniteLayers(2, 4), 1) << "the squares share an edge";
    EXPECT_NEAR(DrawnArea(2), area + 1e6, 1);
    EXPECT_EQ(SubtractLayer(2, 4), 1);
    EXPECT_NEAR(DrawnArea(2), area, 1);
    ExpectOnlyRegionsAt(2, 1);
}

// A pad inside the mask stays, one across its edge is clipped, one outside
// goes; a layer wholly inside is left alone.
TEST_F(LayerBooleansTest, IntersectionClipsToTheMask) {
    Square({kUnselectedBank, 4, 1}, {0, 0}, 1000);
    Pad({kUnselectedBank, 3, 1}, {500, 500}, d10);
    Pad({kSelectedBank, 3, 1}, {1000, 500}, d10);
    Pad({kUnselectedBank, 3, 1}, {3000, 3000}, d10);
    const std::vector<std::string> before = Snapshot();
    EXPECT_EQ(IntersectTwoLayers(3, 4), 1);
    EXPECT_EQ(platform.StatusText(), "Layer 3 changed");
    EXPECT_EQ(CountLines("k0 D10 500,500 "), 1);
    EXPECT_EQ(CountLines("3000,3000"), 0);
    EXPECT_EQ(CountLines("k0 D10 1000,500"), 0);
    ASSERT_EQ(CountLines("k3 "), 2) << "the clipped half beside the mask";
    ExpectCountersMatchRecount();
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);

    Pad({kUnselectedBank, 5, 1}, {500, 500}, d10);
    const std::vector<std::string> inside = Snapshot();
    EXPECT_EQ(IntersectTwoLayers(5, 4), 0);
    EXPECT_EQ(platform.StatusText(), "No change");
    EXPECT_EQ(Snapshot(), inside);

    SetLayerFlags(4, 0, kLayerVisible);
    EXPECT_EQ(IntersectTwoLayers(5, 4), 0) << "a hidden mask is empty";
    EXPECT_FALSE(LayerHasData(5));
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(CountLines(" L5/1"), 1);
}

TEST_F(LayerBooleansTest, IntersectionRefusesBeforeChangingAnything) {
    struct Case {
        std::vector<std::int32_t> numbers;
        bool negative;
        const char* text;
    };
    const Case cases[] = {
        {{1}, true, "Can't intersect negative layer 6"},
        {{1, 2, 3, 4},
         false,
         "Can't intersect. Source layer 6 has too many paint/scratch sublayers"},
        {{2, 3}, false, "Can't intersect. Source layer 6 starts with scratch elements"},
        {{1, 2},
         false,
         "Can't intersect. Try first running \"Edit > Paint And Scratch > Scratch Holes To "
         "Polygons\" on source layer 6"},
    };
    Square({kUnselectedBank, 4, 1}, {0, 0}, 1000);
    for (const Case& c : cases) {
        ClearAllBanks();
        Square({kUnselectedBank, 4, 1}, {0, 0}, 100);
        Stack(6, kUnselectedBank, c.numbers);
        SetLayerFlags(6, c.negative ? kLayerNegative : 0, c.negative ? 0 : kLayerNegative);
        const std::vector<std::string> before = Snapshot();
        EXPECT_FALSE(RunGuarded([] { IntersectTwoLayers(6, 4); }));
        EXPECT_EQ(platform.BoxTexts().back(), c.text);
        EXPECT_EQ(Snapshot(), before) << c.text;
    }
    EXPECT_FALSE(HasUndo());
}

// A pour (1) with two clearances (2) becomes one region with two holes; a
// third sub-layer stays; a layer starting with scratch is left alone.
TEST_F(LayerBooleansTest, ScratchHolesMoveIntoThePolygons) {
    Square({kUnselectedBank, 2, 1}, {0, 0}, 1000);
    Square({kUnselectedBank, 2, 2}, {100, 100}, 100);
    Square({kSelectedBank, 2, 2}, {300, 300}, 100);
    Pad({kUnselectedBank, 2, 3}, {200, 200}, d10);
    Stack(3, kUnselectedBank, {2, 3});
    EXPECT_EQ(ScratchHolesToPolygons(Set({2, 3})), 1);
    EXPECT_EQ(platform.StatusText(), "One layer changed");
    EXPECT_EQ(Numbers(kUnselectedBank, 2), (std::vector<std::int32_t>{1, 3}));
    ASSERT_EQ(CountLines(" L2/1"), 1);
    const SUBLAYER* pour = Board().banks[kUnselectedBank].entries[2].first;
    const auto& record = static_cast<const REGION_RECORD&>(*pour->chain->records);
    int polygons = 0;
    for (const lPOLY* poly = record.group.polys; poly != nullptr; poly = poly->next) {
        ++polygons;
    }
    EXPECT_EQ(polygons, 3) << "the outline and two holes";
    EXPECT_NEAR(PolyGroupArea(&record.group), 1e6 - 2e4, 1);
    EXPECT_EQ(CountLines("k0 D10 200,200 n-64 p{} L2/3"), 1);
    EXPECT_EQ(Numbers(kUnselectedBank, 3), (std::vector<std::int32_t>{2, 3}));
    ExpectCountersMatchRecount();

    EXPECT_EQ(ScratchHolesToPolygons(Set({3})), 0);
    EXPECT_EQ(platform.StatusText(), "No chages");
}

TEST_F(LayerBooleansTest, FailuresLeaveTheLayersAsTheyWere) {
    const auto setup = [this] {
        for (int layer = 1; layer <= 8; ++layer) {
            SetLayerFlags(layer, kLayerVisible, 0);
        }
        Square({kUnselectedBank, 4, 1}, {0, 0}, 1000);
        Pad({kUnselectedBank, 3, 1}, {500, 500}, d10);
        Pad({kSelectedBank, 3, 1}, {1000, 500}, d10);
        Pad({kUnselectedBank, 3, 1}, {3000, 3000}, d10);
        Square({kUnselectedBank, 5, 1}, {0, 0}, 1000);
        Square({kUnselectedBank, 5, 2}, {100, 100}, 100);
    };
    ExpectFailuresLeaveBoard(setup, [] { IntersectTwoLayers(3, 4); });
    ExpectFailuresLeaveBoard(setup, [] { ScratchHolesToPolygons(Set({5})); });
    // Under a progress window the polygon engine's loops test for the user's
    // abort too, and a cancel may come before the edit step opens.
    const auto watched = [](const std::function<void()>& command) {
        return [command] {
            RunGuarded([&command] {
                const CWorkingScope working("Layer Boolean", true, 2, 0, false, true);
                command();
            });
        };
    };
    ExpectFailuresLeaveBoard(setup, watched([] { UniteLayers(4, 5); }));
    ExpectFailuresLeaveBoard(setup, watched([] { SubtractLayer(5, 4); }));
    ExpectFailuresLeaveBoard(setup, watched([] { IntersectTwoLayers(3, 4); }));
    ExpectFailuresLeaveBoard(setup, watched([] { ScratchHolesToPolygons(Set({5})); }));
}

// Intersection and Scratch Holes To Polygons change the layers while they
// walk them. A cancel or an engine failure at any of their abort tests puts
// the layers back even when the undo memory limit has ended the command's
// record by then; under the normal limit the history before the command
// still undoes.
TEST_F(LayerBooleansTest, ACancelLeavesTheLayersWhateverTheUndoLimit) {
    const std::uint32_t savedLimit = GetUndoMemoryLimit();
    std::uint32_t limit = savedLimit;
    const auto setup = [&] {
        SetUndoMemoryLimit(savedLimit);
        Pad({kNewUnselectedBank, 9, 1}, {0, 0}, d10);
        CommitNewElementsAsUndoStep(false);
        SetUndoMemoryLimit(limit);
        Square({kUnselectedBank, 4, 1}, {0, 0}, 1000);
        // Inside, across the edge and outside the mask; enough of them that
        // the command's record outgrows the tiny limit.
        for (int x = 0; x <= 4000; x += 100) {
            Pad({kUnselectedBank, 3, 1}, {x, 500}, d10);
        }
        Pad({kSelectedBank, 3, 1}, {1000, 800}, d10);
        for (const int layer : {5, 6}) {
            Stack(layer, kUnselectedBank, {1, 2, 3});
            for (int x = 100; x <= 700; x += 200) {
                Square({kSelectedBank, layer, 2}, {x, 100}, 100);
            }
        }
    };
    int recordsEnded = 0;
    const auto afterEach = [&] {
        ExpectCountersMatchRecount();
        if (limit != savedLimit) {
            recordsEnded += Board().undo->nodes.empty() ? 1 : 0;
            return;
        }
        ASSERT_EQ(Board().undo->nodes.size(), 1u) << "the history before the command";
        EXPECT_TRUE(UndoLastStep());
        EXPECT_FALSE(LayerHasData(9));
    };
    const std::function<void()> commands[] = {
        [] { IntersectTwoLayers(3, 4); },
        [] {
            ScratchHolesToPolygons(Set({5, 6}));
        },
    };
    for (const std::uint32_t tried : {savedLimit, 500U}) {
        limit = tried;
        for (const std::function<void()>& command : commands) {
            recordsEnded = 0;
            ExpectFailuresLeaveBoard(
                setup,
                [&command] {
                    RunGuarded([&command] {
                        const CWorkingScope working("Layer Boolean", true, 2, 0, false, true);
                        command();
                    });
                },
                afterEach);
            if (limit != savedLimit) {
                EXPECT_GT(recordsEnded, 0) << "the limit ended the record";
            }
        }
    }
    SetUndoMemoryLimit(savedLimit);
}

} // namespace

} // namespace kv
