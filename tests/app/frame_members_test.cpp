/*
 * Runs short BASIC scripts against the bound document and frame members, then compares what they
 * print and the view, frame and board state they leave. A small Gerber file written per test
 * supplies data for the import. The frame and the repair method are process-wide, so the fixture
 * saves them on construction and puts them back at the end.
 */
#include "app/document/document_members.hpp"
#include "app/frame/frame_corners.hpp"
#include "app/frame/frame_members.hpp"
#include "app/frame/well_formed_method.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "script_run_fixture.hpp"
#include "test_fonts.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

// The cursor and frame members run from BASIC over a fresh job.
class FrameMembersTest : public ScriptRunTest {
protected:
    // The members have to be in the table before a script can name them, so both groups are bound
    // ahead of the first Run.
    FrameMembersTest() {
        BindDocumentMembers(table_);
        BindFrameMembers(table_);
        std::ofstream(gerber_) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.0100*%\nD11*\n"
                                  "X10000Y10000D02*\nX40000Y30000D01*\nM02*\n";
    }
    ~FrameMembersTest() override {
        view::TheFrame() = savedFrame_;
        SetWellFormedMethod(savedMethod_);
    }

    std::string gerber_ = root + "/two.gbr";
    // Member initialisers run before the constructor body and the test, so this holds the frame as
    // it was before a script changed it.
    view::VIEW_FRAME savedFrame_ = view::TheFrame();
    WellFormedMethod savedMethod_ = GetWellFormedMethod();
};

TEST_F(FrameMembersTest, FrameAllDataNeedsDataAndGrowsItsBoxByTheMargins) {
    // On a fresh job there is nothing to frame, so the call prints False and leaves error 144.
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nDebug.Print CAM.FrameAllData(0.1, 0.2)\n"
                  "Debug.Print CAM.LastErrorNumber\n"),
              "False\n144\n");
    ASSERT_EQ(Run("Debug.Print CAM.ImportX(\"" + gerber_ + "\", \"Gerber\", 3, 0, 0)\n"), "True\n");
    EXPECT_EQ(Run("Debug.Print CAM.FrameAllData(0.1, 0.2)\n"), "True\n");
    // The import put its data on layer 3, so the expected box is that layer's extent.
    SET_OF_SMALL_INTS layer3;
    layer3.Set(3, true);
    lRECT expected = GetPickedLayersExtent(layer3, false, false, true);
    const double inch = UnitsToDatabaseFactor(kUnitsInch);
    // The margins are given in inches and rounded to whole database units, x and y separately.
    expected.InflateXY(static_cast<std::int32_t>(std::lround(0.1 * inch)),
                       static_cast<std::int32_t>(std::lround(0.2 * inch)));
    EXPECT_EQ(view::TheFrame().rect, expected);
}

TEST_F(FrameMembersTest, MoveCursorDragFrameAndTheRepairMethod) {
    Run("CAM.MoveCursor 0.5, -0.25\n");
    const double inch = UnitsToDatabaseFactor(kUnitsInch);
    EXPECT_EQ(view::TheView().crosshair,
              (lPOINT{static_cast<std::int32_t>(std::lround(0.5 * inch)),
                      static_cast<std::int32_t>(std::lround(-0.25 * inch))}));
    Run("CAM.DragFrame True\n");
    // Dragging on leaves -1 as the grabbed corner, and dragging off sets it back to 0.
    EXPECT_EQ(GrabbedFrameCorner(), -1);
    Run("CAM.DragFrame False\n");
    EXPECT_EQ(GrabbedFrameCorner(), 0);
    // The start "non" is enough to choose "Non-zero fill"; "spiral" matches no method and leaves
    // the earlier choice standing.
    EXPECT_EQ(Run("CAM.WellFormedMethod = \"non\"\nDebug.Print CAM.WellFormedMethod\n"
                  "CAM.WellFormedMethod = \"spiral\"\nDebug.Print CAM.WellFormedMethod\n"),
              "Non-zero fill\nNon-zero fill\n");
}

TEST_F(FrameMembersTest, InsertTextGoesInAtTheCursorWithItsDCode) {
    const TEST_FONT_FOLDER fonts;
    fonts.Write("hroman", StandardFont(kTestGlyphs));
    // D-code 3 is refused with error 18, while 12 is accepted below.
    EXPECT_EQ(Run("CAM.LastErrorNumber = 0\nDebug.Print CAM.InsertText(\"AB\", 3, 1)\n"
                  "Debug.Print CAM.LastErrorNumber\n"),
              "False\n18\n");
    Run("CAM.MoveCursor 0.5, 0.25\n");
    EXPECT_EQ(Run("Debug.Print CAM.InsertText(\"AB\", 12, 1)\n"), "True\n");
    std::vector<std::string> blocks;
    // Inserted text lands selected, so the walk goes through the selected bank's current layer:
    // its sublayers, then the regions of each, keeping the text blocks.
    for (const SUBLAYER* s = BankLayerEntry(kSelectedBank, Board().currentLayer).first; s;
         s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            if (r->kind == kTextBlock) {
                const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*r->contents);
                blocks.push_back(FormatString("%s at %d, %d D%u", text.text.c_str(), text.origin.x,
                                              text.origin.y,
                                              BoardDCodes().Record(r->dcode).number));
            }
        }
    }
    const lPOINT cursor = view::TheView().crosshair;
    // Comparing the whole list also shows that the refused call inserted nothing.
    EXPECT_EQ(blocks,
              std::vector<std::string>{FormatString("AB at %d, %d D12", cursor.x, cursor.y)});
}

} // namespace
} // namespace kv
