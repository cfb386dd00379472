/*
 * Runs the pad editing members through scripts against a small board and checks what they return,
 * what they leave in the settings and which bank the elements end up in. The fixture draws three
 * round pads and one trace on layer 1, all unselected, so a count by bank shows whether pads were
 * deleted or merely moved to the selection. Settings outlive a script run, so the fixture puts
 * them back after each test.
 */
#include "app/document/fillet_settings_record.hpp"
#include "app/document/overlap_settings_record.hpp"
#include "app/document/pad_edit_members.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "edit/pads/filleting.hpp"
#include "edit/pads/pad_removal.hpp"
#include "job/settings/cam_settings.hpp"
#include "script_run_fixture.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Counts flash records on layer 1 of one bank through all its sublayers. Regions of another kind
// start the inner loop at null and add nothing.
int FlashCount(std::uint32_t bank) {
    int count = 0;
    const LAYER_ENTRY& entry = Board().banks[bank].entries[1];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            for (const ELEMENT_RECORD* r = region->kind == kFlash ? region->records : nullptr;
                 r != nullptr; r = r->next) {
                ++count;
            }
        }
    }
    return count;
}

// Layer 1, picked: a pad a trace reaches and two alone.
class PadEditMembersTest : public ScriptRunTest {
protected:
    PadEditMembersTest() {
        BindPadEditMembers(table_);
        // The sizes are diameters: the pad reaches 50 from its centre and the trace's round cap
        // reaches 10 beyond its end.
        BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 100, 0));
        BoardDCodes().SetDCodeShape(11, MakeShape(kShapeRound, 20, 0));
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
        for (const lPOINT p : {lPOINT{0, 0}, {1000, 0}, {2000, 0}}) {
            AddFlashElement(p);
        }
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(11));
        // The trace ends at x = -40, inside the first pad's radius of 50, so that pad counts as
        // used while those at 1000 and 2000 do not.
        AddStraightElement({{-500, 0}, {-40, 0}});
        ComputeActiveLayerRange();
        SET_OF_SMALL_INTS picked;
        picked.Set(1, true);
        SetPickedLayers(picked);
    }
    ~PadEditMembersTest() override {
        PadRemovalSettings() = PAD_REMOVAL_SETTINGS{};
        CamSettings() = saved_;
    }

    // Looks only at the selected bank, where the overlap and fillet operations leave the traces
    // they make; the fixture's own trace starts out unselected and is not counted.
    static int DrawCount() {
        int count = 0;
        for (const SUBLAYER* s = Board().banks[kSelectedBank].entries[1].first; s != nullptr;
             s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->kind == kStraight ? region->records
                                                                         : nullptr;
                     r != nullptr; r = r->next) {
                    ++count;
                }
            }
        }
        return count;
    }

    const CAM_SETTINGS& saved() const { return saved_; }

private:
    // Copied while the fixture is being built, before a script can change the record.
    CAM_SETTINGS saved_ = CamSettings();
};

// A length out of range refuses with error 136 before any setting changes.
TEST_F(PadEditMembersTest, RemovePadsChecksItsLengthsFirst) {
    // Values unlike those the script passes, so a setting written before the check would show.
    PadRemovalSettings() = {0x1C, 7, 9};
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nCAM.RemovePads 1, 1, 1, 1, 1, 1, 1, 0, -1\n"
                  "Debug.Print CAM.LastErrorNumber\n"),
              "136\n");
    EXPECT_EQ(PadRemovalSettings().flags, 0x1C);
    EXPECT_EQ(PadRemovalSettings().padGap, 7);
    EXPECT_EQ(PadRemovalSettings().centreOffset, 9);
    EXPECT_EQ(FlashCount(kUnselectedBank), 3);
}

TEST_F(PadEditMembersTest, RemovePadsDeletesOrSelectsTheUnusedPads) {
    // The fourth argument chooses deletion. Two of the three pads have no trace, so one remains
    // and none is selected.
    EXPECT_EQ(Run("CAM.RemovePads 0, 0, 0, 1, 1, 0, 0, 0, 0\n"), "");
    EXPECT_EQ(PadRemovalSettings().flags, kPadRemovalUnused);
    EXPECT_EQ(FlashCount(kUnselectedBank), 1);
    EXPECT_EQ(FlashCount(kSelectedBank), 0);
}

