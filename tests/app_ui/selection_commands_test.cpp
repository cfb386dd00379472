/*
 * Runs the selection commands and area passes in the main window and compares the selected
 * elements, the crosshair and the status bar text with values worked out from the board's own
 * lists. Tests that call Load use a real sample board and are skipped where the samples are not
 * there; the others build a few pads or need no board. Selecting moves elements from the
 * unselected bank to the selected one, so expected counts must be taken before a pass runs.
 */
#include "app/document/open_files.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_descriptor.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "criteria_expectations.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/selection_job_state.hpp"
#include "view/texts/element_texts.hpp"

#include <QMenuBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

// A real board read through the program, every layer on and active; the
// commands chosen from the menus with the mouse.
class SelectionCommandsTest : public ShellTest {
protected:
    void Load() {
        ASSERT_TRUE(Start());
        // The prefix ends inside the file name, so adding "F.Cu.gbr" gives chibi_2024-F.Cu.gbr.
        const std::string prefix = SampleBoardPath("kicad-older/chibi_2024-");
        ASSERT_TRUE(
            OpenChosenFiles({prefix + "F.Cu.gbr", prefix + "B.Cu.gbr", prefix + "Edge.Cuts.gbr"}));
        for (int layer = 1; layer <= 255; ++layer) {
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
        // FirstElements walks all layers without asking which is current, so the commands must
        // treat every layer as active too.
        SetAllLayersMode(true);
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }

    // The active elements in the order the test walks them: bank 0, layers
    // ascending, sub-layers, groups and records in list order.
    static std::vector<DBP> FirstElements(std::size_t n) {
        std::vector<DBP> elements;
        // The size is tested only between layers, so the list can grow past n by the rest of a
        // layer.
        for (int layer = 1; layer <= 255 && elements.size() < n; ++layer) {
            const LAYER_ENTRY& entry =
                Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
            for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                for (REGION* r = s->chain; r != nullptr; r = r->next) {
                    for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                        elements.push_back({r, e});
                    }
                }
            }
        }
        // Cuts off the surplus of the last layer walked. On a board with fewer than n elements it
        // would add empty entries instead, so callers need at least n.
        elements.resize(n);
        return elements;
    }

    // What the status bar shows of a text: carriage returns dropped, line
    // feeds as blanks.
    static std::string AsStatus(std::string text) {
        // With both steps "a\r\nb" becomes "a b", with one blank and not two.
        std::erase(text, '\r');
        std::replace(text.begin(), text.end(), '\n', ' ');
        return text;
    }
};

TEST_F(SelectionCommandsTest, FirstAndNextPutTheCrosshairOnTheActiveElementsInTurn) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    const std::vector<DBP> expected = FirstElements(3);
    // First Active and two Next Active must visit expected elements 0, 1 and 2; the loop indexes
    // this array by the size of that list, so the two lengths must agree.
    const int commands[] = {kCmdFirstActive, kCmdNextActive, kCmdNextActive};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Choose(commands[i]);
        ELEMENT_REC rec;
        LoadElementRecord(expected[i], rec, true);
        // A region has many corners, so the record is set to the first edge of its first outline,
        // the point where the crosshair is expected.
        if (rec.kind == kRegionKind) {
            rec.currentOutline = 0;
            rec.currentEdge = 0;
        }
        EXPECT_EQ(view::TheView().crosshair, CurrentPoint(rec)) << i;
        EXPECT_EQ(Pane(1), AsStatus(view::DescribeCurrentElement(CurrentJob(), rec))) << i;
    }
}

TEST_F(SelectionCommandsTest, TheClosestElementsPropertiesAreShown) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    Choose(kCmdFirstActive);
    // Kept before the next command, so the check below uses the point the search started from.
    const lPOINT first = view::TheView().crosshair;
    Choose(kCmdAlignShowProperties);
    const ELEMENT_REC& picked = view::PickedElement(CurrentJob());
    ASSERT_NE(picked.kind, kNoKind);
    EXPECT_EQ(Pane(1), AsStatus(view::DescribeElement(picked, false)));
    // The element it found lies at the crosshair.
    ELEMENT_REC copy = CopyOfElementRecord(picked);
    // The picked record is const, so a copy gets its current end set. If the end nearest to the
    // point equals the point, the element has an end exactly there.
    SetCurrentEndNearest(copy, first, false);
    EXPECT_EQ(NearestEnd(copy, first), first);
}

