// The DFM script methods run from BASIC through the automation object.
#include "basic_run.hpp"
#include "board/job.hpp"
#include "board/store/board_services.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/rules/drill_rule.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/script/dfm_members.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/open/open_file.hpp"
#include "reporting_fixture.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/script_server_own_members.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kv {

namespace {

// Holds what one script run needs: a job of its own, made the current one, and a dispatch table. A
// test imports into that job, runs BASIC text through Run and compares what it printed.
class DfmMembersTest : public ReportingTest {
protected:
    DfmMembersTest() : table_(ScriptServerMembers(), {}) {
        BindScriptServerOwnMembers(table_);
        BindDfmMembers(table_);
    }

    // What the body printed, run inside Sub Main with CAM made.
    std::string Run(const std::string& body) { return RunCamBody(table_, body); }

    // Counts with getline, so a last line without a line break still counts, and a file that can't
    // be opened gives 0.
    static int Lines(const std::string& path) {
        std::ifstream in(path);
        int lines = 0;
        for (std::string line; std::getline(in, line);) {
            ++lines;
        }
        return lines;
    }

    // Has to stand before scope, which is built from it. Members go in reverse order, so the scope
    // ends while the job still exists.
    Job job;
    CurrentJobScope scope{job};
    DispatchTable table_;
};

TEST_F(DfmMembersTest, SpacingViolationsOfRealCopperGoToTheFileAndTheCount) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_NE(layer, 0);
    WritableLayerDesc(layer).cfg.type = 5;
    const std::string path = ::testing::TempDir() + "dfm-spacing-violations.txt";
    // The script takes lengths in display units, so the 7 mil spacing goes through database units
    // and is divided by the units per display unit. The printed count ends in a line break, at
    // which std::stoi stops.
    const std::string count =
        Run("CAM.DFM_SpacingViolations \"" + std::to_string(layer) + "\", 0, " +
            std::to_string(MilsToDbUnits(7) / UnitsPerDisplayUnit()) + ", 0, 0, 0, 0.5, \"" + path +
            "\"\nDebug.Print CAM.LastItemCount\n");
    EXPECT_GT(std::stoi(count), 0);
    // The file holds one line for each counted violation, so both numbers must agree.
    EXPECT_EQ(Lines(path), std::stoi(count));
}

TEST_F(DfmMembersTest, RefusedArgumentsStartNoRun) {
    // The refusals are read from the last error number and text, not from a message.
    SetMessageLevel(0);
    struct CASE {
        const char* call;
        int error;
        const char* text;
    };
    // An empty text is found at position 0 of whatever string it is looked up in, so the third
    // case tests only the number, the printed count and the list.
    const CASE cases[] = {
        {"CAM.DFM_SpacingViolations \"1\", 0, 1, 0, 0, 0, 1.5, \"\"", 136,
         "1.5 (should be between 0 and 1)"},
        {"CAM.DFM_WidthViolations \"1\", 0, 1, 0, 3, \"\"", 136, "3 (should be between 0 and 2)"},
        // No part of the rule on: no run, the list counted as it is.
        {"CAM.DFM_SpacingViolations \"1\", 0, 0, 0, 0, 0, 0.5, \"\"", 0, ""},
    };
    for (const CASE& c : cases) {
        // Each case starts from one known marker and no error. A call that is not refused then
        // prints 1, the marker already there, while a refused one prints 0 although the marker
        // stays in the list.
        ClearMarkerList(Markers());
        Markers().items.push_back(MakeErrorMarker(1, {10, 10}));
        SetLastErrorNumber(kErrNone);
        SetLastErrorText({});
        const std::string printed = Run(std::string(c.call) + "\nDebug.Print CAM.LastItemCount\n");
        EXPECT_EQ(LastErrorNumber(), c.error) << c.call;
        EXPECT_NE(LastErrorText().find(c.text), std::string::npos) << LastErrorText();
        EXPECT_EQ(printed, c.error == 0 ? "1\n" : "0\n") << c.call;
        EXPECT_EQ(Markers().items.size(), 1u) << c.call;
    }
    ClearMarkerList(Markers());
}

// A frame around the first of two pairs of pads.
class FrameAroundFirstPair : public BoardViewServices {
public:
    lRECT FrameRect() override { return {0, 0, MilsToDbUnits(500), MilsToDbUnits(500)}; }
};

