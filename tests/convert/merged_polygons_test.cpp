/*
 * Lays out pads on a small board, merges the selected ones into polygons and compares text
 * snapshots of the board taken before and after. The fixture places the elements and then
 * recomputes the active layer range; a test then runs the merge and checks the returned count, the
 * status text and the dump lines, whose prefixes tell pads (k0) from polygons (k3). Undoing a
 * merge has to restore the first snapshot, and a merge that is declined, refused or interrupted
 * has to leave it as it was.
 */
#include "../board/action_board.hpp"
#include "../board/command_board.hpp"
#include "board/store/document_services.hpp"
#include "convert/merged_polygons.hpp"

namespace kv {

namespace {

class MergedPolygonsTest : public CommandBoardTest {
protected:
    MergedPolygonsTest() {
        // Layer n goes to board layer n, so no two of the eight share a board layer until a test
        // moves one.
        for (int layer = 1; layer <= 8; ++layer) {
            LayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(layer);
        }
    }

    // Layer 1: two selected D10 pads that overlap, an unselected one apart.
    // Layer 2: a selected pad in scratch sub-layer 2 below a selected pad of
    // paint sub-layer 3.
    void Place() {
        Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
        Pad({kSelectedBank, 1, 1}, {50, 0}, d10);
        Pad({kUnselectedBank, 1, 1}, {5000, 0}, d10);
        Pad({kSelectedBank, 2, 2}, {0, 0}, d10);
        Pad({kSelectedBank, 2, 3}, {3000, 0}, d10);
        ComputeActiveLayerRange();
    }

