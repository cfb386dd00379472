/*
 * Tests how one layer entry is turned into levels, which are runs of paint or scratch outlines,
 * and how these merge in drawing order. The constructor draws the same small scene for each test,
 * and most results are compared with an area worked out by hand. The builds are reached in three
 * ways: over a whole entry, through an inspector that picks regions, and through the element
 * action loop. The last test watches the progress caption from inside the running walks and checks
 * that the caller's caption returns.
 */
#include "board/elements/element_adding.hpp"
#include "board/outlines/layer_outlines.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_fixture.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/progress_captions.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "progress_texts.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

constexpr int kLevelsLayer = 6;

// Sub-layer 2: a large scratch square first, which has nothing to cut;
// 3: a 2 x 2 block (steps 200) of a 100-square at the origin; 4: a scratch
// 200-square at (50, 50); 5: a 50-square at (100, 100), inside the cut.
class LayerOutlinesTest : public BoardTest {
protected:
    LayerOutlinesTest() {
        AddSquare(2, {-1000, -1000}, 3000);
        // The square added between push and pop belongs to the block, so it appears at (0, 0),
        // (200, 0), (0, 200) and (200, 200).
        PushBlockLevel(SR_PTR{2, 2, 200, 200, {}}, 1);
        AddSquare(3, {0, 0}, 100);
        PopBlockLevel();
        AddSquare(4, {50, 50}, 200);
        AddSquare(5, {100, 100}, 50);
    }

    static void AddSquare(std::int32_t sublayer, lPOINT corner, std::int32_t size) {
        OpenRegion({kUnselectedBank, kLevelsLayer, sublayer}, kRegionKind, 10000);
        AddRegionElement(NewSquareGroup(corner, size));
    }

    static LAYER_ENTRY& Entry() { return Board().banks[kUnselectedBank].entries[kLevelsLayer]; }

    static double MergedArea(OUTLINE_LEVELS& levels) {
        const GroupListPtr merged = MergeOutlineLevelsToList(levels);
        return PolyGroupListArea(merged.get());
    }
};

// Four copies of 10,000 lose a 2,500 corner each to the scratch square, then
// the last paint adds 2,500 inside the cut.
constexpr double kMergedByHand = 4 * (10000 - 2500) + 2500;

TEST_F(LayerOutlinesTest, RunsMergeInDrawingOrder) {
    OUTLINE_LEVELS levels;
    BuildLayerEntryOutlines(levels, Entry(), false, nullptr, true);
    EXPECT_TRUE(levels.complete);
    EXPECT_EQ(levels.levels.LevelCount(), 3) << "the leading scratch makes no run";
    EXPECT_TRUE(levels.big);
    // The leading scratch square makes no run but still counts for the box, which is exactly its
    // extent.
    EXPECT_EQ(levels.box, (lRECT{-1000, -1000, 2000, 2000}));
    // Four copies of the block's square, plus the squares of sub-layers 2, 4 and 5.
    EXPECT_EQ(levels.expectedCount, 4u + 3u);
    EXPECT_DOUBLE_EQ(MergedArea(levels), kMergedByHand);
    EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0}));

    OUTLINE_LEVELS ofLayer;
    BuildLayerOutlines(ofLayer, kLevelsLayer);
    EXPECT_DOUBLE_EQ(MergedArea(ofLayer), kMergedByHand);
}

TEST_F(LayerOutlinesTest, SmallEntriesTakeNoBoxOrCount) {
    // Removing the leading scratch brings the entry down to a count of 3, below where it is
    // treated as big, without changing the merged area.
    for (SUBLAYER* s = Entry().first; s != nullptr; s = s->next) {
        if (s->number == 2) {
            DeleteRegion(s->chain);
            // Leaving at once keeps the walk from following a list that the deletion has changed.
            break;
        }
    }
    ASSERT_EQ(Entry().count, 3u);
    OUTLINE_LEVELS levels;
    BuildLayerEntryOutlines(levels, Entry(), false, nullptr, true);
    // For a small entry the box and the count stay at their empty values, so code that reads them
    // has to look at the big flag first.
    EXPECT_FALSE(levels.big);
    EXPECT_EQ(levels.box, kEmptyRect);
    EXPECT_EQ(levels.expectedCount, 0u);
    EXPECT_DOUBLE_EQ(MergedArea(levels), kMergedByHand);
}

