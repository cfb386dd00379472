/*
 * Runs the two ways of keeping silkscreen off pads on a small board built by hand: clipping, which
 * cuts the traces, and scratching, which lays clear regions over the grown pads. A test places
 * pads on layer 1 and lines on layer 2, runs the clip or the scratch with the fixture's settings
 * and reads back the banks, the message box or the return value. That value is the count of
 * changes, 0 when a scratch meets no interference and -1 when the run is refused.
 */
#include "board/edit/edit_command_scope.hpp"
#include "board/walks/read_pass.hpp"
#include "command_board.hpp"
#include "foundation/element_banks.hpp"
#include "generate/clip/silkscreen_clipping.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// Pads of 1000 across on layer 1 (the padmaster), silkscreen lines 20 wide
// on layer 2; the clearance 100, so a line keeps 610 from a pad's centre.
class SilkscreenClippingTest : public CommandBoardTest {
protected:
    SilkscreenClippingTest() {
        // A line's cut ends lie at half the pad, the clearance and half the line's width from the
        // pad's centre: 500 + 100 + 10 = 610 for pad, 200 + 100 + 10 = 310 for otherPad.
        pad = RoundDCode(11, 1000);
        otherPad = RoundDCode(12, 400);
        line = RoundDCode(20, 20);
        clip.silkLayer = 2;
        clip.padLayer = 1;
        clip.clearance = 100;
        clip.shortest = 0;
        SetLayerFlags(1, kLayerVisible, 0);
        SetLayerFlags(2, kLayerVisible, 0);
    }

    void Line(lPOINT a, lPOINT b, std::uint32_t bank = kUnselectedBank) const {
        // OpenRegion chooses the bank, the layer and the D-code that the draw after it goes to, so
        // it has to come first.
        OpenRegion({bank, 2, 1}, kStraight, line);
        AddStraightElement({a, b});
    }

    // The layer's straight draws of the bank.
    static std::vector<std::string> Lines(std::uint32_t bank) { return StraightDrawLines(bank, 2); }

    std::uint32_t pad = 0;
    std::uint32_t otherPad = 0;
    std::uint32_t line = 0;
    SILK_CLIP clip;
};

