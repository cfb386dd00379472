/*
 * Runs BASIC macros against a dispatch table bound to the program's own member handlers, then
 * checks the current job and the global unit and error state. Those globals outlive a test, so the
 * fixture puts them into a known inch state and resets them afterwards. One test writes macro
 * statements from one job and replays them on another; the other provokes failures from a script
 * and reads back what it can observe.
 */
#include "basic_run.hpp"
#include "board/job.hpp"
#include "board/layers/layer_automation_members.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/edit_members.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/file/job_data_member.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/units_member.hpp"
#include "macro/macro_recorder.hpp"
#include "macro/macro_statement_writer.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/script_server_own_members.hpp"
#include "view/navigation/view_state.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

// An inch job whose settings record holds the display units; batch messages.
class JobReplayTest : public ::testing::Test {
protected:
    JobReplayTest() : table_(ScriptServerMembers(), {}) {
        SetMessageLevel(0);
        SetLastErrorNumber(0);
        BindDisplayUnits(CamSettings().DisplayUnitsField());
        CamSettings().Set(settings::kDisplayUnits, std::int8_t{kUnitsInch});
        SetDisplayUnits(kUnitsInch);
        SetMetricDatabase(false);
        BindScriptServerOwnMembers(table_);
        BindLayerAutomationMembers(table_);
        BindUnitsMember(table_);
        BindJobDataMember(table_);
        BindEditMembers(table_);
    }
    // The settings record is restored first and its units field unbound before the display units
    // are reset, because while bound that field is where the display units live. Units and the
    // last error go back to fixed defaults, not to saved values.
    ~JobReplayTest() override {
        CamSettings() = saved_;
        BindDisplayUnits(nullptr);
        SetDisplayUnits(kUnitsInch);
        SetMetricDatabase(savedMetric_);
        SetMessageLevel(savedLevel_);
        SetLastErrorNumber(0);
    }

    // Runs a macro against the automation object over the current job; what
    // it printed, one line each.
    std::string Run(const std::string& text) { return RunBasicText(table_, text); }

    DispatchTable table_;

private:
    // These initializers run before the constructor body, so they capture the state as it was
    // before the fixture changes it. Moving them into the body after the setters would save the
    // test's own values.
    CAM_SETTINGS saved_ = CamSettings();
    bool savedMetric_ = MetricDatabase();
    int savedLevel_ = MessageLevel();
};

// A layer named and the units chosen while recording come back when the
// macro runs on another job.
TEST_F(JobReplayTest, RecordedMacroReplaysOnAFreshJob) {
    // Declared outside the block so that the text outlives the recorded job. That job's scope ends
    // before the next begins, so the layer name found later can only have come from running the
    // macro.
    std::string macro;
    {
        JobScope recorded;
        SetLayerName(WritableLayerDesc(5), "top.gbr");
        CMacroRecorder recorder;
        recorder.ToggleRecording(kMacroObjectName, kMacroProgId);
        // Only the layer number is passed as an argument; the name "top.gbr" has to be read from
        // the job handed over in MacroSources.
        const MacroArgument layer = std::int32_t{5};
        const view::VIEW_STATE view;
        // This assignment replaces whatever the first toggle left in the text. The units line
        // spells out CAM itself, so it relies on kMacroObjectName being that same name.
        recorder.text = WriteMacroStatements(kMacroLayerName, {&layer, 1}, kMacroObjectName,
                                             MacroSources{recorded.job(), CamSettings(), view, 0}) +
                        "\tCAM.Units=\"mm\"\r\n";
        // The text must be taken after this second toggle: until then it holds bare statements,
        // not a program that creates its object.
        recorder.ToggleRecording(kMacroObjectName, kMacroProgId);
        macro = recorder.text;
    }
    JobScope replayed;
    ASSERT_EQ(LayerDesc(5).name, "");
    EXPECT_EQ(Run(macro), "");
    EXPECT_EQ(LayerDesc(5).name, "top.gbr");
    EXPECT_EQ(DisplayUnits(), kUnitsMm);
    EXPECT_TRUE(MetricDatabase());
}

// A member's failure reaches the script through its result and
// LastErrorNumber; nothing changes.
TEST_F(JobReplayTest, FailuresFollowTheLastErrorProtocol) {
    JobScope job;
    // No failure stops the script. Layer 300 sets error 158, and the reset to 0 ensures that the
    // second 158 comes from the two calls after it, which answer False and -1. The unknown unit
    // leaves the earlier one in place, so "inch" is printed.
    const std::string printed = Run("Sub Main\n"
                                    " Dim CAM As New Kelvarine.Tool\n"
                                    " CAM.LastErrorNumber = 0\n"
                                    " CAM.LayerName(300) = \"x\"\n"
                                    " Debug.Print CAM.LastErrorNumber\n"
                                    " CAM.LastErrorNumber = 0\n"
                                    " Debug.Print CAM.IntersectLayers(2, 2)\n"
                                    " Debug.Print CAM.GetLayerPolarityChanges(256)\n"
                                    " Debug.Print CAM.LastErrorNumber\n"
                                    " CAM.Units = \"furlong\"\n"
                                    " Debug.Print CAM.Units\n"
                                    "End Sub\n");
    EXPECT_EQ(printed, "158\nFalse\n-1\n158\ninch\n");
}

} // namespace
} // namespace kv