    // Layer 3, negative: four selected pads.
    void PlaceNegative() {
        for (std::int32_t i = 0; i < 4; ++i) {
            Pad({kSelectedBank, 3, 1}, {i * 1000, 0}, d10);
        }
        SetLayerFlags(3, kLayerNegative, 0);
        ComputeActiveLayerRange();
    }
};

TEST_F(MergedPolygonsTest, SelectedElementsOfEachLayerBecomeTheirUnitedArea) {
    Place();
    const std::vector<std::string> before = Snapshot();
    // Four selected pads go in, two on layer 1 and two on layer 2, and each layer yields one
    // polygon, hence 2.
    EXPECT_EQ(MergeSelectionToPolygons(false), 2);
    EXPECT_EQ(platform.StatusText(), "4 elements merged into 2 polygons");
    // Layer 1: one polygon for the two pads, the unselected pad kept; layer 2:
    // the pad under the leading scratch is gone without a polygon.
    EXPECT_EQ(CountLines("k3 "), 2);
    EXPECT_EQ(CountLines("L1/"), 2);
    EXPECT_EQ(CountLines("k0 D10 5000,0"), 1);
    EXPECT_EQ(CountLines("L2/"), 1);
    // The unselected pad is the only k0 line left on the whole board, so both selected pads of
    // layer 2 are gone, the scratched one included.
    EXPECT_EQ(CountLines("k0 "), 1);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(MergedPolygonsTest, TwoOverlappingPadsGiveOnePolygon) {
    Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
    Pad({kSelectedBank, 1, 1}, {50, 0}, d10);
    ComputeActiveLayerRange();
    EXPECT_EQ(ReplaceSelectionWithOutlines(0), 1);
    EXPECT_EQ(platform.StatusText(), "2 elements merged into 1 polygons");
}

// The document hears of the change once, around one edit step.
class RecordingDocument : public DocumentServices {
public:
    void SetEditStepOpen(bool open) override {
        // Recorded first, then passed on, so the base class still does its own work for the step.
        steps.push_back(open);
        DocumentServices::SetEditStepOpen(open);
    }
    void NotifyJobChanged(bool layers, bool visible) override {
        notices.push_back(layers && visible);
    }
    std::vector<bool> steps;
    std::vector<bool> notices;
};

// A selected text block is left as it is once the user goes on; declining
// the question changes nothing.
TEST_F(MergedPolygonsTest, TextBlocksStayAndTheDocumentHearsOfTheChange) {
    Place();
    AddTextBlock({kSelectedBank, 4, 1}, d10, "rom", {{{0, 0}, {100, 0}}});
    RecordingDocument document;
    SetDocumentServices(&document);
    const std::vector<std::string> before = Snapshot();
    // The No goes to the first merge, which returns -1 before it opens an edit step; the second
    // merge runs on the same board and goes on.
    platform.boxes.answers.push_back(platform::BoxAnswer::No);
    EXPECT_EQ(MergeSelectionToPolygons(false), -1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(document.steps.empty());
    EXPECT_EQ(MergeSelectionToPolygons(false), 2);
    EXPECT_EQ(CountLines("L4/"), 1);
    EXPECT_EQ(document.steps, (std::vector<bool>{true, false}));
    EXPECT_EQ(document.notices, std::vector<bool>{true});
    // The document is a local object, so it is unregistered before it goes out of scope. An ASSERT
    // above would return early and skip this line, which EXPECT does not.
    SetDocumentServices(nullptr);
}

TEST_F(MergedPolygonsTest, ScratchedMergeTurnsANegativeLayerPositive) {
    PlaceNegative();
    const std::vector<std::string> before = Snapshot();
    // The box of the pads grown by 1000, less the four pads: one polygon.
    EXPECT_EQ(MergeSelectionToPolygons(true), 1);
    EXPECT_EQ(platform.StatusText(), "4 elements merged into 1 polygons");
    EXPECT_EQ(LayerDesc(3).cfg.state & kLayerNegative, 0);
    EXPECT_EQ(CountLines("k0 "), 0);
    EXPECT_EQ(CountLines("k3 "), 1);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(MergedPolygonsTest, ScratchedMergeRefusalsChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* box;
    };
    const Case cases[] = {
        {"partly selected negative layer",
         [this] {
             Pad({kUnselectedBank, 3, 1}, {9000, 0}, d10);
         },
         "Layer 3 is negative and only part of it is selected.\nSelect the whole layer, or make "
         "it positive first"},
        {"scratch first layer",
         [this] {
             // Layer 2 joins layer 3 in board layer 3 and, having the lower number, comes first
             // there.
             LayerDesc(2).cfg.bnum = 3;
             SetLayerFlags(2, kLayerScratch, 0);
             Pad({kSelectedBank, 2, 1}, {0, 0}, d10);
         },
         "Layer 2 is the first layer in board layer 3 and is scratch"},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        // Undo steps of the previous case are dropped, so HasUndo below speaks of this case alone.
        ClearUndo();
        PlaceNegative();
        c.arrange();
        ComputeActiveLayerRange();
        const std::vector<std::string> before = Snapshot();
        EXPECT_EQ(MergeSelectionToPolygons(true), -1) << c.name;
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_NE(platform.BoxTexts().back().find(c.box), std::string::npos)
            << platform.BoxTexts().back();
        EXPECT_EQ(Snapshot(), before) << c.name;
        EXPECT_FALSE(HasUndo()) << c.name;
        // Layer 2 is put back by hand, so the shared board layer and the scratch flag do not reach
        // a later case.
        LayerDesc(2).cfg.bnum = 2;
        SetLayerFlags(2, 0, kLayerScratch);
    }
}

TEST_F(MergedPolygonsTest, FailuresLeaveTheBoardAsItWas) {
    for (const bool scratched : {false, true}) {
        ExpectFailuresLeaveBoard(
            [this, scratched] {
                // PlaceNegative of an earlier run leaves the flag set; clearing it first makes
                // each run start from the same positive layer.
                SetLayerFlags(3, 0, kLayerNegative);
                Place();
                PlaceNegative();
            },
            [scratched] { RunGuarded([scratched] { MergeSelectionToPolygons(scratched); }); });
    }
}

} // namespace

} // namespace kv
