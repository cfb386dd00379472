/*
 * Steps a selected polygon into a repetition block or into plain copies, then takes the result
 * back by undo, ungrouping or one-up. The fixture puts one polygon on layer 1, and its helpers
 * read the outcome from the bank's region chains and from the board's counters. A block stays one
 * element in the chain while the counter counts its images, so the tests check both. Blocks and
 * polygons sit in either the selected or the unselected bank, which makes the order of selecting,
 * creating and undoing matter. The last test works on the list of recent settings alone, which
 * outlives a single test.
 */
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/group_ids.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_fixture.hpp"
#include "foundation/numbers/resolution.hpp"
#include "generate/step/step_repeat_memory.hpp"
#include "generate/step/step_repeat_run.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// A 10000 x 5000 polygon at (100, 200) selected on layer 1, layer 2 switched
// on and empty.
class StepRepeatTest : public BoardTest {
protected:
    // The undo handler goes in before any step is made. ClearUndo comes last, so a test that calls
    // UndoLastStep or HasUndo sees its own steps and not the setup.
    StepRepeatTest() {
        InstallStepRepeatUndo();
        SetLayerFlagBits(1, true, kLayerVisible);
        SetLayerFlagBits(2, true, kLayerVisible);
        AddSelectedBox(1, {100, 200});
        ClearUndo();
    }

    // Writes straight into the selected bank, so the polygon counts as selected without a
    // SetAllSelected call. The corner is the lower-left one; the other three follow from the fixed
    // 10000 x 5000 size.
    static void AddSelectedBox(int layer, lPOINT corner) {
        OpenRegion({kSelectedBank, layer, 1}, kRegionKind, 10000);
        AddRegionElement(
            NewPolygonGroup({corner.x, corner.y, corner.x + 10000, corner.y, corner.x + 10000,
                             corner.y + 5000, corner.x, corner.y + 5000}));
        // The layers are recounted after the element is in, so that both banks take the new layer
        // into account.
        RecountBankTopLayers(kAllBanks);
    }

    // The top-level blocks of the bank's layer.
    static std::vector<SR_PARAMS> Blocks(std::uint32_t bank, int layer) {
        // The contents are cast to SR_NODE unchecked, so the test of the kind must come first.
        std::vector<SR_PARAMS> found;
        for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind == kStepRepeat) {
                    found.push_back(ParamsOf(static_cast<const SR_NODE&>(*r->contents)));
                }
            }
        }
        return found;
    }

    // Lower-left corners of the plain polygons of the bank's layer, sorted.
    static std::vector<lPOINT> Polygons(std::uint32_t bank, int layer) {
        // Regions of another kind start with a null record and are passed over. A polygon inside a
        // block is therefore not found here, which is how the tests tell a block from loose
        // copies. Sorting by x, then y, makes the result independent of the order in which the
        // copies were laid.
        std::vector<lPOINT> corners;
        for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                for (const ELEMENT_RECORD* e = r->kind == kRegionKind ? r->records : nullptr;
                     e != nullptr; e = e->next) {
                    const lRECT box = RecordBox(kRegionKind, *e);
                    corners.push_back({box.minx, box.miny});
                }
            }
        }
        std::sort(corners.begin(), corners.end(),
                  [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return corners;
    }

    // Counts images, not chain entries: one polygon in a 3 x 2 block reads as 6.
    static std::uint32_t LayerPolygonCount(int layer) {
        return Board().layerKindCounts[static_cast<std::size_t>(layer)][kRegionKind];
    }
};

