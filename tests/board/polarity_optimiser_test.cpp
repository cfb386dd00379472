#include "board/polarity_optimiser.hpp"
#include "paint_board.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

class PolarityOptimiserTest : public PaintBoardTest {
protected:
    PolarityOptimiserTest() {
        for (int layer = 1; layer <= 4; ++layer) {
            SetLayerFlags(layer, kLayerVisible, 0);
        }
    }
    // One earlier undo step, which a failed run must keep.
    void EarlierStep() {
        Pad({kNewUnselectedBank, 8, 1}, {0, 0}, d10);
        CommitNewElementsAsUndoStep(false);
    }
    static const REGION_RECORD& FirstRegion(int layer, std::uint32_t bank) {
        return static_cast<const REGION_RECORD&>(
            *Board().banks[bank].entries[static_cast<std::size_t>(layer)].first->chain->records);
    }
    static int PolygonCount(const REGION_RECORD& record) {
        int count = 0;
        for (const lPOLY* p = record.group.polys; p != nullptr; p = p->next) {
            ++count;
        }
        return count;
    }
};

// s2 touches p1 but not p3: p3 sinks to 1 and one switch goes.
TEST_F(PolarityOptimiserTest, PaintThatScratchDoesNotTouchSinks) {
    Square({kSelectedBank, 2, 1}, {0, 0}, 100);
    Square({kSelectedBank, 2, 2}, {50, 50}, 100);
    Square({kSelectedBank, 2, 3}, {500, 500}, 100);
    EXPECT_TRUE(ReduceSwitchesMenuState().enabled);
    EXPECT_EQ(CountSelectionSwitches(100), 2);
    EXPECT_EQ(OptimizePaintScratch(), 1);
    EXPECT_EQ(platform.StatusText(), "One polarity switch eliminated");
    EXPECT_EQ(Numbers(kSelectedBank, 2), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(CountLines("L2/1"), 2);
    ExpectCountersMatchRecount();
}

// p3 overlaps s2, which overlaps p1: nothing can move, and the undo history
// stays.
TEST_F(PolarityOptimiserTest, OverlappingRunsAreAlreadyOptimal) {
    EarlierStep();
    Square({kSelectedBank, 2, 1}, {0, 0}, 100);
    Square({kSelectedBank, 2, 2}, {50, 50}, 100);
    Square({kSelectedBank, 2, 3}, {120, 120}, 100);
    const std::vector<std::string> before = Snapshot();
    EXPECT_EQ(OptimizePaintScratch(), 0);
    EXPECT_EQ(platform.StatusText(), "Already at optimum");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(HasUndo());

    Stack(3, kSelectedBank, {1});
    DeselectAll();
    Stack(3, kSelectedBank, {1});
    EXPECT_FALSE(ReduceSwitchesMenuState().enabled);
    EXPECT_EQ(OptimizePaintScratch(), 0) << "one sub-layer per layer";
    EXPECT_EQ(platform.StatusText(), "Already at optimum");
}

// Scratch with no paint below it erases nothing and goes; a hole-free
// scratch region inside one paint region becomes its hole; one across two
// paint regions stays.
TEST_F(PolarityOptimiserTest, ScratchIsDeletedOrMadeAHole) {
    Square({kSelectedBank, 1, 2}, {0, 0}, 100);
    Square({kSelectedBank, 1, 3}, {0, 0}, 50);
    Square({kSelectedBank, 2, 1}, {0, 0}, 1000);
    Square({kSelectedBank, 2, 2}, {100, 100}, 100);
    Square({kSelectedBank, 3, 1}, {0, 0}, 100);
    Square({kSelectedBank, 3, 1}, {200, 0}, 100);
    Square({kSelectedBank, 3, 2}, {50, 40}, 200);
    EXPECT_EQ(OptimizePaintScratch(), 2);
    EXPECT_EQ(Numbers(kSelectedBank, 1), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(Numbers(kSelectedBank, 2), (std::vector<std::int32_t>{1}));
    const REGION_RECORD& pour = FirstRegion(2, kSelectedBank);
    EXPECT_EQ(PolygonCount(pour), 2);
    EXPECT_NEAR(PolyGroupArea(&pour.group), 1e6 - 1e4, 1);
    EXPECT_EQ(Numbers(kSelectedBank, 3), (std::vector<std::int32_t>{1, 2}));
    ExpectCountersMatchRecount();
    EXPECT_FALSE(HasUndo()) << "a run that changes anything drops the history";
}

// A scratch bar across the neck of a paint region would cut it in two: the
// run fails and leaves the board and the undo history as they were.
TEST_F(PolarityOptimiserTest, ACutThatSplitsARegionChangesNothing) {
    EarlierStep();
    Square({kSelectedBank, 2, 1}, {2000, 0}, 100);
    OpenRegion({kSelectedBank, 2, 1}, kRegionKind, 0);
    AddRegionElement(NewPolygonGroup({0,   0,   100, 0,   100, 40, 200, 40, 200, 0,   300, 0,
                                      300, 100, 200, 100, 200, 60, 100, 60, 100, 100, 0,   100}));
    Square({kSelectedBank, 2, 2}, {2010, 10}, 10);
    Square({kSelectedBank, 2, 2}, {140, 40}, 20);
    Square({kSelectedBank, 2, 3}, {5000, 5000}, 10);
    const std::vector<std::string> before = Snapshot();
    EXPECT_EQ(OptimizePaintScratch(), -1);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "Polygon is being cut");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Numbers(kSelectedBank, 2), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(Board().undo->nodes.size(), 1u);
    ExpectCountersMatchRecount();
}

TEST_F(PolarityOptimiserTest, FailuresLeaveTheSelectionAsItWas) {
    ExpectFailuresLeaveBoard(
        [] {
            Square({kSelectedBank, 2, 1}, {0, 0}, 1000);
            Square({kSelectedBank, 2, 2}, {100, 100}, 100);
            Square({kSelectedBank, 2, 3}, {2000, 2000}, 100);
            Square({kSelectedBank, 3, 2}, {0, 0}, 100);
            Square({kSelectedBank, 3, 3}, {0, 0}, 50);
        },
        [] { OptimizePaintScratch(); });
}

} // namespace

} // namespace kv
