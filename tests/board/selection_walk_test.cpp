/*
 * Exercises the walks over selected elements: one callback gives a verdict on a REGION, a second
 * one on its elements, and the walk keeps, changes or deletes them, or gives up. Callbacks learn
 * where they are from shared state, Board().currentDbp and Board().currentElement. Changed
 * elements wait in the work banks until FinishEditCommand files them, so a changing command opens
 * an undo step, walks, finishes and closes the step. A dump taken beforehand is the reference that
 * undo, or the walk's own recovery after an exception, has to reproduce.
 */
#include "action_board.hpp"
#include "board/edit/undo.hpp"
#include "board/walks/region_visitors.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "board/walks/sorted_dbp_list.hpp"
#include "board/walks/traversal.hpp"
#include "board_dump.hpp"

#include <stdexcept>

namespace kv {

namespace {

using SelectionWalkTest = ActionBoardTest;

// Only the selected bank is walked (the two pads of layer 2); the REGION
// verdict decides whether its elements are offered, and ACT_ABORT cancels.
TEST_F(SelectionWalkTest, RegionVerdictsDecideWhatIsOffered) {
    struct Case {
        ACT_V region;
        bool result;
        int offered;
    };
    // ACT_ERROR still expects true: it costs the REGION its elements but does not make the walk
    // fail.
    const Case cases[] = {
        {ACT_KEEP, true, 2},
        {ACT_STOP, true, 0},
        {ACT_ERROR, true, 0},
        {ACT_ABORT, false, 0},
    };
    for (const Case& c : cases) {
        int offered = 0;
        const bool result = ForEachSelectedElement([&](REGION&) { return c.region; },
                                                   [&] {
                                                       ++offered;
                                                       return ACT_KEEP;
                                                   });
        EXPECT_EQ(result, c.result) << c.region;
        EXPECT_EQ(offered, c.offered) << c.region;
        ExpectSlotCleared();
    }
    // Read after the loop, so this is the text left by the last case, the abort. A case added
    // behind it could change what is found here.
    EXPECT_EQ(platform.StatusText(), "Aborted");
}

class HiddenSelectionView : public BoardViewServices {
public:
    // 0xF7 has every bit set but 0x08, so that one cleared bit is what must silence the walk.
    std::uint8_t DisplayFlags() override { return 0xF7; }
};

TEST_F(SelectionWalkTest, HiddenSelectionOffersNothing) {
    HiddenSelectionView view;
    // The view is a local object, so it has to be taken out again before the test ends, or the
    // board would keep a pointer to a dead object.
    SetBoardViewServices(&view);
    int offered = 0;
    // The result is true although nothing was offered: a hidden selection is no abort.
    EXPECT_TRUE(ForEachSelectedElement(nullptr, [&] {
        ++offered;
        return ACT_KEEP;
    }));
    EXPECT_EQ(offered, 0);
    SetBoardViewServices(nullptr);
}

// ACT_STOP, ACT_ERROR and higher values end only the REGION they came from.
TEST_F(SelectionWalkTest, EndingVerdictsEndOnlyTheirRegion) {
    OpenRegion({kSelectedBank, 3, 1}, kStraight, d11);
    AddStraightElement({{0, 0}, {9, 0}});
    // The value 9 is cast in to stand for the higher verdicts. In each round the second pad of
    // layer 2 is skipped, so two offers remain instead of three.
    for (const ACT_V verdict : {ACT_STOP, ACT_ERROR, static_cast<ACT_V>(9)}) {
        int offered = 0;
        EXPECT_TRUE(ForEachSelectedElement(nullptr, [&] {
            ++offered;
            return verdict;
        }));
        EXPECT_EQ(offered, 2) << "the first pad of layer 2, then the draw of layer 3";
    }
}

// The list may name elements outside the selection; those must neither be deleted nor counted. The
// empty list and the list with one unselected element therefore return 0 and leave the dump
// unchanged.
TEST_F(SelectionWalkTest, DeletesListedSelectedElementsOnly) {
    const std::vector<std::string> before = DumpBoard();
    REGION* pads = Board().banks[kSelectedBank].entries[2].first->chain;
    REGION* unselected = Board().banks[kUnselectedBank].entries[2].first->chain;

    SORTED_DBP_LIST empty;
    EXPECT_EQ(DeleteListedSelectedElements(empty), 0);

    SORTED_DBP_LIST other;
    other.Add({unselected, unselected->records});
    EXPECT_EQ(DeleteListedSelectedElements(other), 0);
    EXPECT_EQ(DumpBoard(), before);

    SORTED_DBP_LIST one;
    // The second selected pad and an unselected element are listed together. The result is 1, and
    // one of the two pads is left in the REGION.
    one.Add({pads, pads->records->next});
    one.Add({unselected, unselected->records});
    // The step has to be open while the deletion runs, so that the single undo below can bring the
    // pad back.
    SetUndoStepOpen(true);
    EXPECT_EQ(DeleteListedSelectedElements(one), 1);
    FinishEditCommand(true, "element", "deleted");
    SetUndoStepOpen(false);
    EXPECT_EQ(CountRegionRecordsFirst(Board().banks[kSelectedBank].entries[2].first->chain), 1u);
    ExpectCountersMatchRecount();
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);

