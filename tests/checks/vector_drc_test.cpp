/*
 * Runs the vector design rule check on a small imported board and checks the violations, message
 * boxes, hand-off files and histogram that result. The fixture imports one copper and one drill
 * layer, fills the settings with rules and limits, and installs a browser that records calls
 * instead of opening windows. Some tests use the regular engine; others put a function in its
 * place to see what it is given or to make it fail. Limits are set in database units and reach the
 * engine divided by the resolution factor, while the stored violations are in database units
 * again.
 */
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/drc/drc_parameters.hpp"
#include "checks/drc/vector_drc.hpp"
#include "checks/drc/vector_engines.hpp"
#include "checks/drc/vector_handoff.hpp"
#include "checks/run/dfm_windows.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/open/open_file.hpp"
#include "job/file/job_table_install.hpp"
#include "job/settings/cam_settings.hpp"
#include "sample_boards.hpp"
#include "scratch_fixture.hpp"
#include "temp_area_leftovers.hpp"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

// Stands in for the real windows: it counts browser openings and keeps the paths sent to the
// viewer, so tests can also prove that nothing was opened.
class RecordingBrowser : public DfmWindows {
public:
    void OpenDrcBrowser() override { ++opened; }
    void OpenInViewer(const std::string& path) override { viewed.push_back(path); }
    int opened = 0;
    std::vector<std::string> viewed;
};

// Rounds to the nearest database unit instead of cutting off the fraction, so limits and expected
// positions are converted alike.
std::int32_t DrcMm(double mm) {
    return static_cast<std::int32_t>(std::lround(mm * UnitsToDatabaseFactor(kUnitsMm)));
}

// Top copper: a 0.2 mm trace ending 0.15 mm short of a 1.5 mm pad at
// (10, 5), and a 0.6 mm pad at (20, 5); a drill layer with 0.5 mm holes in
// both pads, which leaves the small pad a 0.05 mm ring.
class VectorDrcTest : public ScratchTest {
protected:
    void SetUp() override {
        // The program installs the job file's element readers at start-up.
        InstallJobTableRecords();
        // The format has four decimals, so X30000 is 3 mm and X90000 is 9 mm. The round 0.2 mm
        // trace therefore ends at 9.1 mm, and the 1.5 mm pad at 10 mm begins at 9.25 mm, which
        // leaves the 0.15 mm gap.
        const std::string copperFile =
            Write("top.gbr", "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.5*%\n%ADD11C,0.2*%\n"
                             "%ADD12C,0.6*%\nD11*\nX30000Y50000D02*\nX90000Y50000D01*\n"
                             "D10*\nX100000Y50000D03*\nD12*\nX200000Y50000D03*\nM02*\n");
        // The holes have a radius of 0.25 mm. The large pad keeps a 0.5 mm ring, the small one
        // only 0.3 - 0.25 = 0.05 mm.
        const std::string drillFile =
            Write("top.drl", "M48\nMETRIC,TZ\nT1C0.500\n%\nT1\nX10.0Y5.0\nX20.0Y5.0\nM30\n");
        // The layer number is fetched before each import and kept, because the layer's type and
        // state are set through it afterwards.
        copper = PrepareSampleImport();
        ASSERT_TRUE(
            ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = copperFile}, false));
        drill = PrepareSampleImport();
        ASSERT_TRUE(
            ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout, {.path = drillFile}, false));
        SetMessageLevel(1);
        Layer(copper, 5, 1);
        Layer(drill, 2, 0);
        SetDfmWindows(&browser);

        CAM_SETTINGS& s = CamSettings();
        s.Set(settings::kDrcRules,
              static_cast<std::uint32_t>(kDrcTraceToTraceGap | kDrcTraceToPadGap | kDrcPadToPadGap |
                                         kDrcAnnularRing));
        // The common limit of 0.1 mm is above the 0.05 mm ring of the small pad and below the 0.5
        // mm ring of the large one, so just one ring fails.
        for (const DrcWord word : {kDrcWordTraceToTrace, kDrcWordOutline, kDrcWordDrillOther,
                                   kDrcWordDrillPlane, kDrcWordDrillOuter, kDrcWordDrillThermal}) {
            SetWord(word, DrcMm(0.1));
        }
        // Raised above the 0.15 mm gap, which the common 0.1 mm limit would let pass.
        SetWord(kDrcWordTraceToPad, DrcMm(0.2));
        SetWord(kDrcWordPadToPad, DrcMm(0.2));
        // Zero sets no cap that shows here: the first test finds both violations with it, whereas
        // a limit of one stops after the first.
        SetWord(kDrcWordMaxErrors, 0);
        ReportFileName().clear();
    }
    void TearDown() override {
        // The browser is a member of the fixture, so the global pointer to it must be cleared
        // before it is destroyed.
        SetDfmWindows(nullptr);
        // Tests replace the engine with lambdas that refer to their own local variables. Those are
        // gone by now, so the replacement must not stay for the next test.
        ResetVectorEngines();
    }

    // Assigns the state instead of adding to it, so any other flag left by the import is dropped.
    // A test can later take a layer out of the check by leaving off the picked flag.
    static void Layer(int layer, std::uint8_t type, std::uint8_t boardLayer) {
        LYDESC& desc = WritableLayerDesc(layer);
        desc.cfg.type = type;
        desc.cfg.bnum = boardLayer;
        desc.cfg.state = kLayerVisible | kLayerPicked;
    }
    // Addresses a limit by its index, counting 4-byte steps from the trace-to-trace field; index
    // 2, for example, lies 8 bytes after it. This holds only while the settings keep these limits
    // as adjacent 32-bit values in the order of DrcWord.
    static void SetWord(DrcWord word, std::int32_t value) {
        CamSettings().Set(SETTINGS_FIELD<std::int32_t>{settings::kDrcTraceToTrace.offset +
                                                       word * sizeof(std::int32_t)},
                          value);
    }
    Job& job() { return scope.job(); }

    JobScope scope;
    RecordingBrowser browser;
    int copper = 0;
    int drill = 0;
};

