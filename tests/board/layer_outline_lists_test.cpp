/*
 * Tests how the outlines of whole layers are collected into lists and sets, cut by scratch layers
 * and stored back as board elements. The fixture draws squares on the shared board, so an expected
 * area follows from the sides of the squares. Selected elements are moved into the unselected bank
 * before their outlines are read, and two of the tests look at the banks to see that. The last
 * test goes from a set back to selected regions and compares board dumps around one undo step.
 */
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_dump.hpp"
#include "board_fixture.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/records/poly_lists.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

struct LayerSquare {
    std::uint32_t bank;
    int layer;
    lPOINT corner;
    std::int32_t size;
};

class LayerOutlineListsTest : public BoardTest {
protected:
    static void AddLayerSquares(const std::vector<LayerSquare>& squares) {
        for (const LayerSquare& s : squares) {
            // The region opened last receives the element, so the bank and layer of the square are
            // chosen here and not in the call that adds it.
            OpenRegion({s.bank, s.layer, 1}, kRegionKind, 10000);
            AddRegionElement(NewSquareGroup(s.corner, s.size));
        }
    }

    static bool EntryHolds(std::uint32_t bank, int layer) {
        return Board().banks[bank].entries[static_cast<std::size_t>(layer)].first != nullptr;
    }
};

// Layers in increasing order: a scratch layer cuts what the layers before it
// left, a later layer is added again; a negative layer comes out positive.
TEST_F(LayerOutlineListsTest, CollectedLayersStackInOrder) {
    struct Case {
        const char* name;
        std::vector<LayerSquare> squares;
        std::vector<std::pair<int, std::uint8_t>> flags;
        double area;
    };
    // The areas come from the sides. In the first case 100 x 100 less 50 x 50 leaves 7500, and the
    // 20 square inside the cut adds 400, which gives 7900. In the second, 10000 and 100 do not
    // overlap and simply add. In the third, the box of the square is grown by 1000 on each side to
    // 2100 x 2100, and the square becomes a hole in it.
    const Case cases[] = {
        {"scratch layer cuts, a later layer is added",
         {{kUnselectedBank, 4, {0, 0}, 100},
          {kUnselectedBank, 5, {25, 25}, 50},
          {kUnselectedBank, 6, {40, 40}, 20}},
         {{5, kLayerScratch}},
         7900},
        {"selected elements take part",
         {{kUnselectedBank, 4, {0, 0}, 100}, {kSelectedBank, 6, {200, 0}, 10}},
         {},
         10100},
        {"a negative layer is made positive",
         {{kUnselectedBank, 4, {0, 0}, 100}},
         {{4, kLayerNegative}},
         2100.0 * 2100 - 10000},
    };
    for (const Case& c : cases) {
        // Each case works on a job of its own, so squares and flags left by the case before cannot
        // change its area.
        JobScope fresh;
        AddLayerSquares(c.squares);
        for (const auto& [layer, flag] : c.flags) {
            SetLayerFlagBits(layer, true, flag);
        }
        SET_OF_SMALL_INTS layers;
        for (const int layer : {4, 5, 6}) {
            layers.Set(layer, true);
        }
        const GroupListPtr list = CollectLayerOutlines(layers, {});
        EXPECT_NEAR(PolyGroupListArea(list.get()), c.area, 1e-6) << c.name;
        EXPECT_FALSE(EntryHolds(kSelectedBank, 6)) << c.name << ": deselected first";
    }
}

TEST_F(LayerOutlineListsTest, SetReadinessFollowsVisibilityAndSelection) {
    AddLayerSquares({{kSelectedBank, 4, {0, 0}, 100}});
    GRP_QT set(4U, true);
    SetLayerFlagBits(4, false, kLayerVisible);
    // A hidden layer must be refused before the selection is touched: the square is still in the
    // selected bank after the call.
    EXPECT_FALSE(LayerOutlineSetReady(set, true));
    EXPECT_TRUE(EntryHolds(kSelectedBank, 4));
    SetLayerFlagBits(4, true, kLayerVisible);
    EXPECT_TRUE(LayerOutlineSetReady(set, true));
    EXPECT_FALSE(EntryHolds(kSelectedBank, 4));
    EXPECT_TRUE(AddLayerOutlinesToSet(set, {}));
    EXPECT_NEAR(PolyGroupListArea(set.Groups()), 10000, 1e-6);

    // Reading the unselected bank shows two things at once: the ready check moved the square
    // there, and adding its outline to the set did not take it off the board.
    const GroupListPtr list = LayerOutlinesToList(Board().banks[kUnselectedBank].entries[4]);
    EXPECT_NEAR(PolyGroupListArea(list.get()), 10000, 1e-6);
}

TEST_F(LayerOutlineListsTest, ScratchCutShowsItsSuffixAndPutsTheOldOneBack) {
    std::vector<std::string> texts;
    // The callback captures nothing, so it reaches the local vector through this static pointer.
    static std::vector<std::string>* seen = nullptr;
    seen = &texts;
    PROGRESS_REPORTER reporter([](const std::string& text) {
        seen->push_back(text);
        return true;
    });
    reporter.suffix = " (2)";
    GRP_QT set(4U, true);
    lPOLYGROUP* square = NewSquareGroup({0, 0}, 100);
    OrientPolyGroupList(square, 1);
    set.AddGroupList(square);
    GroupListPtr cutter(NewSquareGroup({0, 0}, 50));
    OrientPolyGroupList(cutter.get(), 1);
    CutScratchPolygons(set, cutter);
    // The tree is flattened first, because the area is measured over the plain group list. 10000
    // less the 50 square's 2500 leaves 7500.
    set.FlattenTree();
    EXPECT_NEAR(PolyGroupListArea(set.Groups()), 7500, 1e-6);
    EXPECT_EQ(reporter.suffix, " (2)");
    ASSERT_FALSE(texts.empty());
    // The cut puts its own words in front of the caller's suffix, so a user sees both; afterwards
    // the caller's suffix must stand alone again.
    EXPECT_NE(texts.front().find(" scratch polygons (2)"), std::string::npos);
    seen = nullptr;
}

// The set goes into its layer as polygons of the selection, one undo takes
// them out again.
TEST_F(LayerOutlineListsTest, StoredSetBecomesSelectedPolygons) {
    // A square on another layer, present before the dump, lets the final comparison catch an undo
    // that removes too much.
    AddLayerSquares({{kUnselectedBank, 5, {0, 0}, 10}});
    const std::vector<std::string> before = DumpBoard();
    GRP_QT set(4U, true);
    set.AddGroupList(NewSquareGroup({0, 0}, 100));
    set.AddGroupList(NewSquareGroup({200, 0}, 100));
    SetUndoStepOpen(true);
    // Two disjoint squares are stored as two elements, and the store empties the set.
    EXPECT_EQ(StoreSetAsRegions(set, kNewUnselectedBank), 2);
    SetUndoStepOpen(false);
    EXPECT_TRUE(set.IsEmpty());
    const LAYER_ENTRY& entry = Board().banks[kSelectedBank].entries[4];
    ASSERT_NE(entry.first, nullptr);
    EXPECT_EQ(entry.first->number, 1);
    const REGION* region = entry.first->chain;
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->kind, kRegionKind);
    // Both squares share one region: exactly two records hang in its chain.
    EXPECT_EQ(region->records->next->next, nullptr);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

} // namespace

} // namespace kv