TEST_F(DfmMembersTest, OptionOneLimitsTheCheckToTheFrame) {
    // Two pairs of 50 mil pads, 20 mil apart, one inside the frame.
    const std::string gerber = ::testing::TempDir() + "dfm-two-pairs.gbr";
    // With two whole and five decimal digits in inches, X10000 is 100 mil and X17000 is 170 mil:
    // 70 mil between centres less one 50 mil pad leaves the 20 mil gap. The second pair starts at
    // 1000 mil, outside the 500 mil frame. The stream is a temporary, closed at the end of the
    // statement, so the import reads a complete file.
    std::ofstream(gerber) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.0500*%\nD11*\n"
                             "X10000Y10000D03*\nX17000Y10000D03*\n"
                             "X100000Y100000D03*\nX107000Y100000D03*\nM02*\n";
    const int layer = PrepareSampleImport();
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = gerber}, false));
    WritableLayerDesc(layer).cfg.type = 5;
    FrameAroundFirstPair frame;
    SetBoardViewServices(&frame);
    // 25 mil is more than the 20 mil gap, so each pair breaks the rule once: 2 on the whole board,
    // 1 when the option limits the check to the frame.
    const std::string spacing = std::to_string(MilsToDbUnits(25) / UnitsPerDisplayUnit());
    for (const auto& [options, count] : {std::pair{0, "2\n"}, std::pair{1, "1\n"}}) {
        EXPECT_EQ(Run("CAM.DFM_SpacingViolations \"" + std::to_string(layer) + "\", " +
                      std::to_string(options) + ", " + spacing +
                      ", 0, 0, 0, 0.5, \"\"\nDebug.Print CAM.LastItemCount\n"),
                  count)
            << options;
    }
    // The frame is a local of this test, so the pointer to it must be taken back before it goes
    // out of scope.
    SetBoardViewServices(nullptr);
}

// 0.5 mm holes at (5, 5) twice and (10, 5), a 1.5 mm pad about the latter: a
// 0.5 mm ring.
TEST_F(DfmMembersTest, DrillChecksWhatTheScriptAsks) {
    const std::string drillFile = ::testing::TempDir() + "dfm-script.drl";
    const std::string copperFile = ::testing::TempDir() + "dfm-script.gbr";
    std::ofstream(drillFile) << "M48\nMETRIC,TZ\nT1C0.500\n%\nT1\nX5.0Y5.0\nX5.0Y5.0\n"
                                "X10.0Y5.0\nM30\n";
    // With four decimals in millimetres, X100000Y50000 is (10, 5), the centre of the third hole.
    // The ring is (1.5 - 0.5) / 2 = 0.5 mm.
    std::ofstream(copperFile) << "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.5*%\nD10*\n"
                                 "X100000Y50000D03*\nM02*\n";
    const int drill = PrepareSampleImport();
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout, {.path = drillFile}, false));
    const int copper = PrepareSampleImport();
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = copperFile}, false));
    WritableLayerDesc(drill).cfg.type = 2;
    WritableLayerDesc(copper).cfg.type = 5;
    RegisterDrillRule();
    // Goes from millimetres to mils, to database units, to the display units of the script: 0.1 mm
    // is about 3.94 mil on the way.
    const auto millimetres = [](double mm) {
        return std::to_string(MilsToDbUnits(mm / 0.0254) / UnitsPerDisplayUnit());
    };
    struct CASE {
        int what;
        double ring;
        const char* count;
    };
    // Double hits; the annular ring above and below the pad's 0.5 mm.
    for (const CASE& c : {CASE{16, 0.1, "1\n"}, CASE{1, 0.6, "1\n"}, CASE{1, 0.4, "0\n"}}) {
        // The lower layer number goes first in the range, whichever file got it. Two holes on one
        // spot count as one double hit, and the two holes without a pad add nothing to the ring
        // count: 0.6 mm asked against 0.5 mm gives 1, 0.4 mm gives 0.
        EXPECT_EQ(Run("CAM.DFM_Drill \"" + std::to_string(std::min(drill, copper)) + "-" +
                      std::to_string(std::max(drill, copper)) + "\", 0, " + std::to_string(c.what) +
                      ", " + millimetres(c.ring) + ", " + millimetres(c.ring) +
                      ", 0, 0, 0, 0, \"\"\nDebug.Print CAM.LastItemCount\n"),
                  c.count)
            << c.what << " " << c.ring;
    }
    // Replaces the rule registered above with an empty one, so it does not stay in the registry
    // after this test.
    RegisterDfmRule(DfmRule::kDrill, {});
}

} // namespace

} // namespace kv