TEST_F(VectorDrcTest, TheBrowserShowsTheGapAndTheRingInDatabaseUnits) {
    // Remembered before the run, to prove afterwards that the run has not changed the program's
    // resolution.
    const int resolution = ResolutionFactor();
    ASSERT_TRUE(RunVectorDRC(job(), DrcRunMode::kVector));
    // The engine's own reading of the files leaves the program as it was.
    EXPECT_EQ(ResolutionFactor(), resolution);
    EXPECT_EQ(VectorEngineDrcParameters(CamSettings())[kDrcWordTraceToPad],
              std::lround(DrcMm(0.2) / double(resolution)));
    const std::vector<CDRCViolation>& found = job().violations.records;
    // Has to stop the test on a wrong count, since both records are indexed below.
    ASSERT_EQ(found.size(), 2u);
    // One engine unit either way.
    const double slack = ResolutionFactor();
    // Code 3 is the gap between trace and pad, code 5 further down the ring that is too narrow.
    EXPECT_EQ(found[0].code, 3);
    EXPECT_EQ(found[0].boardLayer, 1);
    EXPECT_NEAR(found[0].distance, DrcMm(0.15), slack);
    // The two ends are compared as minimum and maximum, because either the trace end at 9.1 mm or
    // the pad edge at 9.25 mm may be stored first.
    EXPECT_NEAR(std::min(found[0].x1, found[0].x2), DrcMm(9.1), slack);
    EXPECT_NEAR(std::max(found[0].x1, found[0].x2), DrcMm(9.25), slack);
    EXPECT_NEAR(found[0].y1, DrcMm(5), slack);
    EXPECT_EQ(found[1].code, 5);
    EXPECT_EQ(found[1].boardLayer, 1);
    EXPECT_NEAR(found[1].distance, DrcMm(0.05), slack);
    // The first point of the ring violation must lie on the edge of the hole, 0.25 mm from its
    // centre, in whatever direction. The tolerance is doubled because x and y can both be off.
    EXPECT_NEAR(std::hypot(found[1].x1 - DrcMm(20), found[1].y1 - DrcMm(5)), DrcMm(0.25),
                2 * slack);
    EXPECT_EQ(job().violations.source, kDrcSourceVectorEngine);
    EXPECT_EQ(browser.opened, 1);
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"2 errors"});
    // The hand-off files must be gone from the temporary area once the run is over.
    EXPECT_TRUE(TempAreaLeftovers("drc").empty());
}

