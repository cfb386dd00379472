#include "board/layers/polarity_optimiser.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/progress_captions.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "paint_board.hpp"
#include "progress_texts.hpp"

#include <algorithm>
#include <functional>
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
            Square({kSelectedBank, 2, 2}, {150, 150}, 100);
            Square({kSelectedBank, 2, 3}, {2000, 2000}, 100);
            Square({kSelectedBank, 3, 2}, {0, 0}, 100);
            Square({kSelectedBank, 3, 3}, {0, 0}, 50);
        },
        [] { OptimizePaintScratch(); });
}

// Optimize Layer under the progress window: an engine failure or a cancel at
// any of its abort tests leaves the layer as it was, its sub-layers 3 and 5,
// which a finished run merges, among it.
TEST_F(PolarityOptimiserTest, FailuresLeaveTheOptimisedLayerAsItWas) {
    ExpectFailuresLeaveBoard(
        [] {
            SetCurrentLayer(2);
            Square({kUnselectedBank, 2, 1}, {0, 0}, 1000);
            Square({kUnselectedBank, 2, 2}, {100, 100}, 100);
            Square({kUnselectedBank, 2, 3}, {2000, 2000}, 100);
            Square({kUnselectedBank, 2, 5}, {3000, 3000}, 100);
            Square({kSelectedBank, 3, 2}, {0, 0}, 100);
        },
        [] {
            RunGuarded([] {
                const CWorkingScope working("Optimize Layer", true, 2, 0, false, true);
                OptimizeLayerCommand();
            });
        });
}

// The first scratch region after paint is united before its elements are
// resolved: overlapping squares make one hole; bars that close a frame form
// a region with a hole, which stays scratch (cut one by one they would split
// the pour in two).
TEST_F(PolarityOptimiserTest, ScratchRegionsAreUnitedFirst) {
    struct Case {
        const char* name;
        std::vector<std::pair<lPOINT, lPOINT>> scratch; // corner and size
        int answer;
        const char* status;
        std::vector<std::int32_t> numbers;
        double area;
    };
    const Case cases[] = {
        {"overlapping squares",
         {{{100, 100}, {200, 200}}, {{200, 200}, {200, 200}}},
         1,
         "One polarity switch eliminated",
         {1},
         1e6 - 70000},
        {"frame of bars",
         {{{100, 100}, {800, 100}},
          {{100, 800}, {800, 100}},
          {{100, 100}, {100, 800}},
          {{800, 100}, {100, 800}}},
         3,
         "3 elements deleted/merged",
         {1, 2},
         1e6 - 280000},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        Square({kSelectedBank, 2, 1}, {0, 0}, 1000);
        for (const auto& [corner, size] : c.scratch) {
            OpenRegion({kSelectedBank, 2, 2}, kRegionKind, 0);
            AddRegionElement(
                NewPolygonGroup({corner.x, corner.y, corner.x + size.x, corner.y, corner.x + size.x,
                                 corner.y + size.y, corner.x, corner.y + size.y}));
        }
        EXPECT_EQ(OptimizePaintScratch(), c.answer) << c.name;
        EXPECT_EQ(platform.StatusText(), c.status) << c.name;
        EXPECT_EQ(Numbers(kSelectedBank, 2), c.numbers) << c.name;
        EXPECT_EQ(CountLines("L2/"), static_cast<int>(c.numbers.size()))
            << c.name << ": one record in each sub-layer";
        ExpectCountersMatchRecount();
        DeselectAll();
        EXPECT_NEAR(DrawnArea(2), c.area, 1) << c.name;
    }
}

// Each layer's passes name it in the progress texts of the caller's
// reporter, whose caption comes back afterwards.
TEST_F(PolarityOptimiserTest, ProgressNamesEachLayerOfBothPasses) {
    for (const int layer : {2, 3}) {
        Square({kSelectedBank, layer, 1}, {0, 0}, 100);
        Square({kSelectedBank, layer, 2}, {50, 50}, 100);
        Square({kSelectedBank, layer, 3}, {500, 500}, 100);
    }
    RecordedProgressTexts().clear();
    const PROGRESS_REPORTER reporter(RecordProgressText);
    SetProgressCaption("Caller");
    EXPECT_EQ(OptimizePaintScratch(), 2);
    std::vector<std::string> layerTexts;
    std::copy_if(RecordedProgressTexts().begin(), RecordedProgressTexts().end(),
                 std::back_inserter(layerTexts), [](const std::string& text) {
                     return text.starts_with("Optimizing") || text.starts_with("Finalizing");
                 });
    EXPECT_EQ(layerTexts,
              (std::vector<std::string>{"Optimizing in layer 2: ", "Optimizing in layer 3: ",
                                        "Finalizing layer 2", "Finalizing layer 3"}));
    EXPECT_EQ(reporter.prefix, "Caller");
}

// The automation entry runs in an edit step of its own. A run that changed
// the selection cannot be undone and leaves no step that undo could take
// back wrongly; a run that changed nothing, or failed, leaves the earlier
// step to undo.
TEST_F(PolarityOptimiserTest, UndoAfterTheAutomationEntry) {
    EarlierStep();
    Square({kSelectedBank, 2, 1}, {0, 0}, 100);
    Square({kSelectedBank, 2, 2}, {50, 50}, 100);
    Square({kSelectedBank, 2, 3}, {500, 500}, 100);
    EXPECT_EQ(AutomationOptimizePaintScratch(), 1);
    const std::vector<std::string> optimised = Snapshot();
    EXPECT_FALSE(Board().undo->open);
    EXPECT_FALSE(UndoLastStep());
    EXPECT_EQ(Snapshot(), optimised);

    const struct {
        const char* name;
        std::function<void()> setup;
        int answer;
    } kept[] = {
        {"already optimal", [] { Stack(2, kSelectedBank, {1}); }, 0},
        {"cut that splits",
         [] {
             OpenRegion({kSelectedBank, 2, 1}, kRegionKind, 0);
             AddRegionElement(
                 NewPolygonGroup({0,   0,   100, 0,   100, 40, 200, 40, 200, 0,   300, 0,
                                  300, 100, 200, 100, 200, 60, 100, 60, 100, 100, 0,   100}));
             Square({kSelectedBank, 2, 2}, {140, 40}, 20);
             Square({kSelectedBank, 2, 3}, {5000, 5000}, 10);
         },
         -1},
    };
    for (const auto& [name, setup, answer] : kept) {
        ClearAllBanks();
        ClearUndo();
        EarlierStep();
        setup();
        const std::vector<std::string> before = Snapshot();
        EXPECT_EQ(AutomationOptimizePaintScratch(), answer) << name;
        EXPECT_EQ(Snapshot(), before) << name;
        EXPECT_FALSE(Board().undo->open) << name;
        EXPECT_TRUE(UndoLastStep()) << name;
        EXPECT_EQ(CountLines("L8/"), 0) << name << ": the earlier step was taken back";
        EXPECT_EQ(Snapshot().size(), before.size() - 1) << name;
    }
}

} // namespace

} // namespace kv