// Edges adds the box size to the gap: 10000 + 2000 = 12000 across and 5000 + 2000 = 7000 up. A
// negative gap steps the other way by the same amount, -(10000 + 2000) = -12000. Corresponding
// takes the given values as the step itself, sign included, whatever the size of the box.
TEST_F(StepRepeatTest, GapModesMeasureFromTheSelectionsBox) {
    struct Case {
        StepMode mode;
        SR_PARAMS given;
        std::int32_t stepX;
        std::int32_t stepY;
    };
    const Case cases[] = {
        {StepMode::Edges, {3, 2, 2000, 2000, 0}, 12000, 7000},
        {StepMode::Edges, {3, 2, -2000, 2000, 0}, -12000, 7000},
        // A zero gap counts as positive: the images touch.
        {StepMode::Centres, {3, 2, 0, 0, 0}, 10000, 5000},
        {StepMode::Corresponding, {3, 2, 2000, -2000, 0}, 2000, -2000},
    };
    for (const Case& c : cases) {
        const SR_PARAMS grown = DisplacementForStep(c.given, c.mode, SelectionBoxForStep(c.mode));
        EXPECT_EQ(grown.stepX, c.stepX) << static_cast<int>(c.mode);
        EXPECT_EQ(grown.stepY, c.stepY) << static_cast<int>(c.mode);
    }
}

// The block carries the grown step and the new id, and it lies in the unselected bank although its
// source was selected. The counter shows 3 x 2 = 6 polygons.
TEST_F(StepRepeatTest, BlocksAreMadeAndUndoRemovesTheRepetition) {
    const std::int32_t id = CreateStepAndRepeat({3, 2, 2000, 2000, 0}, StepMode::Edges, false);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Blocks(kUnselectedBank, 1), (std::vector<SR_PARAMS>{{3, 2, 12000, 7000, id}}));
    EXPECT_TRUE(Polygons(kSelectedBank, 1).empty());
    EXPECT_EQ(LayerPolygonCount(1), 6u);
    EXPECT_EQ(platform.StatusText(), "One element step-and-repeated");
    // The given parameters are remembered, not the grown ones.
    EXPECT_EQ(GetStepAndRepeatParams(), (SR_PARAMS{3, 2, 2000, 2000, 0}));

    // Undoing a block leaves the polygon unselected. Undoing plain copies, as tested further down,
    // returns it selected.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_TRUE(Blocks(kUnselectedBank, 1).empty());
    EXPECT_EQ(Polygons(kUnselectedBank, 1), (std::vector<lPOINT>{{100, 200}}));
    EXPECT_EQ(LayerPolygonCount(1), 1u);
    EXPECT_EQ(platform.StatusText(), "Step-and-repeat undone");
}

// The creation is taken back even on a layer switched off since.
TEST_F(StepRepeatTest, UndoReachesALayerSwitchedOff) {
    ASSERT_GT(CreateStepAndRepeat({3, 2, 2000, 2000, 0}, StepMode::Edges, false), 0);
    // The layer goes off between creation and undo, so an undo that walked only the visible layers
    // would leave the block and its count of 6 behind.
    SetLayerFlagBits(1, false, kLayerVisible);
    ASSERT_TRUE(UndoLastStep());
    EXPECT_TRUE(Blocks(kUnselectedBank, 1).empty());
    EXPECT_EQ(LayerPolygonCount(1), 1u);
}

// With the last argument true the images become separate polygons and no block remains.
// Corresponding steps of 20000 and 10000 from (100, 200) give x of 100 and 20100, and y of 200 and
// 10200.
TEST_F(StepRepeatTest, CopiesAreMadeAndUndoBringsTheSelectionBack) {
    const std::int32_t id =
        CreateStepAndRepeat({2, 2, 20000, 10000, 0}, StepMode::Corresponding, true);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(Blocks(kUnselectedBank, 1).empty());
    EXPECT_EQ(Polygons(kUnselectedBank, 1),
              (std::vector<lPOINT>{{100, 200}, {100, 10200}, {20100, 200}, {20100, 10200}}));
    EXPECT_EQ(LayerPolygonCount(1), 4u);

    ASSERT_TRUE(UndoLastStep());
    EXPECT_TRUE(Polygons(kUnselectedBank, 1).empty());
    EXPECT_EQ(Polygons(kSelectedBank, 1), (std::vector<lPOINT>{{100, 200}}));
    EXPECT_EQ(LayerPolygonCount(1), 1u);
}