    DestroySortedDbpList(one);
    EXPECT_TRUE(one.list.empty());
    EXPECT_TRUE(one.array.empty());
}

// Every selected element deleted: their REGIONs go, and with them the walk's
// current pair, which a later load would otherwise try to finish.
TEST_F(SelectionWalkTest, DeletingEverySelectedElementLeavesNoCurrentPair) {
    // The empty first argument means no callback for REGIONs, so both pads are offered and
    // deleted.
    EXPECT_TRUE(ForEachSelectedElement({}, [] { return ACT_DELETE; }));
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 0);
    EXPECT_EQ(Board().currentDbp, DBP{});
    EXPECT_FALSE(DiscardCurrentRegionIfEmpty());
}

// A selected text block dissolved: its strokes, changed, land in work bank 3
// as plain draws and the block goes; one undo brings the block back.
TEST_F(SelectionWalkTest, DissolvingATextBlockKeepsOneUndoStep) {
    AddTextBlock({kSelectedBank, 4, 1}, d11, "Stroke", {{{0, 0}, {0, 8}}, {{4, 0}, {4, 8}}});
    const std::vector<std::string> before = DumpBoard();
    // Lists the kinds of the REGIONs on layer 4 of one bank, through all its sub-layers. Comparing
    // banks this way shows where the strokes are at each stage.
    const auto kindsOfLayer4 = [](std::uint32_t bank) {
        std::vector<int> kinds;
        for (const SUBLAYER* s = Board().banks[bank].entries[4].first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                kinds.push_back(r->kind);
            }
        }
        return kinds;
    };
    SetUndoStepOpen(true);
    int strokes = 0;
    // ACT_CHANGED for the text block itself dissolves it; its strokes are then offered one by one
    // as kStraight. The pads of layer 2 are offered too and have to be let through with ACT_KEEP.
    EXPECT_TRUE(ForEachSelectedElement(
        [](REGION& region) { return region.kind == kTextBlock ? ACT_CHANGED : ACT_KEEP; },
        [&] {
            if (Board().currentDbp.region->kind != kStraight) {
                return ACT_KEEP;
            }
            ++strokes;
            return ACT_CHANGED;
        }));
    EXPECT_EQ(strokes, 2);
    EXPECT_TRUE(kindsOfLayer4(kSelectedBank).empty());
    // One entry for two strokes: both land in the same new REGION.
    EXPECT_EQ(kindsOfLayer4(kNewSelectedBank), (std::vector<int>{kStraight}));
    // This moves the strokes from the work bank to the selected bank; until then layer 4 of the
    // selected bank is empty.
    FinishEditCommand(true, "element", "changed");
    SetUndoStepOpen(false);
    EXPECT_EQ(kindsOfLayer4(kSelectedBank), (std::vector<int>{kStraight}));
    ExpectCountersMatchRecount();

    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(kindsOfLayer4(kSelectedBank), (std::vector<int>{kTextBlock}));
    EXPECT_EQ(DumpBoard(), before);
    ExpectCountersMatchRecount();
}

