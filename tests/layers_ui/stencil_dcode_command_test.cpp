// Tools ▸ Stencil Apertures ▸ D Code Shape... of the real main window, driven
// by keys sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "../generate_ui/stencil_fixture.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/stencil_model_commands.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "layers/ui/stencil_dcode_command.hpp"
#include "view/selection/current_state.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// Runs the D-code shape command from menu to result: the fixture lays out two selected pads and a
// current square, the test answers the sheet with Return, then checks the polygon boxes and the
// stored stencil model. Settings and model state outlive a test, so the fixture puts both back.
std::int32_t Millimetres(double v) {
    return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm));
}

// Two selected 1.2 x 0.8 mm pads 3 mm apart; D21 a 0.5 mm square, current.
class StencilDCodeShapeTest : public ShellTest {
protected:
    StencilDCodeShapeTest() {
        // The static makes the installer run on the first construction only; the comma expression
        // gives it a value to initialise from.
        static const bool installed = (InstallStencilDCodeShapeCommand(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        // Keys go through the window system, so the main window has to be exposed before a test
        // sends them.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        CamSettings().SetText(settings::StencilReduceExpandSlot(0), "0");
        BoardDCodes().SetDCodeShape(20, MakeShape(kShapeRect, Millimetres(1.2), Millimetres(0.8)));
        BoardDCodes().SetDCodeShape(21, MakeShape(kShapeSquare, Millimetres(0.5), 0));
        for (const lPOINT at : {lPOINT{0, 0}, lPOINT{Millimetres(3), 0}}) {
            OpenRegion({kSelectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(20));
            AddFlashElement(at);
        }
        view::SetCurrentDCode(CurrentJob(), 21);
    }
    ~StencilDCodeShapeTest() override {
        CamSettings() = saved_;
        StencilModelState() = {};
    }

    // Copied before the constructor body writes the reduce-expand slot, so the destructor can put
    // the whole record back.
    CAM_SETTINGS saved_ = CamSettings();
};

} // namespace

// The shape page opens on the current D-code; OK makes its square the size
// of each pad.
TEST_F(StencilDCodeShapeTest, OkBuildsThePairFromTheChosenShape) {
    const std::string result = ChooseCommand(kCmdStencilDCodeShape, [](UserSteps& steps) {
        steps.Then(
            "the sheet",
            [] {
                return TopWindow() != nullptr &&
                       TopWindow()->windowTitle() == "D Code Shape Based Pair";
            },
            [] { PressKey(Qt::Key_Return); });
    });
    ASSERT_EQ(result, "");
    // The boxes have the pad's size, not the 0.5 mm of D21: half of 1.2 by 0.8 is 0.6 and 0.4
    // around the centre, so the pad at x = 3 spans 2.4 to 3.6.
    EXPECT_EQ(PolygonBoxes(1),
              (std::vector<lRECT>{
                  {-Millimetres(0.6), -Millimetres(0.4), Millimetres(0.6), Millimetres(0.4)},
                  {Millimetres(2.4), -Millimetres(0.4), Millimetres(3.6), Millimetres(0.4)}}));
    ASSERT_NE(StencilModelState().current, nullptr);
    EXPECT_EQ(StencilModelState().current->kind, kStencilCustomPair);
    EXPECT_EQ(StencilModelState().current->dcode, 21U);
}

} // namespace kv
