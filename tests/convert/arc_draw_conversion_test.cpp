/*
 * Checks the splitting of arcs into chords or quadrant arcs, both for the selection and for active
 * arcs inside a frame. The tests share four arcs centred 5000 apart along the x axis, so piece
 * counts follow by hand and a frame can leave some out. Each conversion's return value is the
 * number of arcs converted, and the tests compare it with the message text and with what the board
 * then holds.
 */
#include "../board/command_board.hpp"
#include "board/elements/selection_summary.hpp"
#include "convert/arc_draw_conversion.hpp"

#include <string>

namespace kv {

namespace {

// A stored (clockwise) arc about the centre between two points relative to it.
lARC ArcAbout(lPOINT centre, lPOINT start, lPOINT end, std::int32_t radius) {
    lARC arc{start, end, centre, radius, 0};
    arc.ComputeQuadrantMask();
    return arc;
}

class ArcDrawConversionTest : public CommandBoardTest {
protected:
    void Arc(std::uint32_t bank, const lARC& arc, int layer = 1) {
        OpenRegion({bank, layer, 1}, kArc, d10);
        AddArcElement(arc);
    }
    // Half a circle of radius 1000 over the top, a full circle, a quarter
    // between axis points and a three-quarter arc from an axis point.
    void FourArcs(std::uint32_t bank) {
        Arc(bank, ArcAbout({0, 0}, {-1000, 0}, {1000, 0}, 1000));
        // Start and end coincide, so the full circle mask is given outright instead of being
        // computed. The point (600, 800) is 1000 from the centre and off both axes.
        Arc(bank, {{600, 800}, {600, 800}, {5000, 0}, 1000, kFullCircleMask});
        Arc(bank, ArcAbout({10000, 0}, {1000, 0}, {0, -1000}, 1000));
        Arc(bank, ArcAbout({15000, 0}, {1000, 0}, {0, 1000}, 1000));
    }
    static std::size_t Selected(std::uint8_t kind) {
        KindCounts counts{};
        CountSelectedByKind(counts);
        return counts[kind];
    }

    ARC_CHORD_PARAMS params;
};

TEST_F(ArcDrawConversionTest, SelectedArcsBecomeChordsOrQuadrantArcs) {
    params.method = kChordByAngle;
    params.chordAngle = 30;
    FourArcs(kSelectedBank);
    ASSERT_TRUE(SelectionHoldsArcs());
    // 6 chords of the half circle, 12 of the circle, 3 and 9 of the others.
    EXPECT_EQ(ConvertSelectedArcs(ArcDrawSplit::Chords, params), 4);
    EXPECT_EQ(platform.BoxTexts().back(), "4 arcs converted to 30 chords");
    EXPECT_EQ(Selected(kStraight), 30U);
    EXPECT_EQ(Selected(kArc), 0U);
    EXPECT_EQ(CountLines("-1000,0-"), 1) << "the half circle's chords start at its start";

    // The chords replaced all four arcs, so the quadrant split needs a fresh set.
    ClearAllBanks();
    FourArcs(kSelectedBank);
    // The half circle gives two, the circle four, the three-quarter arc
    // three; the quarter between axis points stays.
    EXPECT_EQ(ConvertSelectedArcs(ArcDrawSplit::Quadrants, params), 3);
    EXPECT_EQ(platform.BoxTexts().back(), "3 arcs broken into 9 quadrant arcs");
    // The 9 pieces and the untouched quarter all stay selected.
    EXPECT_EQ(Selected(kArc), 10U);
}

TEST_F(ArcDrawConversionTest, ASelectionWithoutArcsIsTold) {
    Square({kSelectedBank, 1, 1}, {0, 0}, 1000);
    Arc(kUnselectedBank, ArcAbout({0, 0}, {-1000, 0}, {1000, 0}, 1000));
    // The check itself shows the message, and the arc in the unselected bank must not count.
    EXPECT_FALSE(SelectionHoldsArcs());
    EXPECT_EQ(platform.BoxTexts().back(), "Selection does not contain any arcs");
}

TEST_F(ArcDrawConversionTest, FrameCommandsTakeTheActiveArcsInsideTheFrame) {
    FourArcs(kUnselectedBank);
    // Same geometry as the first half circle, so only its hidden layer can keep this arc out.
    Arc(kUnselectedBank, ArcAbout({0, 0}, {-1000, 0}, {1000, 0}, 1000), 2);
    SetLayerFlags(2, 0, kLayerVisible);
    ComputeActiveLayerRange();
    // The right edge at 12000 takes in the quarter, which reaches 11000, but not the three-quarter
    // arc, which starts at 14000.
    const lRECT frame{-2000, -2000, 12000, 2000};
    params.method = kChordByAngle;
    params.chordAngle = 30;
    EXPECT_EQ(ConvertActiveArcs(ArcDrawSplit::Quadrants, params, frame), 2);
    EXPECT_EQ(platform.StatusText(), "2 arcs broken into 6 quadrant arcs");
    EXPECT_EQ(Selected(kArc), 6U) << "the pieces come out selected";

    // The 6 pieces and the quarter span 90 degrees each, so 7 arcs give 3 chords apiece.
    EXPECT_EQ(ConvertActiveArcs(ArcDrawSplit::Chords, params, frame), 7);
    EXPECT_EQ(platform.StatusText(), "7 arcs converted to 21 chords");
    EXPECT_EQ(CountLines("k2 "), 2) << "the arc outside and the one on the hidden layer stay";

    EXPECT_EQ(ConvertActiveArcs(ArcDrawSplit::Chords, params, frame), 0);
    EXPECT_EQ(platform.StatusText(), "No arcs converted");
    EXPECT_EQ(ConvertActiveArcs(ArcDrawSplit::Quadrants, params, frame), 0);
    EXPECT_EQ(platform.StatusText(), "All active arcs are quandrant arcs. No arcs converted");
}

TEST_F(ArcDrawConversionTest, FailuresLeaveTheBoardAsItWas) {
    for (const ArcDrawSplit split : {ArcDrawSplit::Chords, ArcDrawSplit::Quadrants}) {
        ExpectFailuresLeaveBoard([this] { FourArcs(kSelectedBank); },
                                 [&] { ConvertSelectedArcs(split, params); });
        ExpectFailuresLeaveBoard(
            [this] {
                FourArcs(kUnselectedBank);
                ComputeActiveLayerRange();
            },
            [&] {
                // Reaching 20000, this frame takes in all four arcs.
                ConvertActiveArcs(split, params, {-2000, -2000, 20000, 2000});
            });
    }
}

} // namespace

} // namespace kv
