#include "app/document/pad_edit_members.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "edit/pads/pad_removal.hpp"
#include "script_run_fixture.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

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
        BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 100, 0));
        BoardDCodes().SetDCodeShape(11, MakeShape(kShapeRound, 20, 0));
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
        for (const lPOINT p : {lPOINT{0, 0}, {1000, 0}, {2000, 0}}) {
            AddFlashElement(p);
        }
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(11));
        AddStraightElement({{-500, 0}, {-40, 0}});
        ComputeActiveLayerRange();
        SET_OF_SMALL_INTS picked;
        picked.Set(1, true);
        SetPickedLayers(picked);
    }
    ~PadEditMembersTest() override { PadRemovalSettings() = PAD_REMOVAL_SETTINGS{}; }
};

// A length out of range refuses with error 136 before any setting changes.
TEST_F(PadEditMembersTest, RemovePadsChecksItsLengthsFirst) {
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
    EXPECT_EQ(Run("CAM.RemovePads 0, 0, 0, 1, 1, 0, 0, 0, 0\n"), "");
    EXPECT_EQ(PadRemovalSettings().flags, kPadRemovalUnused);
    EXPECT_EQ(FlashCount(kUnselectedBank), 1);
    EXPECT_EQ(FlashCount(kSelectedBank), 0);
}

TEST_F(PadEditMembersTest, RemovePadsBySelectingLeavesThemSelected) {
    EXPECT_EQ(Run("CAM.RemovePads 0, 0, 0, 0, 1, 0, 0, 0, 0\n"), "");
    EXPECT_EQ(PadRemovalSettings().flags, kPadRemovalUnused | kPadRemovalTransfer);
    EXPECT_EQ(FlashCount(kUnselectedBank), 1);
    EXPECT_EQ(FlashCount(kSelectedBank), 2);
}

} // namespace
} // namespace kv
