// The stencil members of the automation object run from BASIC scripts.
#include "../board/command_board.hpp"
#include "basic_run.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "generate/stencil/stencil_definition.hpp"
#include "generate/ui/stencil_members.hpp"
#include "generate/ui/stencil_model_commands.hpp"
#include "generate/ui/stencil_run.hpp"
#include "generate/ui/stencil_settings.hpp"
#include "job/settings/cam_settings.hpp"
#include "recorded_statements.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/script_server_own_members.hpp"
#include "stencil_fixture.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

// A selected pair of 1 x 0.6 mm pads 2 mm apart; display units mm.
class StencilMembersTest : public CommandBoardTest {
protected:
    StencilMembersTest() : units_(kUnitsMm, ResolutionFactor()), table_(ScriptServerMembers(), {}) {
        BindScriptServerOwnMembers(table_);
        BindStencilMembers(table_);
        SetFileServices(&statements);
        dcodes().SetDCodeShape(20, MakeShape(kShapeRect, mm(1), mm(0.6)));
        SelectedPair();
    }
    ~StencilMembersTest() override {
        SetFileServices(nullptr);
        CamSettings() = saved_;
        StencilModelState() = {};
        SetLastErrorNumber(kErrNone);
    }

    static std::int32_t mm(double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm)); }

    void SelectedPair() const {
        const std::uint32_t pad = Board().dcodes->GetDCodeIndex(20);
        Pad({kSelectedBank, 1, 1}, {0, 0}, pad);
        Pad({kSelectedBank, 1, 1}, {mm(2), 0}, pad);
    }

    // What the body printed, after clearing the last error.
    std::string Run(const std::string& body) {
        SetLastErrorNumber(kErrNone);
        SetLastErrorText({});
        return RunCamBody(table_, body + "\n");
    }

    // The snapshot with each polygon's vertices sorted: an undo may give the
    // pads back in the other order, which turns the same openings half a turn.
    std::vector<std::string> Openings() {
        std::vector<std::string> lines = Snapshot();
        for (std::string& line : lines) {
            const std::size_t open = line.find('[');
            const std::size_t close = line.find(']');
            if (open == std::string::npos || close == std::string::npos) {
                continue;
            }
            std::vector<std::pair<long, long>> points;
            std::istringstream in(line.substr(open + 1, close - open - 1));
            long x = 0;
            long y = 0;
            char comma = 0;
            while (in >> x >> comma >> y) {
                points.emplace_back(x, y);
                in >> comma;
            }
            std::sort(points.begin(), points.end());
            std::string sorted;
            for (const auto& [px, py] : points) {
                sorted += std::to_string(px) + "," + std::to_string(py) + " ";
            }
            line = line.substr(0, open) + sorted + line.substr(close + 1);
        }
        return lines;
    }

    // The text argument of the last recorded statement.
    std::string LastStatement() const {
        return statements.statements.empty()
                   ? std::string()
                   : std::get<std::string>(statements.statements.back().arguments.at(0));
    }

    RecordedMacroStatements statements;

private:
    DisplayUnitsScope units_;
    CAM_SETTINGS saved_ = CamSettings();
    DispatchTable table_;
};

} // namespace

// A member gives the same openings as the sheet's run of the same options
// and returns their definition; the model is never kept.
TEST_F(StencilMembersTest, HomebaseMatchesTheRunAndReturnsItsDefinition) {
    STENCIL_MODEL direct(kStencilHomebase);
    direct.dimensions = {"0.2mm", "0.6mm", "", "", ""};
    direct.options = StencilOptionsFromSettings();
    direct.options.reduceExpand = {"-10%", "-10%", "-10%", "-10%"};
    ASSERT_EQ(RunStencilModel(direct, BoardStencilTables()), 1);
    const std::vector<std::string> byRun = Openings();
    ASSERT_TRUE(UndoLastStep());

    const std::string printed =
        Run(R"(Debug.Print CAM.StencilHomebase("0.2mm", "0.6mm", True, "", "-10%", ""))");
    EXPECT_EQ(LastErrorNumber(), kErrNone) << LastErrorText();
    EXPECT_EQ(printed, WriteStencilDefinition(direct) + "\n");
    EXPECT_EQ(Openings(), byRun);
    EXPECT_EQ(StencilModelState().current, nullptr);
}

// A V homebase records the inverted homebase's statement naming the V, and
// its replay builds the V again.
TEST_F(StencilMembersTest, AReplayedVHomebaseEqualsTheDirectRun) {
    CamSettings().SetText(settings::StencilReduceExpandSlot(0), "0");
    std::unique_ptr<STENCIL_MODEL> v = StencilModelFromSettings(kStencilHomebaseV, 0);
    v->dimensions = {"", "", "0.1mm", "0.3mm", "0.15mm"};
    ASSERT_EQ(RunStencilModel(*v, BoardStencilTables()), 1);
    const std::vector<std::string> byRun = Openings();
    const std::string statement = LastStatement();
    ASSERT_EQ(statements.statements.back().code, kMacroStencilInvertedHomebase);
    ASSERT_TRUE(UndoLastStep());

    Run("CAM.StencilInvertedHomebase " + statement);
    EXPECT_EQ(LastErrorNumber(), kErrNone) << LastErrorText();
    EXPECT_EQ(Openings(), byRun);
    EXPECT_EQ(LastStatement(), statement);
}