TEST_F(SilkscreenClippingTest, TraceCrossingAPadIsCutAtTheClearance) {
    struct Case {
        const char* name;
        std::int32_t shortest;
        bool deleteOriginals;
        std::vector<std::string> unselected;
        std::vector<std::string> selected;
    };
    // The cut leaves pieces 2390 long on the left (3000 - 610) and 4390 on the right (5000 - 610);
    // a shortest of 3000 therefore drops the left one alone.
    const std::vector<Case> cases{
        {"originals deleted", 0, true, {"-3000,0 -610,0", "610,0 5000,0"}, {}},
        {"short piece dropped", 3000, true, {"610,0 5000,0"}, {}},
        {"originals kept and selected",
         0,
         false,
         {"-3000,0 -610,0", "610,0 5000,0"},
         {"-3000,0 5000,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one board; pieces or selected originals of the case before would spoil
        // the next comparison.
        ClearAllBanks();
        Pad({kUnselectedBank, 1, 1}, {0, 0}, pad);
        Line({-3000, 0}, {5000, 0});
        clip.shortest = c.shortest;
        clip.deleteOriginals = c.deleteOriginals;
        EXPECT_EQ(ClipSilkscreenTraces(clip), 1);
        EXPECT_EQ(Lines(kUnselectedBank), c.unselected);
        EXPECT_EQ(Lines(kSelectedBank), c.selected);
        EXPECT_EQ(platform.BoxTexts().back(), "1 traces changed");
        EXPECT_TRUE(WorkBanksAreEmpty());
    }
}

TEST_F(SilkscreenClippingTest, ARunIsOneUndoStep) {
    Pad({kUnselectedBank, 1, 1}, {0, 0}, pad);
    Line({-3000, 0}, {5000, 0});
    const std::vector<std::string> before = DumpBoard();
    {
        EditCommandScope step;
        EXPECT_TRUE(step.Run([this] { return ClipSilkscreenTraces(clip) == 1; }));
    }
    EXPECT_NE(DumpBoard(), before);
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(SilkscreenClippingTest, TraceAcrossTwoPadsCountsOnceAndSelectedTracesStay) {
    Pad({kUnselectedBank, 1, 1}, {0, 0}, pad);
    Pad({kUnselectedBank, 1, 1}, {3000, 0}, otherPad);
    Line({-2000, 0}, {5000, 0});
    // Clear of the pads; and a selected one across them.
    Line({-2000, 2000}, {5000, 2000});
    Line({-2000, 10}, {5000, 10}, kSelectedBank);
    EXPECT_EQ(ClipSilkscreenTraces(clip), 1);
    // Cuts at 3000 - 310 and 3000 + 310 around the small pad leave a middle piece from 610 to
    // 2690. The strings stand in text order, so 3310 comes before 610.
    EXPECT_EQ(Lines(kUnselectedBank),
              (std::vector<std::string>{"-2000,0 -610,0", "-2000,2000 5000,2000", "3310,0 5000,0",
                                        "610,0 2690,0"}));
    EXPECT_EQ(Lines(kSelectedBank), std::vector<std::string>{"-2000,10 5000,10"});
}

TEST_F(SilkscreenClippingTest, RefusalsChangeNothing) {
    Pad({kUnselectedBank, 1, 1}, {0, 0}, pad);
    Square({kUnselectedBank, 2, 1}, {0, 0}, 100);
    const std::vector<std::string> before = DumpBoard();
    SILK_CLIP same = clip;
    same.padLayer = 2;
    EXPECT_EQ(ClipSilkscreenTraces(same), -1);
    EXPECT_EQ(platform.BoxTexts().back(), "Pad and silk layers must be different");
    EXPECT_EQ(ScratchSilkscreen(same), -1);
    EXPECT_EQ(ClipSilkscreenTraces(clip), -1);
    EXPECT_EQ(platform.BoxTexts().back(), "No traces found in SILKSCREEN layer (2)");
    SILK_CLIP noPads = clip;
    noPads.padLayer = 3;
    // Layer 2 still has no trace here, yet the message names the pads: they are looked for first.
    EXPECT_EQ(ClipSilkscreenTraces(noPads), -1);
    EXPECT_EQ(platform.BoxTexts().back(), "No pads found in PADMASTER layer (3)");
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(SilkscreenClippingTest, ScratchesCoverTheGrownPadsThatMeetTheSilkscreen) {
    Pad({kUnselectedBank, 1, 1}, {0, 0}, pad);
    // Even grown to a radius of 600, this pad stays far from the line at y = 0 and gets no
    // scratch.
    Pad({kUnselectedBank, 1, 1}, {0, 9000}, pad);
    Line({-3000, 0}, {5000, 0});
    EXPECT_EQ(ScratchSilkscreen(clip), 1);
    EXPECT_EQ(platform.BoxTexts().back(), "One interference corrected");
    // One region on the clear sub-layer after the line's, the pad grown by
    // the clearance.
    const std::vector<std::string> lines = DumpBoard();
    const auto region = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind("k3 ", 0) == 0; });
    ASSERT_NE(region, lines.end());
    EXPECT_NE(region->find("L2/2"), std::string::npos) << *region;
    EXPECT_EQ(CountLines("k3 "), 1);
    EXPECT_TRUE(WorkBanksAreEmpty());

    ClearAllBanks();
    Pad({kUnselectedBank, 1, 1}, {0, 9000}, pad);
    Line({-3000, 0}, {5000, 0});
    EXPECT_EQ(ScratchSilkscreen(clip), 0);
    EXPECT_EQ(platform.BoxTexts().back(), "No interfering elements found in layer 1");
    EXPECT_EQ(CountLines("k3 "), 0);
}

TEST_F(SilkscreenClippingTest, ScratchesAlsoCoverShortRemnants) {
    // The line's piece between the two grown pads is 1780 long.
    Pad({kUnselectedBank, 1, 1}, {0, 0}, pad);
    Pad({kUnselectedBank, 1, 1}, {3000, 0}, pad);
    Line({-3000, 0}, {8000, 0});
    // The pieces are 2390, 1780 (610 to 2390) and 4390 long. At 1000 none is short, which leaves
    // one scratch per pad; at 2000 the middle one counts as a remnant and adds a third.
    clip.shortest = 1000;
    EXPECT_EQ(ScratchSilkscreen(clip), 2);
    ClearAllBanks();
    Pad({kUnselectedBank, 1, 1}, {0, 0}, pad);
    Pad({kUnselectedBank, 1, 1}, {3000, 0}, pad);
    Line({-3000, 0}, {8000, 0});
    clip.shortest = 2000;
    EXPECT_EQ(ScratchSilkscreen(clip), 3);
}

} // namespace
} // namespace kv