TEST_F(StepRepeatTest, NothingSelectedOrAZeroDisplacementRefusedStepsNothing) {
    // A step of zero in both directions would pile the images on each other, so the user is asked
    // first; this answer is the refusal.
    platform.boxes.answers = {platform::BoxAnswer::No};
    EXPECT_EQ(CreateStepAndRepeat({2, 2, 0, 0, 0}, StepMode::Corresponding, false),
              kStepRepeatDeclined);
    EXPECT_EQ(TakeErrorCount(), 1);
    // After the refusal the polygon is still selected and no undo step was recorded, so the next
    // case fails for its empty selection alone.
    EXPECT_EQ(Polygons(kSelectedBank, 1).size(), 1u);
    EXPECT_FALSE(HasUndo());

    DeselectAll();
    EXPECT_EQ(CreateStepAndRepeat({2, 2, 1000, 0, 0}, StepMode::Corresponding, false),
              kStepRepeatNothing);
    EXPECT_TRUE(Blocks(kUnselectedBank, 1).empty());
}

// Counts and reaches that would put copies beyond the coordinate range, or
// make more copies than a block may stand for, are refused before anything
// is made.
TEST_F(StepRepeatTest, CountsAndReachesOutsideTheLimitsAreRefused) {
    // The box starts at 0 and is 10000 wide. 1000 x 1000 = 1000000 images pass and 1001000 do not.
    // One step of kMaxCoordinate - 10000 brings the right edge exactly to kMaxCoordinate, which
    // fits; one unit more does not. Three images at minus half the range take two steps and stay
    // inside, while a fourth leaves it. In the last case 999 steps of INT32_MAX overflow 32 bits,
    // so the reach has to be worked out in a wider type.
    struct Case {
        SR_PARAMS params;
        bool fits;
    };
    const lRECT box{0, 0, 10000, 5000};
    const Case cases[] = {
        {{1000, 1000, 20000, 10000, 0}, true},
        {{1001, 1000, 20000, 10000, 0}, false},
        {{0, 2, 20000, 10000, 0}, false},
        {{2, -1, 20000, 10000, 0}, false},
        {{2, 1, kMaxCoordinate - 10000, 0, 0}, true},
        {{2, 1, kMaxCoordinate - 9999, 0, 0}, false},
        {{3, 1, -(kMaxCoordinate / 2), 0, 0}, true},
        {{4, 1, -(kMaxCoordinate / 2), 0, 0}, false},
        {{2, 1000, 0, INT32_MAX, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepRepeatWithinLimits(c.params, box), c.fits)
            << c.params.nx << " x " << c.params.ny << " by " << c.params.stepX;
    }

    // Two steps of half the range nearly use it up, and the box's own right edge at 10100 goes
    // past it. The selection must survive the refusal, with no undo step left behind.
    EXPECT_EQ(CreateStepAndRepeat({3, 1, kMaxCoordinate / 2, 0, 0}, StepMode::Corresponding, true),
              kStepRepeatOutOfRange);
    EXPECT_EQ(Polygons(kSelectedBank, 1).size(), 1u);
    EXPECT_TRUE(Polygons(kUnselectedBank, 1).empty());
    EXPECT_FALSE(HasUndo());
}

// A which of -1 means the selected blocks, and a positive one means the unselected blocks of that
// id.
TEST_F(StepRepeatTest, ChangingSelectedBlocksAndUndoingTheChange) {
    const std::int32_t id = CreateStepAndRepeat({3, 2, 2000, 2000, 0}, StepMode::Edges, false);
    SetAllSelected(true);
    lRECT box = kEmptyRect;
    const SR_NODE* selected = GetSelectedStepAndRepeat(&box, true);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->blockId, id);
    // The box covers all images, not just the first: two further columns of 12000 and one further
    // row of 7000 beyond the polygon's own size.
    EXPECT_EQ(box, (lRECT{100, 200, 100 + 10000 + 2 * 12000, 200 + 5000 + 7000}));

    const std::int32_t newId = NextGroupId();
    // The parameters are taken as they are, with no gap mode applied, and the block gets the new
    // id. The count follows to 2 x 4 = 8.
    ASSERT_TRUE(ChangeStepAndRepeat({2, 4, 11000, 6000, 0}, newId, -1));
    EXPECT_EQ(Blocks(kSelectedBank, 1), (std::vector<SR_PARAMS>{{2, 4, 11000, 6000, newId}}));
    EXPECT_EQ(LayerPolygonCount(1), 8u);
    EXPECT_EQ(platform.StatusText().rfind("Step-and-repeat changed to 2 X 4, ", 0), 0u);

    // The changed block moves to the unselected bank before the undo, which must still find it
    // there and restore both its old parameters and its old id. The change by id below depends on
    // that id being back.
    DeselectAll();
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(Blocks(kUnselectedBank, 1), (std::vector<SR_PARAMS>{{3, 2, 12000, 7000, id}}));
    EXPECT_EQ(LayerPolygonCount(1), 6u);
    EXPECT_EQ(platform.StatusText().rfind("Step-and-repeat restored to 3 X 2, ", 0), 0u);

    // By id, the unselected blocks; none of that id, or id 0, finds nothing.
    ASSERT_TRUE(ChangeStepAndRepeat({1, 1, 0, 0, 0}, id, id));
    EXPECT_EQ(Blocks(kUnselectedBank, 1), (std::vector<SR_PARAMS>{{1, 1, 0, 0, id}}));
    // Zero is no wildcard here, unlike in ungrouping and one-up, where it reaches every block.
    for (const std::int32_t which : {0, id + 100}) {
        EXPECT_FALSE(ChangeStepAndRepeat({2, 2, 1, 1, 0}, 9, which));
        EXPECT_EQ(platform.StatusText(), "Can't find step-and-repeat");
    }
    // Nothing selected is no step-and-repeat.
    EXPECT_FALSE(ChangeStepAndRepeat({2, 2, 1, 1, 0}, 9, -1));
}

