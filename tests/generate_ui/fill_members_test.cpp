// The fill and vent setup members run from BASIC through the automation
// object, with the statements they record.
#include "basic_run.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "generate/fill/polygon_fill.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/fill_members.hpp"
#include "generate/ui/fill_settings.hpp"
#include "generate/ui/vent_members.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "platform/recording/recording_platform.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/script_server_own_members.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Keeps the statements recorded, code and arguments.
class StatementLog : public FileServices {
public:
    void RecordMacroStatementCode(MacroStatementCode code,
                                  std::span<const MacroArgument> arguments) override {
        // The span does not own its arguments, so they are copied to be read after the call has
        // returned.
        statements.push_back({code, MacroArguments(arguments.begin(), arguments.end())});
    }
    std::vector<std::pair<MacroStatementCode, MacroArguments>> statements;
};

// A 10 mm 'F' square on layer 1, picked; fills go to layer 2; mm units.
class FillMembersTest : public ::testing::Test {
protected:
    FillMembersTest() : table_(ScriptServerMembers(), {}) {
        SetMessageLevel(0);
        SetDisplayUnits(kUnitsMm);
        // From here on the statements that the members record reach the log.
        SetFileServices(&log);
        BindScriptServerOwnMembers(table_);
        BindFillMembers(table_);
        BindVentMembers(table_);
        BoardDCodes().SetDCodeShape(20, MakeShape(kShapePolygon, 1, 0));
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(20));
        const std::int32_t h = Mm(5);
        // The first corner is repeated at the end, so joining each corner to the one before gives
        // four traces and a closed outline.
        const std::vector<lPOINT> corners{{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
        for (std::size_t i = 1; i < corners.size(); ++i) {
            EXPECT_TRUE(AddStraightElement({corners[i - 1], corners[i]}));
        }
        SET_OF_SMALL_INTS picked;
        picked.Set(1, true);
        SetPickedLayers(picked);
        polyfill::InstallPolygonFill();
    }
    ~FillMembersTest() override {
        CamSettings() = saved_;
        FillRunValues() = savedRun_;
        ToolsDestinationLayer() = savedDestination_;
        // The log is a member and is destroyed right after this body, so the services must stop
        // pointing at it first.
        SetFileServices(nullptr);
        SetDisplayUnits(kUnitsInch);
        SetLastErrorNumber(kErrNone);
    }

    // Rounds to the nearest database unit. The tests compare stored lengths with it exactly, so
    // the members have to round in the same way.
    static std::int32_t Mm(double mm) { return RoundToInt(mm * UnitsToDatabaseFactor(kUnitsMm)); }

    // Runs the statements; the error they ended with (0 none).
    int Run(const std::string& body) {
        // The last error outlives a run. Without this reset, a call that succeeds could be read as
        // failing with the error of the call before it.
        SetLastErrorNumber(kErrNone);
        SetLastErrorText({});
        RunCamBody(table_, body + "\n");
        return LastErrorNumber();
    }

    // Walks the layer's sublayers, their regions and the records of each. It does not look at the
    // region's kind, so it counts elements of any kind, and 0 means that the layer holds none.
    static int Straights(int layer) {
        int count = 0;
        for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    ++count;
                }
            }
        }
        return count;
    }

    platform::RecordingPlatform platform;
    JobScope job;
    StatementLog log;
    DispatchTable table_;

private:
    // These initialisers run before the constructor's body, so they hold the values from before
    // the fixture or a test changed anything.
    CAM_SETTINGS saved_ = CamSettings();
    FILL_RUN_VALUES savedRun_ = FillRunValues();
    std::uint32_t savedDestination_ = ToolsDestinationLayer();
};

} // namespace

