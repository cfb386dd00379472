/*
 * Runs BASIC scripts that call the silkscreen clipping members and checks the printed return
 * value, the recorded macro statement and the stored settings. The fixture binds the members into
 * a dispatch table, which Run passes to the script, and installs a recorder as the file services
 * to catch the statements. Scripts give lengths in millimetres while statements and settings hold
 * database units, so the expected lengths go through Mm.
 */
#include "basic_run.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "dialog_driver.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/silkscreen_sheet.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "recorded_statements.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/script_server_own_members.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// A 1 mm pad on layer 1, a line across it on layer 2; lengths in mm.
class SilkscreenMembersTest : public DialogTest {
protected:
    SilkscreenMembersTest() : table_(ScriptServerMembers(), {}) {
        BindScriptServerOwnMembers(table_);
        BindSilkscreenMembers(table_);
        SetDisplayUnits(kUnitsMm);
        SetFileServices(&statements);
        BoardDCodes().SetDCodeShape(11, MakeShape(kShapeRound, Mm(1), 0));
        BoardDCodes().SetDCodeShape(20, MakeShape(kShapeRound, Mm(0.1), 0));
        // AddFlashElement takes only a point, so bank, layer and D code come from the OpenRegion
        // call before it; keep each such pair together.
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(11));
        AddFlashElement({0, 0});
        OpenRegion({kUnselectedBank, 2, 1}, kStraight, BoardDCodes().GetDCodeIndex(20));
        // The line runs from -5 to 5 mm through the pad's centre, which gives the clip an overlap
        // to work on.
        AddStraightElement({{-Mm(5), 0}, {Mm(5), 0}});
        SetLayerFlagBits(1, true, kLayerVisible);
        SetLayerFlagBits(2, true, kLayerVisible);
    }
    ~SilkscreenMembersTest() override {
        // The recorder is a member and dies with the fixture, so the global pointer to it has to
        // be cleared first.
        SetFileServices(nullptr);
        CamSettings() = saved_;
    }

    static std::int32_t Mm(double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm)); }
    std::string Run(const std::string& body) { return RunCamBody(table_, body); }

    JobScope job;
    CAM_SETTINGS saved_ = CamSettings();
    RecordedMacroStatements statements;
    DispatchTable table_;
};

} // namespace

TEST_F(SilkscreenMembersTest, MembersRunTheirMethodAndRecordIt) {
    EXPECT_EQ(Run("Debug.Print CAM.ClipSilkscreen(2, 1, 0.1, 0, 0)\n"), "1\n");
    ASSERT_EQ(statements.statements.size(), 1U);
    EXPECT_EQ(statements.statements[0].code, kMacroClipSilkscreen);
    // The 0.1 is recorded in database units and the last 0 as the bool false, while the fourth
    // argument stays a number.
    EXPECT_EQ(statements.statements[0].arguments,
              (MacroArguments{std::int32_t{2}, std::int32_t{1}, Mm(0.1), std::int32_t{0}, false}));
    EXPECT_EQ(Run("Debug.Print CAM.ClipSilkscreenTraces(2, 1, 0.1, 0, 0, 1)\n"), "1\n");
    EXPECT_EQ(statements.statements.back().code, kMacroClipSilkscreenTraces);
    EXPECT_EQ(CamSettings().Get(settings::kSilkClearance), Mm(0.1));
    EXPECT_EQ(CamSettings().Get(settings::kSilkMethod), kSilkClipTraces);
}

TEST_F(SilkscreenMembersTest, RefusedArgumentsReturnMinusOneAndChangeNothing) {
    const CAM_SETTINGS before = CamSettings();
    // Each call has one bad value: layer 0, layer 256, a negative clearance, and 2000000 as the
    // fourth argument.
    for (const char* call :
         {"CAM.ClipSilkscreenTraces(0, 1, 0.1, 0, 0, 1)",
          "CAM.ClipSilkscreenTraces(2, 256, 0.1, 0, 0, 1)", "CAM.ClipSilkscreen(2, 1, -0.1, 0, 0)",
          "CAM.ClipSilkscreen(2, 1, 0.1, 2000000, 0)"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(Run(std::string("Debug.Print ") + call + "\n"), "-1\n");
        // The whole settings image is compared, so a change to a field that no check names would
        // fail as well.
        EXPECT_TRUE(std::equal(before.Image().begin(), before.Image().end(),
                               CamSettings().Image().begin()));
    }
    EXPECT_TRUE(statements.statements.empty());
    // Equal layers are the run's refusal, recorded like any run.
    EXPECT_EQ(Run("Debug.Print CAM.ClipSilkscreenTraces(1, 1, 0.1, 0, 0, 1)\n"), "-1\n");
    EXPECT_EQ(LastBox(), "Pad and silk layers must be different");
}

} // namespace kv