TEST_F(StepRepeatTest, ASelectionOfMixedIdsOrPlainElementsIsNoStepAndRepeat) {
    // Only switched-on layers are stepped: layer 2's selection stays plain.
    AddSelectedBox(2, {0, 0});
    // With layer 2 off, the first creation steps layer 1 only and leaves the second polygon
    // selected and plain.
    SetLayerFlagBits(2, false, kLayerVisible);
    const std::int32_t first =
        CreateStepAndRepeat({2, 1, 20000, 0, 0}, StepMode::Corresponding, false);
    SetLayerFlagBits(2, true, kLayerVisible);
    EXPECT_EQ(Polygons(kSelectedBank, 2).size(), 1u);
    // The selection now holds a block on layer 1 and a plain polygon on layer 2, and the plain one
    // is enough to make it no step-and-repeat.
    SetAllSelected(true);
    EXPECT_EQ(GetSelectedStepAndRepeat(nullptr, true), nullptr);
    EXPECT_FALSE(UngroupStepAndRepeat(-1));

    // The roles are swapped: layer 1 is off, so only layer 2 is stepped. The two blocks get
    // different ids, and selecting both gives a selection without one common id.
    SetLayerFlagBits(1, false, kLayerVisible);
    const std::int32_t second =
        CreateStepAndRepeat({2, 1, 20000, 0, 0}, StepMode::Corresponding, false);
    SetLayerFlagBits(1, true, kLayerVisible);
    ASSERT_GT(second, first);
    SetAllSelected(true);
    EXPECT_EQ(GetSelectedStepAndRepeat(nullptr, true), nullptr);
    // One-up of such a selection does nothing, so both blocks are still counted.
    RemoveStepAndRepeat(-1);
    EXPECT_EQ(Blocks(kSelectedBank, 1).size() + Blocks(kSelectedBank, 2).size(), 2u);
}