TEST_F(VectorDrcTest, LimitsAndRulesDecideWhatIsFound) {
    struct Case {
        const char* what;
        std::uint32_t rules;
        std::int32_t traceToPad;
        std::int32_t maxErrors;
        std::vector<std::int32_t> codes;
    };
    // The first case sets the limit one unit below the converted 0.15 mm gap, so nothing is found.
    // In the last, both rules would fail, but the error limit keeps only the gap.
    const Case cases[] = {
        {"gap at the limit is no violation", kDrcTraceToPadGap, DrcMm(0.15) - 1, 0, {}},
        {"only the gap rule", kDrcTraceToPadGap, DrcMm(0.2), 0, {3}},
        {"only the ring rule", kDrcAnnularRing, DrcMm(0.2), 0, {5}},
        {"an error limit of one", kDrcTraceToPadGap | kDrcAnnularRing, DrcMm(0.2), 1, {3}},
    };
    for (const Case& c : cases) {
        CamSettings().Set(settings::kDrcRules, c.rules);
        SetWord(kDrcWordTraceToPad, c.traceToPad);
        SetWord(kDrcWordMaxErrors, c.maxErrors);
        ASSERT_TRUE(RunVectorDRC(job(), DrcRunMode::kVector)) << c.what;
        std::vector<std::int32_t> codes;
        // The codes must match exactly, so each run also has to replace the records of the one
        // before: the last case expects only 3 although the previous run left a 5.
        for (const CDRCViolation& v : job().violations.records) {
            codes.push_back(v.code);
        }
        EXPECT_EQ(codes, c.codes) << c.what;
    }
}

TEST_F(VectorDrcTest, ARuleTheEngineLacksIsNeverASuccess) {
    CamSettings().Set(settings::kDrcRules,
                      static_cast<std::uint32_t>(kDrcTraceToPadGap | kDrcSoldermaskGap));
    // The gap rule alone would find a violation here. Since the soldermask rule cannot be
    // measured, the run must fail as a whole and keep no partial result.
    EXPECT_FALSE(RunVectorDRC(job(), DrcRunMode::kVector));
    EXPECT_TRUE(job().violations.records.empty());
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"DRC: Not measured: soldermask"});
}

TEST_F(VectorDrcTest, AFailedRunLeavesNothingInTheEnginesUnit) {
    std::string seenFolder;
    // This engine delivers a record and then reports failure through the ini file. The record must
    // be thrown away, and the message must reach the user.
    VectorEngines().drc = [&seenFolder](const DRC_PARAMETERS&, const std::string&,
                                        const std::string& folder, DRC_VIOLATION_ARRAY& out) {
        seenFolder = folder;
        out.records.push_back({1, 2, 3, 4, 5, 0, 0, 0, 0, 1, false, 1});
        WriteTextFile(HandOffPath(folder, kDrcHandOffBase, "ini"),
                      "[DRC]\nDCode=0 \nMessage=Engine failed\n");
    };
    EXPECT_FALSE(RunVectorDRC(job(), DrcRunMode::kVector));
    EXPECT_TRUE(job().violations.records.empty());
    EXPECT_EQ(browser.opened, 0);
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"DRC: Engine failed"});
    // Checked first, because an empty path would not exist either and the next check would pass
    // without the engine having been called.
    EXPECT_FALSE(seenFolder.empty());
    EXPECT_FALSE(fs::exists(seenFolder));
    EXPECT_NE(fs::current_path().string() + "/", fs::path(seenFolder) / "");
}

