/*
 * Runs BASIC scripts that call the soldermask members and checks the settings, the layers made,
 * the recorded statements and the message boxes. The setup members only store values, and
 * GenerateSoldermask then works from them, so a script has to call the setups first. Autoblob
 * takes its source from the picked layers and its target from the tools' destination layer,
 * neither of which is among its arguments. The fixture restores the settings and the destination
 * layer, since both outlive a test.
 */
#include "basic_run.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "dialog_driver.hpp"
#include "fill_fixture.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/soldermask_members.hpp"
#include "generate/ui/soldermask_settings.hpp"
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

// Rounds to whole database units, the form in which settings, shapes and points are held.
std::int32_t Mm(double v) {
    return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm));
}

// Two 1 mm square pads 0.6 mm apart on layer 1; lengths in mm.
class SoldermaskMembersTest : public DialogTest {
protected:
    SoldermaskMembersTest() : table_(ScriptServerMembers(), {}) {
        BindScriptServerOwnMembers(table_);
        BindSoldermaskMembers(table_);
        SetDisplayUnits(kUnitsMm);
        BoardDCodes().SetDCodeShape(10, MakeShape(kShapeSquare, Mm(1), 0));
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
        AddFlashElement({0, 0});
        // The centres are 0.6 mm apart and the pads 1 mm wide, so they overlap by 0.4 mm. Autoblob
        // needs that overlap to find a single blob.
        AddFlashElement({Mm(0.6), 0});
        SetFileServices(&statements);
    }
    ~SoldermaskMembersTest() override {
        SetFileServices(nullptr);
        CamSettings() = saved_;
        ToolsDestinationLayer() = savedDestination_;
    }

    std::string Run(const std::string& body) { return RunCamBody(table_, body); }

    JobScope job;
    CAM_SETTINGS saved_ = CamSettings();
    std::uint32_t savedDestination_ = ToolsDestinationLayer();
    RecordedMacroStatements statements;
    DispatchTable table_;
};

} // namespace

// The setups store and record; the run copies the pads swollen by the
// fixed amount onto the soldermask layer.
TEST_F(SoldermaskMembersTest, SetupsThenGenerateMakeTheMaskPads) {
    // The members are called as statements without Debug.Print, so a run without trouble prints
    // nothing.
    EXPECT_EQ(Run("CAM.SoldermaskSetupDCodes 2, 1, 0.01, 300\n"
                  "CAM.SoldermaskSetupSwell 1, 120, 3, 0.1, 0, 0\n"
                  "CAM.GenerateSoldermask 1, 2, 1, 0, 0\n"),
              "");
    const CAM_SETTINGS& s = CamSettings();
    EXPECT_EQ(s.Get(settings::kSoldermaskFirstNewDCode), 300);
    EXPECT_EQ(s.Get(settings::kSoldermaskRoundingIndex), 2);
    EXPECT_EQ(s.Get(settings::kSoldermaskTolerance), Mm(0.01));
    EXPECT_EQ(s.Get(settings::kSoldermaskFixedAmount), Mm(0.1));
    // By the fixed amount the method is left as it was.
    EXPECT_EQ(s.Get(settings::kSoldermaskMethod), 1u);
    EXPECT_EQ(LayerFlashes(2).size(), 2u);
    // The setup asked for new D codes from 300 on, so the swollen shape is looked up under that
    // number; null would mean that none was made.
    const DIX_DESC* made = BoardDCodes().FindDCode(300);
    ASSERT_NE(made, nullptr);
    // The fixed amount is added once to the whole width: 1 + 0.1 = 1.1 mm, not 0.1 on each side,
    // which would give 1.2.
    EXPECT_EQ(made->shape.x, Mm(1.1));
    std::vector<MacroStatementCode> codes;
    // One statement is expected for each member called, in call order; the copying done by the run
    // adds none of its own.
    for (const auto& statement : statements.statements) {
        codes.push_back(statement.code);
    }
    EXPECT_EQ(codes, (std::vector<MacroStatementCode>{kMacroSoldermaskSetupDCodes,
                                                      kMacroSoldermaskSetupSwell,
                                                      kMacroGenerateSoldermask}));
}

// The overlapping pads consolidated from the picked layer into the
// destination: one blob, counted and written.
TEST_F(SoldermaskMembersTest, AutoblobConsolidatesThePickedLayer) {
    SetPickedLayers(SingleLayerSet(1));
    ToolsDestinationLayer() = 3;
    EXPECT_EQ(Run("CAM.Autoblob 1, 0, 0, 0\n"), "");
    EXPECT_EQ(LastBox(), "1 found");
    // The two overlapping pads of layer 1 arrive as one flash.
    EXPECT_EQ(LayerFlashes(3).size(), 1u);
    EXPECT_EQ(SoldermaskLayer(), 1u);
}

// Bad values report error 136 quoting them (18 for the D code) and change
// nothing; no picked layer is "No soldermask layer".
TEST_F(SoldermaskMembersTest, BadArgumentsReportAnErrorAndChangeNothing) {
    struct CASE {
        const char* call;
        const char* shown;
    };
    const CAM_SETTINGS before = CamSettings();
    // Here shown is the part of the message that quotes the bad value, so 2000000 appears as
    // 2e+06. The Autoblob call with -1 is refused for that value although no layer is picked
    // either, so the arguments are checked before the layer.
    for (const CASE c : {CASE{"CAM.GenerateSoldermask 0, 2, 0, 0, 0", "\"0\""},
                         CASE{"CAM.GenerateSoldermask 1, 256, 0, 0, 0", "\"256\""},
                         CASE{"CAM.SoldermaskSetupDCodes 1, 1, -1, 300", "-1"},
                         CASE{"CAM.SoldermaskSetupDCodes 1, 1, 0.01, 3", "D Code number: 3"},
                         CASE{"CAM.SoldermaskSetupSwell 1, 100, 1, 2000000, 0, 0", "2e+06"},
                         CASE{"CAM.Autoblob 0, 0, -1, 0", "-1"},
                         CASE{"CAM.Autoblob 0, 0, 0, 0", "No soldermask layer"}}) {
        SCOPED_TRACE(c.call);
        // The error goes to the message box and not to the script's output, which is why the
        // output stays empty and the box is searched.
        EXPECT_EQ(Run(std::string(c.call) + "\n"), "");
        EXPECT_NE(LastBox().find(c.shown), std::string::npos) << LastBox();
        EXPECT_TRUE(std::equal(before.Image().begin(), before.Image().end(),
                               CamSettings().Image().begin()));
    }
    // Layer 1 holds the fixture's pads, so a higher number would mean that a refused call had
    // still made a layer.
    EXPECT_EQ(HighestUsedLayer(), 1);
    EXPECT_TRUE(statements.statements.empty());
}

} // namespace kv