// The first block is unselected when the second box is added, so the second creation steps layer 2
// alone. That gives two blocks with separate ids for id 0 to reach.
TEST_F(StepRepeatTest, UngroupAndOneUpWithIdZeroReachEveryBlock) {
    CreateStepAndRepeat({2, 1, 20000, 0, 0}, StepMode::Corresponding, false);
    AddSelectedBox(2, {0, 0});
    CreateStepAndRepeat({1, 3, 0, 10000, 0}, StepMode::Corresponding, false);

    ASSERT_TRUE(UngroupStepAndRepeat(0));
    EXPECT_TRUE(Blocks(kUnselectedBank, 1).empty());
    EXPECT_TRUE(Blocks(kUnselectedBank, 2).empty());
    EXPECT_EQ(Polygons(kUnselectedBank, 1), (std::vector<lPOINT>{{100, 200}, {20100, 200}}));
    EXPECT_EQ(Polygons(kUnselectedBank, 2), (std::vector<lPOINT>{{0, 0}, {0, 10000}, {0, 20000}}));
    // Undo gives the blocks back, selected as restored elements come back.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_TRUE(Polygons(kUnselectedBank, 1).empty());
    EXPECT_EQ(Blocks(kSelectedBank, 1).size(), 1u);
    EXPECT_EQ(Blocks(kSelectedBank, 2).size(), 1u);
    EXPECT_EQ(LayerPolygonCount(2), 3u);
    // The restored blocks came back selected; they are moved to the unselected bank, where the
    // checks after the one-up look.
    DeselectAll();

    // One-up keeps the first image of each block, where ungrouping kept every image. The count on
    // layer 2 drops from 3 to 1.
    RemoveStepAndRepeat(0);
    EXPECT_TRUE(Blocks(kUnselectedBank, 1).empty());
    EXPECT_EQ(Polygons(kUnselectedBank, 1), (std::vector<lPOINT>{{100, 200}}));
    EXPECT_EQ(Polygons(kUnselectedBank, 2), (std::vector<lPOINT>{{0, 0}}));
    EXPECT_EQ(LayerPolygonCount(2), 1u);
    EXPECT_EQ(platform.StatusText(), "Step-and-repeat undone");
}

TEST_F(StepRepeatTest, OneUpOfTheSelectionHeadsTheRecentList) {
    // The list is shared by all tests in the process, so it is emptied before its size is checked.
    StepRepeatMemory().recent.clear();
    CreateStepAndRepeat({3, 2, 20000, 10000, 0}, StepMode::Corresponding, false);
    SetAllSelected(true);
    // The kept image stays selected, as the block was. The block's settings go into the list as
    // text, and reading that text back gives them without the block's id, hence the 0.
    RemoveStepAndRepeat(-1);
    EXPECT_EQ(Polygons(kSelectedBank, 1), (std::vector<lPOINT>{{100, 200}}));
    ASSERT_EQ(StepRepeatMemory().recent.size(), 1u);
    const std::optional<SR_PARAMS> again =
        ParseRecentStepAndRepeat(StepRepeatMemory().recent.front());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, (SR_PARAMS{3, 2, 20000, 10000, 0}));
}

// Pushing 1 to 6 leaves 6, 5, 4, 3, 2, as the sixth entry drops the oldest. Pushing 4 again moves
// it to the front instead of adding a second one: 4, 6, 5, 3, 2.
TEST(StepRepeatRecentTest, FiveEntriesNewestFirstEachOnce) {
    StepRepeatMemory().recent.clear();
    for (std::int32_t n = 1; n <= 6; ++n) {
        PushRecentStepAndRepeat({n, 1, 0, 0, 0});
    }
    PushRecentStepAndRepeat({4, 1, 0, 0, 0});
    std::vector<int> counts;
    for (const std::string& text : StepRepeatMemory().recent) {
        // Text that cannot be read shows as a count of -1, so the comparison fails instead of
        // reading an empty optional.
        counts.push_back(ParseRecentStepAndRepeat(text).value_or(SR_PARAMS{-1}).nx);
    }
    EXPECT_EQ(counts, (std::vector<int>{4, 6, 5, 3, 2}));
    // Each text lacks a part: everything, the step after the counts, the second count, or a
    // readable step.
    for (const char* bad : {"", "3 X 2", "3 X, 1 2 mm", "3 X 2, nothing"}) {
        EXPECT_FALSE(ParseRecentStepAndRepeat(bad)) << bad;
    }
    StepRepeatMemory().recent.clear();
}

} // namespace

} // namespace kv
