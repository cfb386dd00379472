/*
 * Runs the venting script statements through a dispatch table and checks three results of each
 * call: the vents drawn, the settings stored and the macro statement recorded. The fixture binds
 * the members, draws the square to be vented and puts a statement recorder in place as the file
 * services. Each test then hands Run one line of script, whose lengths are in mm, and compares
 * them after conversion to database units. Settings and run values are global, so the fixture
 * copies them first and puts them back at the end.
 */
#include "basic_run.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "convert/fill_driver.hpp"
#include "dialog_driver.hpp"
#include "fill_fixture.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/fill/polygon_fill.hpp"
#include "generate/ui/vent_members.hpp"
#include "generate/ui/vent_settings.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "recorded_statements.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/script_server_own_members.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// A 10 mm 'F' square on layer 1, the picked layer; lengths in mm.
class VentMembersTest : public DialogTest {
protected:
    VentMembersTest() : table_(ScriptServerMembers(), {}) {
        BindScriptServerOwnMembers(table_);
        BindVentMembers(table_);
        polyfill::InstallPolygonFill();
        SetDisplayUnits(kUnitsMm);
        DrawFSquare(5);
        SetPickedLayers(SingleLayerSet(1));
        SetFileServices(&statements);
    }
    ~VentMembersTest() override {
        // The recorder is a member of this fixture and dies after this body, so the global pointer
        // to it has to be cleared here.
        SetFileServices(nullptr);
        SetScanLineFill(nullptr);
        CamSettings() = saved_;
        VentRunValues() = savedRun_;
    }

    std::string Run(const std::string& body) { return RunCamBody(table_, body); }

    JobScope job;
    // Member initialisers run before the constructor body, so both copies hold the values from
    // before the units and picked layers are set.
    CAM_SETTINGS saved_ = CamSettings();
    VENT_RUN_VALUES savedRun_ = VentRunValues();
    RecordedMacroStatements statements;
    DispatchTable table_;
};

} // namespace

TEST_F(VentMembersTest, SameVentsIntoThePolygonsLayerAndIsRecordedAsSame) {
    // The short lower-case "pa" is accepted for "Pads", and the recorded statement below carries
    // the full word.
    EXPECT_EQ(Run("CAM.VentPolygons \"pa\", \"Same\", 0, 120, 1\n"), "");
    EXPECT_EQ(VentRunValues().layersText, "All");
    EXPECT_EQ(CamSettings().Get(settings::kVentDCode), 120);
    // Flashes on layer 1 show that "Same" put the vents into the layer that holds the polygon.
    EXPECT_GT(LayerFlashes(1).size(), 10u);
    ASSERT_FALSE(statements.statements.empty());
    const RecordedMacroStatements::Statement& vent = statements.statements.back();
    EXPECT_EQ(vent.code, kMacroVentPolygons);
    // The size of 1 was given in mm but is recorded in database units, rounded to a whole number.
    const std::int32_t size = RoundToInt(UnitsToDatabaseFactor(kUnitsMm));
    EXPECT_EQ(vent.arguments, (MacroArguments{std::string("Pads"), std::string("Same"), false,
                                              std::int32_t{120}, size}));
}

TEST_F(VentMembersTest, VentSetupStoresItsValuesAndRecordsThem) {
    EXPECT_EQ(Run("CAM.VentSetup 0.1, 0.5, 2, 1, 0, 1, 0.25, 1\n"), "");
    const auto mm = [](double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm)); };
    const CAM_SETTINGS& s = CamSettings();
    EXPECT_EQ(s.Get(settings::kFillPolygonClearance), mm(0.1));
    EXPECT_EQ(s.Get(settings::kVentGap), mm(0.5));
    EXPECT_EQ(s.Get(settings::kFillShortestTrace), mm(2));
    EXPECT_EQ(s.Get(settings::kVentLayerPairOffset), mm(0.25));
    // The mask covers four bits. Three must be set and 0x02 must be clear, matching three switches
    // passed as 1 and one passed as 0.
    EXPECT_EQ(s.Get(settings::kVentFlags) & 0x4E, 0x04 | 0x40 | 0x08);
    ASSERT_EQ(statements.statements.size(), 1u);
    EXPECT_EQ(statements.statements[0].code, kMacroVentSetup);
    EXPECT_EQ(statements.statements[0].arguments,
              (MacroArguments{mm(0.1), mm(0.5), mm(2), true, false, true, mm(0.25), true}));
}

// Values out of range report error 136 naming them (18 for the D code) and
// change nothing.
TEST_F(VentMembersTest, BadArgumentsReportAnErrorAndChangeNothing) {
    struct CASE {
        const char* call;
        const char* shown;
    };
    const CAM_SETTINGS before = CamSettings();
    for (const CASE c : {CASE{"CAM.VentPolygons \"x\", \"Same\", 0, 120, 1", "\"x\""},
                         CASE{"CAM.VentPolygons \"Pads\", \"abc\", 0, 120, 1", "\"abc\""},
                         CASE{"CAM.VentPolygons \"Pads\", \"2\", 0, 3, 1", "D Code number: 3"},
                         CASE{"CAM.VentPolygons \"Pads\", \"2\", 0, 120, -1", "-1"},
                         CASE{"CAM.VentSetupStarburst 50", "50"},
                         CASE{"CAM.VentSetup 0.1, -0.5, 2, 1, 0, 1, 0.25, 1", "-0.5"}}) {
        SCOPED_TRACE(c.call);
        // Run still returns an empty string for a refused call; the failure shows only in the
        // message box.
        EXPECT_EQ(Run(std::string(c.call) + "\n"), "");
        EXPECT_NE(LastBox().find(c.shown), std::string::npos) << LastBox();
        // Comparing the whole image catches a partial store, such as the valid 0.1 before the
        // refused -0.5 in VentSetup.
        EXPECT_TRUE(std::equal(before.Image().begin(), before.Image().end(),
                               CamSettings().Image().begin()));
        EXPECT_EQ(VentRunValues().layersText, savedRun_.layersText);
    }
    // Layer 1 holds the polygon and layer 2 is the target that two of the refused calls name.
    EXPECT_TRUE(LayerFlashes(1).empty());
    EXPECT_TRUE(LayerFlashes(2).empty());
    EXPECT_TRUE(statements.statements.empty());
}

} // namespace kv
