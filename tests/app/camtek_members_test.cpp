/*
 * Runs scripts that set and read the Camtek machine file and parameters, and checks the printed
 * text, the recorded macro statements and the error number. The machine file has to be set first,
 * since the parameter text read back afterwards shows a resolution that matches it. The fixture
 * swaps in a statement recorder as the file services for the length of a test.
 */
#include "app/document/camtek_setup.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/aoi/camtek_params.hpp"
#include "recorded_statements.hpp"
#include "script_run_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

// The 0.4 under the last MAG_1 matches the "Res Mils=0.4" expected in the parameter text, so the
// two need to change together.
const std::string kMachineIni = "[Station Parameters]\nFILE_CONVENTION=2\n"
                                "[Table Parameters]\nINSPECTION_WIDTH_MAXIMUM=24000\n"
                                "INSPECTION_HEIGHT_MAXIMUM=24000\n"
                                "[Frame Parameters]\nFRAME_WIDTH=2048\nFRAME_HEIGHT=2048\n"
                                "OVERLAP_X_MINIMUM=50\nOVERLAP_Y_MINIMUM=50\n"
                                "[Network Parameters]\nAOI_Server_SocketNum=120\n"
                                "[Resolutions-Magnifications]\nMAG_1=2500\n"
                                "[Resolution LUT Panel]\nMAG_1=0.4\n";

class CamtekMembersTest : public ScriptRunTest {
protected:
    CamtekMembersTest() {
        BindCamtekMembers(table_);
        SetFileServices(&statements_);
        SetMessageLevel(0);
    }
    ~CamtekMembersTest() override { SetFileServices(previous_); }

    RecordedMacroStatements statements_;
    // Taken before the constructor body installs statements_, so it names the earlier services.
    // The destructor restores them while statements_ is still alive.
    FileServices* previous_ = &FileService();
};

TEST_F(CamtekMembersTest, ScriptsSetTheMachineFileAndTheParameters) {
    const std::string ini = Write("machine.ini", kMachineIni);
    // The assignment names just three parameters; reading back lists the full set, with the others
    // at their current values.
    EXPECT_EQ(Run("CAM.CAMTEKINI = \"" + ini + "\"\nDebug.Print CAM.CAMTEKINI\n" +
                  "CAM.CAMTEKParameters = \"Job Name=panel, Mirror=3, Calib=W1\"\n" +
                  "Debug.Print CAM.CAMTEKParameters\n"),
              ini + "\nJob Name=panel, Job Directory=" + ProgramCamtekSetup().OutDir() +
                  ", Res Type=0, Res Mils=0.4, Drill=True, Rotate=0, Mirror=3, X Stretch=1, "
                  "Y Stretch=1, Negative=False, WINSOCK=True, Calib=W1, Thick=10, "
                  "Design=Signal\n");
    // Only the two assignments are recorded, in script order; the two reads add no statement.
    ASSERT_EQ(statements_.statements.size(), 2U);
    EXPECT_EQ(statements_.statements[0].code, kMacroCamtekIni);
    EXPECT_EQ(statements_.statements[1].code, kMacroCamtekParameters);

    // The error number keeps its last value, so it is cleared before each failing call. Mirror=3
    // was accepted above, while Mirror=5 is refused as a bad argument.
    SetLastErrorNumber(kErrNone);
    Run("CAM.CAMTEKParameters = \"Mirror=5\"\n");
    EXPECT_EQ(LastErrorNumber(), kErrScriptArguments);
    // No layer holds data: nothing to write.
    SetLastErrorNumber(kErrNone);
    EXPECT_EQ(Run("Debug.Print CAM.CAMTEKWriteReference(\"1\")\n"), "False\n");
    EXPECT_EQ(LastErrorNumber(), kErrNoLayersSelected);
}

} // namespace
} // namespace kv