TEST_F(PadEditMembersTest, RemovePadsBySelectingLeavesThemSelected) {
    // With the fourth argument 0 the transfer flag is set, and the same two pads change bank
    // instead of vanishing.
    EXPECT_EQ(Run("CAM.RemovePads 0, 0, 0, 0, 1, 0, 0, 0, 0\n"), "");
    EXPECT_EQ(PadRemovalSettings().flags, kPadRemovalUnused | kPadRemovalTransfer);
    EXPECT_EQ(FlashCount(kUnselectedBank), 1);
    EXPECT_EQ(FlashCount(kSelectedBank), 2);
}

// The trace's end 40 from the pad's centre is drawn back to 60, where its cap
// clears the pad; a margin that is no length changes nothing.
TEST_F(PadEditMembersTest, TracePadOverlapRunsTheChosenOperation) {
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nCAM.TracePadOverlap 1, 1, 6, -1\n"
                  "Debug.Print CAM.LastErrorNumber\n"),
              "136\n");
    EXPECT_EQ(OverlapSettingsOf(CamSettings()).operation, OverlapSettingsOf(saved()).operation);
    EXPECT_EQ(Run("Debug.Print CAM.TracePadOverlap(0, 0, 6, 0)\n"), "1\n");
    const OVERLAP_SETTINGS settings = OverlapSettingsOf(CamSettings());
    EXPECT_EQ(settings.operation, OverlapOperation::kRetractToPadBorders);
    EXPECT_EQ(settings.flags, kOverlapOutsideVariant);
    // Has to stop the test, since the region chain is followed below without a null check.
    ASSERT_EQ(DrawCount(), 1);
    const REGION* region = Board().banks[kSelectedBank].entries[1].first->chain;
    // The pad's radius of 50 plus the cap's 10 gives 60, so the end moves from -40 to -60.
    EXPECT_EQ(static_cast<const STRAIGHT_RECORD*>(region->records)->segment.end, (lPOINT{-60, 0}));
}

// A refused call answers -1 with error 136 and leaves the settings record
// as it was, the mode bits included.
TEST_F(PadEditMembersTest, FilletMembersCheckEveryArgumentFirst) {
    // The five snowman calls share one argument list with a single value changed in each, so every
    // refusal points to one argument.
    const char* const calls[] = {
        "AddTeardropFilleting(1, 1, 1, 0, 1)",
        "AddTeardropFilleting(1, 1, 1, 3, 2)",
        "AddSnowmanFilleting(1, 1, 1, 100000, 0.1, 3, 0, 0.5, 1)",
        "AddSnowmanFilleting(1, 1, 1, 0, 1.5, 3, 0, 0.5, 1)",
        "AddSnowmanFilleting(1, 1, 1, 0, 0.1, 9, 0, 0.5, 1)",
        "AddSnowmanFilleting(1, 1, 1, 0, 0.1, 3, 0, -0.5, 1)",
        "AddSnowmanFilleting(1, 1, 1, 0, 0.1, 3, 0, 0.5, -1)",
    };
    const CAM_SETTINGS before = CamSettings();
    for (const char* call : calls) {
        EXPECT_EQ(Run(std::string("CAM.LastErrorNumber = 0\nDebug.Print CAM.") + call +
                      "\nDebug.Print CAM.LastErrorNumber\n"),
                  "-1\n136\n")
            << call;
        // Compared after each call, so a change is reported with the call that made it.
        EXPECT_TRUE(CamSettings() == before) << call;
    }
    EXPECT_EQ(DrawCount(), 0);
}

// The pad's trace gets one pair of fan traces; the factor and the mode are
// kept in the record.
TEST_F(PadEditMembersTest, AddTeardropFilletingFansWhereTheTraceEnters) {
    // The returned 2 is the number of traces added, as the count below confirms.
    EXPECT_EQ(Run("Debug.Print CAM.AddTeardropFilleting(0, 0, 0, 0, 1.5)\n"), "2\n");
    EXPECT_EQ(DrawCount(), 2);
    const FILLET_SETTINGS kept = FilletSettingsOf(CamSettings());
    EXPECT_EQ(kept.teardropFactor, 1.5);
    EXPECT_NE(kept.flags & kFilletTeardrop, 0);
    EXPECT_EQ(kept.flags & kFilletNewTeardropDCode, 0);
}

} // namespace
} // namespace kv