// No command or tool of the main window runs an area pass yet, so the
// passes are called in the running program; their texts reach its status
// bar.
TEST_F(SelectionCommandsTest, EachCriterionSelectsWhatBank0Holds) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    Job& job = CurrentJob();
    std::map<int, int> selected;
    for (const auto& [code, accepts] : CriterionExpectations()) {
        // Puts every element back into bank 0, so each criterion starts from the whole board and
        // not from what the last one left.
        SetAllSelected(false);
        const int expected = CountAcceptedInBank0(accepts);
        view::SetSelectionCriterionByCode(job, static_cast<std::uint8_t>(code), false);
        // No box is set here, and the result is compared with a count over the whole bank, so the
        // pass must cover the entire board by default.
        view::AREA_SELECTION selection;
        selection.layers = view::GetActiveLayers(job);
        selected[code] = view::SelectInArea(job, selection);
        EXPECT_EQ(selected[code], expected) << "code " << code;
        // The two new banks hold elements only during a pass; a highest used layer of 0 shows that
        // nothing was left behind in them.
        EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0) << "code " << code;
        EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0) << "code " << code;
        EXPECT_TRUE(NoEmptyRegionsOrSublayers()) << "code " << code;
    }
    // Without this an empty board would pass the sums below, as 0 + 0 equals 0.
    EXPECT_GT(selected[view::kCriterionAny], 1000);
    // Arcs count as traces but are neither orthogonal nor non-orthogonal: 100 traces with 10 arcs
    // must leave 90 to share between those two.
    EXPECT_EQ(selected[view::kCriterionOrthogonals] + selected[view::kCriterionNonOrthogonals],
              selected[view::kCriterionTraces] - selected[view::kCriterionArcs]);
    EXPECT_EQ(selected[view::kCriterionPaintElements] + selected[view::kCriterionScratchElements],
              selected[view::kCriterionAny]);
}

TEST_F(SelectionCommandsTest, AnEmptyFrameSaysWhichRestrictionsHeld) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    Job& job = CurrentJob();
    view::SetCurrentLayer(job, 3, false);
    ASSERT_EQ(job.board.currentLayer, 3);
    // With this mode off only the current layer is active, which gives the "Only L3" of the
    // message; the criterion gives "Only Pads".
    SetAllLayersMode(false);
    ASSERT_TRUE(view::SetSelectionCriterionByName(job, "Pads", false));
    view::AREA_SELECTION selection;
    selection.layers = view::GetActiveLayers(job);
    // The box lies far outside the board, so the pass finds nothing whatever the restrictions are.
    selection.box = lRECT{-999000000, -999000000, -998000000, -998000000};
    EXPECT_EQ(view::SelectInArea(job, selection), 0);
    EXPECT_EQ(Pane(1), "No elements selected (Only L3, Only Pads)");
}

// Select All with two of five pads already selected tells all five.
TEST_F(SelectionCommandsTest, SelectAllTellsTheWholeSelection) {
    ASSERT_TRUE(Start());
    Board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
    const std::uint32_t dcode = Board().dcodes->GetDCodeIndex(10);
    // Three pads on layer 1 and two on layer 2, each at its own place.
    for (const auto& [layer, pads] : {std::pair{1, 3}, std::pair{2, 2}}) {
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, dcode);
        for (int i = 0; i < pads; ++i) {
            ASSERT_TRUE(AddFlashElement({i * 5000, layer * 5000}));
        }
    }
    // Selects the two pads of layer 2, as the next check confirms. Select All then adds only
    // three, yet the message must say 5.
    SelectLayerElements(0, 2);
    ASSERT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 2);
    ASSERT_EQ(ChooseCommand(kCmdSelectAll), "");
    EXPECT_EQ(Pane(1), "5 elements selected");
}

TEST_F(SelectionCommandsTest, InfoToClipboardIsACheckedToggle) {
    ASSERT_TRUE(Start());
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    QAction* item = Frame().Commands().Find(kCmdInfoToClipboard);
    ASSERT_NE(item, nullptr);
    Choose(kCmdInfoToClipboard);
    // The check mark follows the setting only when the enablers are updated, so each choice is
    // followed by an update before it is read.
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(item->isChecked());
    // The second choice also puts the setting back to off, where the test found it.
    Choose(kCmdInfoToClipboard);
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(item->isChecked());
}

} // namespace

} // namespace kv