TEST_F(FillMembersTest, FillPolygonsTakesTheFirstKindItsTextBegins) {
    struct CASE {
        const char* kind;
        const char* ran;
    };
    // The text is matched by its beginning and without regard to case: "cross" gives Crosshatched,
    // "h" Hatched and "SOLID" Solid. The recorded statement carries the full name, not the text
    // that was passed.
    for (const CASE c :
         {CASE{"cross", "Crosshatched"}, CASE{"h", "Hatched"}, CASE{"SOLID", "Solid"}}) {
        // Emptied for each kind, so that the count below is of this run's statements alone.
        log.statements.clear();
        ASSERT_EQ(Run(std::string("CAM.FillPolygons \"") + c.kind + "\", \"2\", 1, 310, 0.5"), 0)
            << LastErrorText();
        ASSERT_EQ(log.statements.size(), 1u) << c.kind;
        EXPECT_EQ(log.statements[0].first, kMacroFillPolygons);
        EXPECT_EQ(std::get<std::string>(log.statements[0].second[0]), c.ran);
        EXPECT_EQ(ToolsDestinationLayer(), 2u);
        EXPECT_GT(Straights(2), 0) << c.kind;
    }
    // The runs set D310 to the size passed with it, 0.5 in display units of mm.
    EXPECT_EQ(BoardDCodes().FindDCode(310)->shape.x, Mm(0.5));
}

// Each refusal names the argument, records nothing and changes no setting.
TEST_F(FillMembersTest, RefusedArgumentsChangeNothing) {
    struct CASE {
        const char* call;
        int error;
        const char* text;
    };
    const CASE cases[] = {
        {"CAM.FillPolygons \"x\", \"2\", 1, 310, 0.5", 136, "Method=x"},
        {"CAM.FillPolygons \"Solid\", \"2\", 1, 3, 0.5", 18, "3"},
        {"CAM.FillPolygons \"Solid\", \"2\", 1, 310, -1", 136, "DCodeSize=-1"},
        {"CAM.FillSetupPolygon 1, 1, 1, 0.1, 3, 1", 136, "PolygonNesting=3"},
        {"CAM.FillSetupPolygon 1, 1, 1, -0.1, 2, 1", 136, "Tolerance=-0.1"},
        {"CAM.FillSetupGeneral 10, 0.1, 0.2, 1, 1, 9", 136, "RoundToDecimal=9"},
        {"CAM.FillSetupGeneral 10, 0.1, -0.2, 1, 1, 2", 136, "ShortestFill=-0.2"},
        {"CAM.FillSetupCircuit 1, 1000000", 136, "Clearance=1000000"},
        {"CAM.FillSetupOutline 1, 0.1, 1000000", 136, "ElementClearance=1000000"},
        {"CAM.FillSetupHatch 0, 45", 136, "Spacing=0"},
    };
    // Both copies are taken once, before the first case, so a setting changed by one case would
    // also fail the cases after it.
    const CAM_SETTINGS before = CamSettings();
    const FILL_RUN_VALUES run = FillRunValues();
    for (const CASE& c : cases) {
        EXPECT_EQ(Run(c.call), c.error) << c.call;
        // Only a part of the error text is compared, mostly the argument's name with the refused
        // value.
        EXPECT_NE(LastErrorText().find(c.text), std::string::npos) << LastErrorText();
        EXPECT_TRUE(
            std::equal(before.Image().begin(), before.Image().end(), CamSettings().Image().begin()))
            << c.call;
        // The run values are compared field by field: the nesting, hatch spacing and decimals that
        // the polygon, hatch and general setups write.
        EXPECT_EQ(FillRunValues().nestingMode, run.nestingMode);
        EXPECT_EQ(FillRunValues().hatchSpacing, run.hatchSpacing);
        EXPECT_EQ(FillRunValues().roundDecimals, run.roundDecimals);
        // The log is not emptied between the cases, so it must still be empty after the last one.
        EXPECT_TRUE(log.statements.empty()) << c.call;
        EXPECT_EQ(Straights(2), 0);
    }
}