TEST_F(LayerOutlinesTest, InspectorChoosesTheRegions) {
    struct Case {
        const char* name;
        InspectResp blocks;
        double area;
    };
    // With the block skipped, neither scratch square has anything to cut, and the 50 square of
    // sub-layer 5 is all that remains: 2500.
    const Case cases[] = {
        {"each copy", InspectResp::kEnterEachCopy, kMergedByHand},
        {"block skipped", InspectResp::kSkip, 2500},
    };
    for (const Case& c : cases) {
        OUTLINE_LEVELS levels;
        CollectRegionOutlines(levels, Entry(), [&](REGION* region) {
            return region->kind == kStepRepeat ? c.blocks : InspectResp::kEnter;
        });
        // Skipping a region still counts as a complete walk. The stop answer below is what marks
        // the levels as incomplete.
        EXPECT_TRUE(levels.complete) << c.name;
        EXPECT_DOUBLE_EQ(MergedArea(levels), c.area) << c.name;
    }
    OUTLINE_LEVELS stopped;
    CollectRegionOutlines(stopped, Entry(), [](REGION*) { return InspectResp::kStop; });
    EXPECT_FALSE(stopped.complete);
}

// Every walk asks for the display flags: the caption shown at that moment.
class CaptionSeeingView : public BoardViewServices {
public:
    // Called from within a walk, this sees the caption in force at that moment, which could not be
    // read after the build has put the old one back.
    std::uint8_t DisplayFlags() override {
        seen.push_back(CurrentProgressReporter()->prefix);
        return 0xFF;
    }
    std::vector<std::string> seen;
};

// Each build shows its own caption while it runs and puts the caller's back
// afterwards, and the entry build starts its count text at "1".
TEST_F(LayerOutlinesTest, BuildsShowTheirCaptionsAndRestoreTheCallers) {
    // The recorded texts are shared between tests, so they are emptied before the first one is
    // checked.
    RecordedProgressTexts().clear();
    const PROGRESS_REPORTER reporter(RecordProgressText);
    SetProgressCaption("Caller");
    CaptionSeeingView view;
    SetBoardViewServices(&view);

    OUTLINE_LEVELS levels;
    BuildLayerEntryOutlines(levels, Entry(), false, nullptr, true);
    EXPECT_EQ(RecordedProgressTexts().front(), "1");

    std::vector<std::string> inspected;
    CollectRegionOutlines(levels, Entry(), [&](REGION*) {
        inspected.push_back(CurrentProgressReporter()->prefix);
        return InspectResp::kEnter;
    });
    ASSERT_FALSE(inspected.empty());
    EXPECT_EQ(inspected.front(), "Outlines");
    EXPECT_EQ(reporter.prefix, "Caller");

    // The action loop reads its banks from the board, and its state is reset once the pass is
    // over.
    Board().sourceBank = kUnselectedBank;
    Board().insertBank = static_cast<std::uint8_t>(WorkBankOf(kUnselectedBank));
    GenerateElementOutlinesInLayer(levels, Entry(), 0x1F, false, true);
    ResetElementActionState();
    ASSERT_FALSE(view.seen.empty());
    // The last caption seen is checked because the view has been collecting since the first build.
    EXPECT_EQ(view.seen.back(),
              "Generating element outlines in layer " + GetLayerLabel(kLevelsLayer) + ": ");
    EXPECT_EQ(reporter.prefix, "Caller");

    // The merged list is dropped at once; this call is made just to see that the caption survives
    // it.
    MergeOutlineLevelsToList(levels);
    EXPECT_EQ(reporter.prefix, "Caller");
    // The view is a local object, so the global pointer to it is taken back before it goes out of
    // scope.
    SetBoardViewServices(nullptr);
}

} // namespace

} // namespace kv