// A dissolve's strokes changed (one saved for undo and moved, one deleted
// with undo), then a failure inside the block or after it: the block comes
// back whole, nothing is doubled or left in the work banks. Without a failure
// one undo brings the block back as it was.
TEST_F(SelectionWalkTest, AFailedWalkPutsADissolvedBlockBack) {
    AddTextBlock({kSelectedBank, 4, 1}, d11, "Stroke", {{{0, 0}, {0, 8}}, {{4, 0}, {4, 8}}});
    OpenRegion({kSelectedBank, 5, 1}, kFlash, d10);
    AddFlashElement({7, 7});
    const std::vector<std::string> before = DumpBoard();
    struct Case {
        const char* name;
        int throwAt;
    };
    // From layer 4 up the walk offers stroke 1, stroke 2 and the flash of layer 5, so 2 throws
    // inside the block and 3 after it. The counter is raised before it is compared and so never
    // equals 0. The cases share one board, so each must leave it as it was for the next.
    const Case cases[] = {{"at the second stroke", 2}, {"after the block", 3}, {"never", 0}};
    for (const Case& c : cases) {
        SetUndoStepOpen(true);
        int strokes = 0;
        const bool ok = ForEachSelectedElement(
            [](REGION& region) { return region.kind == kTextBlock ? ACT_CHANGED : ACT_KEEP; },
            [&] {
                const bool inLayers = Board().currentElement.layer >= 4;
                // The layer test comes first so that the pads of layer 2 do not raise the counter.
                if (inLayers && ++strokes == c.throwAt) {
                    throw std::runtime_error("after the dissolve");
                }
                if (!inLayers || Board().currentDbp.region->kind != kStraight) {
                    return ACT_KEEP;
                }
                // The undo record must be made before the end point is moved, or undo would bring
                // back the moved stroke.
                RecordUndoCurrentElement(1);
                static_cast<STRAIGHT_RECORD*>(Board().currentDbp.element)->segment.end.y += 1;
                // The first stroke is re-filed as changed and the second deleted with undo, so a
                // later failure has both kinds of work to take back.
                return strokes == 1 ? ACT_CHANGED : ACT_UNDO_DELETE;
            });
        // The exception does not reach the test: the walk catches it and reports false.
        EXPECT_EQ(ok, c.throwAt == 0) << c.name;
        if (ok) {
            FinishEditCommand(true, "element", "changed");
        }
        SetUndoStepOpen(false);
        ExpectCountersMatchRecount();
        // Undo is called after a success alone. After a failure the walk itself must already have
        // restored the board, and the same comparison below serves both.
        if (ok) {
            EXPECT_NE(DumpBoard(), before);
            EXPECT_TRUE(UndoLastStep());
        }
        EXPECT_EQ(DumpBoard(), before) << c.name;
        EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0) << c.name;
        ExpectCountersMatchRecount();
    }
}

// The first block stays through both rounds while each round adds a second one and deletes it,
// once without and once with undo. The recount shows whether the strokes inside left the counters
// along with their block.
TEST_F(SelectionWalkTest, DeletingATextBlockUncountsItsContents) {
    AddTextBlock({kSelectedBank, 4, 1}, d11, "Stroke", {{{0, 0}, {0, 8}}});
    for (const ACT_V verdict : {ACT_DELETE, ACT_UNDO_DELETE}) {
        REGION* block = AddTextBlock({kSelectedBank, 4, 1}, d11, "Stroke", {{{0, 0}, {0, 8}}});
        EXPECT_TRUE(ForEachSelectedElement(
            [&](REGION& region) { return &region == block ? verdict : ACT_STOP; }, nullptr));
        ExpectCountersMatchRecount();
        EXPECT_EQ(Board().banks[kSelectedBank].entries[4].first->chain->next, nullptr)
            << "the other block stays";
    }
}

