/*
 * Asks the query members about a small fixed board and compares the printed text. Each test first
 * calls SteppedLayer, which builds a stepped layer 3 and a single selected pad on layer 4, then
 * runs a script against it. A printed ? is the answer to a question that can't be answered, such
 * as a layer number out of range, and differs from an empty text.
 */
#include "app/document/query_members.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "script_run_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

class QueryMembersTest : public ScriptRunTest {
protected:
    QueryMembersTest() { BindQueryMembers(table_); }

    // Three pads, two traces and an arc of round D10 on layer 3, stepped 2 x 2;
    // one pad of D11 on layer 4, selected.
    static void SteppedLayer() {
        const std::uint32_t d10 = BoardDCodes().GetOrAddDCodeIndex(10);
        BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 500, 0));
        // Regions opened from here until PopBlockLevel belong to the 2 x 2 step, so each element
        // in them counts four times.
        PushBlockLevel(SR_PTR{2, 2, 100000, 100000, {}}, 5);
        OpenRegion({kUnselectedBank, 3, 1}, kFlash, d10);
        for (const std::int32_t x : {0, 1000, 2000}) {
            AddFlashElement({x, 0});
        }
        OpenRegion({kUnselectedBank, 3, 1}, kStraight, d10);
        AddStraightElement({{0, 0}, {1000, 0}});
        AddStraightElement({{0, 1000}, {1000, 1000}});
        OpenRegion({kUnselectedBank, 3, 1}, kArc, d10);
        AddArcElement(lARC::SetCircle({5000, 5000}, 500));
        // The level is closed before the pad on layer 4 is added, so that pad counts once and not
        // four times.
        PopBlockLevel();
        OpenRegion({kSelectedBank, 4, 1}, kFlash, BoardDCodes().GetOrAddDCodeIndex(11));
        AddFlashElement({-3000, 2000});
    }
};

TEST_F(QueryMembersTest, CountsByLayerAndDCodeTakeEveryCopy) {
    SteppedLayer();
    // On layer 3 the counts are traces with arcs, arcs, then pads: (2 + 1) * 4 = 12, 1 * 4 = 4 and
    // 3 * 4 = 12. The D-code form puts the number 10 in front. The brackets make the empty answer
    // for layer 5 visible. D12 isn't on the board and gives ?.
    EXPECT_EQ(Run("Debug.Print \"[\" & CAM.GetLayerElementCounts(5) & \"]\"\n"
                  "CAM.LastErrorNumber = 0\nDebug.Print CAM.GetLayerElementCounts(256)\n"
                  "Debug.Print CAM.LastErrorNumber\n"
                  "Debug.Print CAM.GetDCodesElementCountsForLayer(3)\n"
                  "Debug.Print CAM.GetDCodesElementCountsForLayer(0)\n"
                  "Debug.Print CAM.GetLayerElementCounts(3)\n"
                  "Debug.Print CAM.GetLayerElementCountsEx(4)\n"
                  "Debug.Print CAM.GetSelectionElementCounts\n"
                  "Debug.Print CAM.GetDCodeElementCounts(11)\n"
                  "Debug.Print CAM.GetDCodeElementCounts(12)\n"),
              "[]\n?\n158\n10, 12, 4, 12\n?\n12, 4, 12, 0\n0, 0, 1, 0, 0, 0\n0, 0, 1, 0\n"
              "0, 0, 1\n?\n");
}

// Which must begin with the whole word; else its first letter is a shape.
TEST_F(QueryMembersTest, ListDCodesBySelectionOrShape) {
    SteppedLayer();
    // Layer 0 takes in all layers, and neighbouring numbers are joined as 10-11. "Sel" is too
    // short for the whole word, so it is read as shape S, which no D-code here has. C finds the
    // round D10.
    EXPECT_EQ(Run("Debug.Print CAM.ListDCodes(\"Any\", 0)\n"
                  "Debug.Print CAM.ListDCodes(\"Selected\", 0)\n"
                  "Debug.Print \"[\" & CAM.ListDCodes(\"Sel\", 0) & \"]\"\n"
                  "Debug.Print CAM.ListDCodes(\"C\", 3)\n"
                  "Debug.Print CAM.ListDCodes(\"Any\", 256)\n"
                  "Debug.Print CAM.ListDCodes(\"!\", 0)\n"),
              "10-11\n11\n[]\n10\n?\n?\n");
}

TEST_F(QueryMembersTest, ExtentsAndTheirOptions) {
    SteppedLayer();
    // The option AtZeroWidth=Yes must give the same box as a second argument of 1. The selected
    // pad is all there is on layer 4, so the extents of the selection must equal those of that
    // layer; the second script supplies the expected text.
    EXPECT_EQ(Run("Debug.Print CAM.GetLayerDimensionsEx(3, \"\")\n"
                  "Debug.Print CAM.GetBoardLayerDimensions(300, 0)\n"
                  "Debug.Print CAM.GetLayerDimensions(0, 0)\n"
                  "Debug.Print CAM.GetLayerDimensionsEx(3, \"AtZeroWidth=Yes\") = "
                  "CAM.GetLayerDimensions(3, 1)\n"
                  "Debug.Print CAM.GetSelectionDimensions(1, 0)\n"),
              "?\n?\n?\nTrue\n" + Run("Debug.Print CAM.GetLayerDimensions(4, 1)\n"));
}

TEST_F(QueryMembersTest, FreeDCodeAndToolNumbers) {
    SteppedLayer();
    // D12 is in the table but no element uses it. So the first new number from 4 is 13, past 10 to
    // 12, while the first unused one from 10 is 12. A tool number search from -3 begins at 1.
    BoardDCodes().GetOrAddDCodeIndex(12);
    EXPECT_EQ(Run("Debug.Print CAM.FirstNewDCodeStartingAt(4)\n"
                  "Debug.Print CAM.FirstNewDCodeStartingAt(20)\n"
                  "Debug.Print CAM.FirstUnusedDcode(10)\n"
                  "Debug.Print CAM.FirstUnusedToolNumber(-3)\n"),
              "13\n20\n12\n1\n");
}

} // namespace
} // namespace kv