// The arguments as the recorded statement replays them; the run itself
// has no selection to work on.
TEST_F(StencilMembersTest, ArgumentsAreReadAsTyped) {
    ClearBankNoUndo(kSelectedBank);
    const struct {
        const char* call;
        const char* recorded;
    } cases[] = {
        {R"(CAM.StencilHomebase "0.2mm", "0.6mm", False, "split, round", "-10%", "")",
         R"("0.2mm", "0.6mm", False, "Split, Rounded", "-10%", "0")"},
        {R"(CAM.StencilInvertedHomebase "0.1mm", "0.3mm", "0.15mm", True, "roundeds", "5mil", "0.1mm")",
         R"("0.1mm", "0.3mm", "0.15mm", True, "RoundedSimple", "5 mil", "0.1 mm")"},
        {R"(CAM.StencilComponent "1mil, 2mil, 3mil, 4mil, 5mil", "")",
         R"("1 mil, 2 mil, 3 mil, 4 mil", "0")"},
        {R"(CAM.StencilDCodeNumber 20, " -5 % ", "")", R"(20, "-5%", "0")"},
        {R"(CAM.StencilWindows "", 2, 3, "0.2mm", "asc", "0", "")",
         R"("", 2, 3, "0.2 mm", "Ascending", "0", "0")"},
        {R"(CAM.StencilWindows "", 1, 1000, "8mil", "no", "0", "")",
         R"("", 1, 1000, "0.2032 mm", "No", "0", "0")"},
    };
    for (const auto& c : cases) {
        statements.statements.clear();
        Run(c.call);
        EXPECT_EQ(LastStatement(), c.recorded) << c.call;
    }
}

// Each refusal is error 136 naming what failed; nothing runs or is recorded
// and the method returns an empty text.
TEST_F(StencilMembersTest, RefusedArgumentsRunNothing) {
    const std::vector<std::string> before = Snapshot();
    const struct {
        const char* call;
        const char* text;
    } cases[] = {
        {R"(CAM.StencilHomebase("abc", "0.6mm", True, "", "0", ""))",
         "abc\nCheck syntax. Example: -10.0mil or 5%"},
        {R"(CAM.StencilHomebase("0.2mm", "0.6mm", True, "RoundedSimple", "0", ""))",
         "RoundedSimple"},
        {R"(CAM.StencilHomebase("0.2mm", "0.6mm", True, "V", "0", ""))", "V"},
        {R"(CAM.StencilInvertedHomebase("0.1mm", "0.3mm", "0.15mm", True, "x", "0", ""))", "x"},
        {R"(CAM.StencilComponent("1mil, 2mil", ""))", "1mil, 2mil: must contain 1 or 4 items"},
        {R"(CAM.StencilComponent("", ""))", ": must contain 1 or 4 items"},
        {R"(CAM.StencilComponent("1mil, 2 MM, 3mil, 4mil", ""))",
         "2 MM\nCheck syntax. Example: -10.0mil or 5%"},
        {R"(CAM.StencilComponent("0", "-1mm"))", "-1mm"},
        {R"(CAM.StencilWindows("", 0, 2, "0.2mm", "No", "0", ""))", "numX or numY"},
        {R"(CAM.StencilWindows("", 2, 1001, "0.2mm", "No", "0", ""))", "numX or numY"},
        {R"(CAM.StencilWindows("", 2, 2, "0", "No", "0", ""))", "0"},
        {R"(CAM.StencilWindows("", 2, 2, "0.2mm", "sideways", "0", ""))", "sideways"},
    };
    for (const auto& c : cases) {
        statements.statements.clear();
        EXPECT_EQ(Run(std::string("Debug.Print ") + c.call), "\n") << c.call;
        EXPECT_EQ(LastErrorNumber(), kErrScriptArguments) << c.call;
        EXPECT_NE(LastErrorText().find(c.text), std::string::npos)
            << c.call << ": " << LastErrorText();
        EXPECT_TRUE(statements.statements.empty()) << c.call;
        EXPECT_EQ(Snapshot(), before) << c.call;
    }
}

// A definition applied by a script goes on every repeat of its pads and
// never becomes the current model; a text that does not read runs nothing.
TEST_F(StencilMembersTest, FromModelAppliesADefinition) {
    STENCIL_MODEL model(kStencilHomebase);
    model.dimensions = {"0.2mm", "0.6mm", "", "", ""};
    model.options.reduceExpand = {"0", "0", "0", "0"};
    ASSERT_EQ(RunStencilModel(model, BoardStencilTables()), 1);
    SelectedPair();
    const std::string definition = WriteStencilDefinition(model);
    std::string quoted;
    for (const char ch : definition) {
        quoted += ch == '"'    ? std::string("\"\"")
                  : ch == '\n' ? std::string("\" & vbLf & \"")
                               : std::string(1, ch);
    }
    EXPECT_EQ(Run("Debug.Print CAM.StencilFromModel(\"" + quoted + "\")"), "1\n")
        << LastErrorText();
    EXPECT_EQ(PolygonBoxes(1).size(), 4U);
    EXPECT_EQ(StencilModelState().current, nullptr);

    const std::vector<std::string> before = Snapshot();
    EXPECT_EQ(Run(R"(Debug.Print CAM.StencilFromModel("nonsense"))"), "-1\n");
    EXPECT_EQ(Snapshot(), before);
}

} // namespace kv