// Without a step-and-repeat block the check passes and shows no box. With one, the queued No makes
// it return false after a single warning.
TEST_F(SelectionWalkTest, StepRepeatWarningOnlyWithBlocks) {
    EXPECT_TRUE(CheckSelectionStepRepeat());
    EXPECT_TRUE(platform.boxes.shown.empty());

    PushBlockLevel(SR_PTR{2, 2, 10, 10, {}}, 1);
    OpenRegion({kSelectedBank, 5, 1}, kFlash, d10);
    AddFlashElement({0, 0});
    PopBlockLevel();
    platform.boxes.answers = {platform::BoxAnswer::No};
    EXPECT_FALSE(CheckSelectionStepRepeat());
    ASSERT_EQ(platform.boxes.shown.size(), 1u);
    EXPECT_NE(platform.boxes.shown[0].text.find("Step-and-repeat blocks cannot be handled"),
              std::string::npos);
    EXPECT_EQ(ForEachSelectedElementRaw([](REGION*) { return true; },
                                        [](int layer) { return layer != 5; }),
              kVisitNotStopped);
}

// A callback that throws after some elements were re-filed: the walk is taken
// back, nothing is lost or doubled and the counters agree with a recount.
TEST_F(SelectionWalkTest, BothBanksWalkTakenBackWhenACallbackThrows) {
    const std::vector<std::string> before = DumpBoard();
    SET_OF_SMALL_INTS layers;
    for (int layer = 1; layer <= 3; ++layer) {
        layers.Set(layer, true);
    }
    int calls = 0;
    // The sixth call throws. By then calls 1, 3 and 5 have deleted with undo and calls 2 and 4
    // have re-filed their element, so both kinds of change have to be reversed.
    EXPECT_FALSE(ProcessBothBanksForAction(layers, nullptr, [&] {
        if (++calls == 6) {
            throw std::runtime_error("halfway");
        }
        RecordUndoCurrentElement(1);
        if (Board().currentDbp.region->kind == kFlash) {
            static_cast<FLASH_RECORD*>(Board().currentDbp.element)->point.x += 1;
        }
        return calls % 2 == 0 ? ACT_CHANGED : ACT_UNDO_DELETE;
    }));
    // No undo is called here, and the walk has to empty both work banks itself.
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0);
    EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0);
    ExpectCountersMatchRecount();
    ExpectSlotCleared();

    // The second walk sees the board after the recovery; 14 offers, the two selected pads among
    // them, show that no element is missing or offered twice.
    calls = 0;
    EXPECT_TRUE(ProcessBothBanksForAction(layers, nullptr, [&] {
        ++calls;
        return ACT_KEEP;
    }));
    EXPECT_EQ(calls, 3 * 4 + 2);
}

// Seam of the selection engine: its layer filter decides which layers lose
// their selection.
TEST_F(SelectionWalkTest, DeleteSelectedInLayersHonoursTheFilter) {
    for (const std::int32_t layer : {1, 3}) {
        OpenRegion({kSelectedBank, layer, 1}, kFlash, d10);
        AddFlashElement({5, 5});
    }
    const std::vector<std::string> before = DumpBoard();
    SetUndoStepOpen(true);
    // True from the filter means the layer loses its selection. Layers 1 and 3 lose one pad each,
    // which gives 2; layer 2 keeps its pads, so the highest used layer falls from 3 to 2.
    EXPECT_EQ(DeleteSelectedInLayers([](int layer) { return layer != 2; }), 2);
    SetUndoStepOpen(false);
    const ELEMENT_BANK& selected = Board().banks[kSelectedBank];
    EXPECT_EQ(selected.entries[1].count, 0u);
    EXPECT_EQ(selected.entries[3].count, 0u);
    EXPECT_NE(selected.entries[2].count, 0u);
    EXPECT_EQ(selected.highestUsedLayer, 2);
    ExpectCountersMatchRecount();
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

} // namespace

} // namespace kv