TEST_F(VectorDrcTest, TheEngineIsGivenTheFilesAndTheScaledRules) {
    std::string parameters;
    bool filesThere = false;
    DRC_PARAMETERS given;
    // Everything is captured while the engine is being called, as the folder is not expected to
    // outlast the run.
    VectorEngines().drc = [&](const DRC_PARAMETERS& p, const std::string&,
                              const std::string& folder, DRC_VIOLATION_ARRAY&) {
        given = p;
        filesThere = fs::exists(HandOffPath(folder, kDrcHandOffBase, "env")) &&
                     fs::exists(HandOffPath(folder, kDrcHandOffBase, "bn"));
        // The ini file carries the parameters in and the result out, so it has to be read before
        // the result overwrites it.
        ReadSmallTextFile(HandOffPath(folder, kDrcHandOffBase, "ini"), parameters, 4096);
        WriteTextFile(HandOffPath(folder, kDrcHandOffBase, "ini"),
                      FormatHandOffResult(kDrcSection, "Success", false));
    };
    CamSettings().Set(settings::kDrcRules,
                      static_cast<std::uint32_t>(kDrcTraceToPadGap | kDrcTextReport));
    // The text report is asked for, but SetUp has emptied the report name, so the flag must be
    // missing from what the engine receives.
    ASSERT_TRUE(RunVectorDRC(job(), DrcRunMode::kVector));
    EXPECT_TRUE(filesThere);
    const std::optional<HANDOFF_PARAMETERS> in = ParseHandOffParameters(parameters);
    ASSERT_TRUE(in) << parameters;
    EXPECT_EQ(in->section, "DRC");
    EXPECT_EQ(in->counts.flashes, 4u); // two pads, two holes
    // The single straight is the trace.
    EXPECT_EQ(in->counts.straights, 1u);
    EXPECT_EQ(given[kDrcWordTraceToPad], std::lround(DrcMm(0.2) / double(ResolutionFactor())));
    // No report name: no text report; a DRC, not a histogram.
    EXPECT_FALSE(given.Has(kDrcTextReport));
    EXPECT_FALSE(given.Has(kDrcHistogramRun));
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"No errors"});
    EXPECT_EQ(browser.opened, 0);
}

TEST_F(VectorDrcTest, WithoutALayerToCheckNothingIsWritten) {
    // Without the picked flag the copper is visible but not selected, and the drill layer becomes
    // a via layer, so nothing is left to check.
    WritableLayerDesc(copper).cfg.state = kLayerVisible;
    WritableLayerDesc(drill).cfg.type = 3; // a via layer only helps
    std::size_t calls = 0;
    // Counting the calls shows that the run gives up before it reaches the engine, not merely that
    // it returns false.
    VectorEngines().drc = [&calls](const DRC_PARAMETERS&, const std::string&, const std::string&,
                                   DRC_VIOLATION_ARRAY&) { ++calls; };
    EXPECT_FALSE(RunVectorDRC(job(), DrcRunMode::kVector));
    EXPECT_EQ(calls, 0u);
    EXPECT_EQ(LastErrorNumber(), 180);
    EXPECT_TRUE(TempAreaLeftovers("drc").empty());
}

TEST_F(VectorDrcTest, TheHistogramWritesItsFileAndOnlySaysDone) {
    // The histogram takes the report's folder and base name with another extension: gaps.txt leads
    // to gaps.dst.
    const std::string report = root + "/gaps.txt";
    ReportFileName() = report;
    SetWord(kDrcWordTraceToTrace, DrcMm(0.5));
    ASSERT_TRUE(RunVectorDRC(job(), DrcRunMode::kHistogram));
    std::string histogram;
    ASSERT_TRUE(ReadSmallTextFile(root + "/gaps.dst", histogram, 1 << 16));
    EXPECT_NE(histogram.find("Gap"), std::string::npos);
    EXPECT_TRUE(platform.BoxTexts().empty());
    EXPECT_EQ(StatusText(), "Done");
    // The viewer stays closed as long as the display flag is not set. The second run sets it, and
    // the same file must then be opened once.
    EXPECT_TRUE(browser.viewed.empty());

    CamSettings().Set(settings::kDrcRules, static_cast<std::uint32_t>(kDrcDisplayHistogram));
    ASSERT_TRUE(RunVectorDRC(job(), DrcRunMode::kHistogram));
    EXPECT_EQ(browser.viewed, std::vector<std::string>{root + "/gaps.dst"});
}

} // namespace

} // namespace kv