TEST_F(FillMembersTest, SetupsLandInTheSettingsAndRecordTheirStatements) {
    // The eight calls run as one script, and their order matters where two write the same setting.
    // The angle of -100 from FillSetupHatch is gone at the end, because VentSetupHatch puts 30 in
    // its place.
    ASSERT_EQ(Run("CAM.FillSetupCircuit 0, 0.1\n"
                  "CAM.FillSetupPolygon 1, 0, 3, 0.05, 1, 1\n"
                  "CAM.FillSetupGeneral 100, 0.2, 0.3, 1, 0, 2\n"
                  "CAM.FillSetupOverlap 1, 0.04\n"
                  "CAM.FillSetupHatch 0.4, -100\n"
                  "CAM.VentSetupStarburst 15\n"
                  "CAM.VentSetupHatch 30, 120\n"
                  "CAM.VentSetup 0.1, 0.6, 0.7, 1, 0, 1, 0.8, 0"),
              0)
        << LastErrorText();
    const CAM_SETTINGS& s = CamSettings();
    const std::uint16_t fill = s.Get(settings::kFillOptions);
    EXPECT_NE(fill & polyfill::kFillOverElements, 0u);
    EXPECT_NE(fill & polyfill::kFillUseFrame, 0u);
    // This flag is expected clear, as its argument is 0, while the other flags tested here are
    // switched on by a 1.
    EXPECT_EQ(fill & polyfill::kFillSelectPolygons, 0u);
    EXPECT_NE(fill & polyfill::kFillIgnoreDuplicates, 0u);
    EXPECT_NE(fill & polyfill::kFillTwoDCodes, 0u);
    EXPECT_NE(fill & polyfill::kFillVariableOverlap, 0u);
    EXPECT_EQ(s.Get(settings::kFillElementClearance), Mm(0.1));
    EXPECT_EQ(s.Get(settings::kFillGapMode), 1);
    // The gap tolerance, nesting, decimals and hatch spacing live in the run values and not in
    // CamSettings, which is why the fixture saves and restores both.
    EXPECT_EQ(FillRunValues().gapTolerance, Mm(0.05));
    EXPECT_EQ(FillRunValues().nestingMode, 1);
    EXPECT_EQ(s.Get(settings::kFillOutlineMode), 0);
    EXPECT_EQ(FillRunValues().roundDecimals, 2);
    EXPECT_EQ(s.Get(settings::kFillOverlap), Mm(0.04));
    EXPECT_EQ(FillRunValues().hatchSpacing, Mm(0.4));
    // Angles are kept in degrees as given, while lengths are converted from mm to database units.
    EXPECT_EQ(s.Get(settings::kVentStarburstAngle), 15.0);
    // The vent's hatch angles share the fill's, kept in (-90, 90].
    EXPECT_EQ(s.Get(settings::kFillAngle), 30.0);
    // 120 lies above 90 and is turned by half a circle, 120 - 180 = -60, which is the same hatch
    // direction. The 30 above is already in range and stays.
    EXPECT_EQ(s.Get(settings::kFillCrosshatchAngle), -60.0);
    EXPECT_EQ(s.Get(settings::kFillPolygonClearance), Mm(0.1));
    EXPECT_EQ(s.Get(settings::kVentGap), Mm(0.6));
    // VentSetup writes to fill settings too: this 0.7 is its own argument, not the 0.3 given
    // earlier to FillSetupGeneral.
    EXPECT_EQ(s.Get(settings::kFillShortestTrace), Mm(0.7));
    EXPECT_EQ(s.Get(settings::kVentLayerPairOffset), Mm(0.8));
    // The mask picks the bits 0x40, 0x08, 0x04 and 0x02. Of these, 0x40 and 0x04 must be set and
    // the other two clear; bits outside the mask are not looked at.
    EXPECT_EQ(s.Get(settings::kVentFlags) & 0x4E, 0x44);
    std::vector<MacroStatementCode> codes;
    for (const auto& statement : log.statements) {
        codes.push_back(statement.first);
    }
    // Each call records one statement, in the order of the script. A missing, doubled or misplaced
    // one fails the comparison.
    EXPECT_EQ(codes, (std::vector<MacroStatementCode>{
                         kMacroFillSetupCircuit, kMacroFillSetupPolygon, kMacroFillSetupGeneral,
                         kMacroFillSetupOverlap, kMacroFillSetupHatch, kMacroVentSetupStarburst,
                         kMacroVentSetupHatch, kMacroVentSetup}));
}

} // namespace kv
