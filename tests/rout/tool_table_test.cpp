/*
 * Checks the operations on the NC tool table: renumbering, merging, text export and import, single
 * tool shapes, the numbered callback and the drill report. A test defines tools and gives them a
 * use, by a pad whose D-code has the tool's shape or by a routing path, because the renumbering
 * works on used tools. It then runs an operation and compares the used tools, the paths' tool
 * numbers, the messages and the recorded macro statements. Reports go to files in a folder made
 * for the test. Service pointers and the report file name are global and are reset when the
 * fixture ends.
 */
#include "../board/command_board.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/text/tokens.hpp"
#include "recorded_statements.hpp"
#include "rout/tools/tool_numbering.hpp"
#include "rout/tools/tool_operations.hpp"
#include "rout/tools/tool_table_text.hpp"
#include "rout/tools/tools_setup_callback.hpp"
#include "routing_path_maker.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "units_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    std::string lines = text.str();
    // Dropping carriage returns lets the tests compare with plain "\n" whatever line ends the
    // report uses. A file that cannot be opened gives an empty text.
    std::erase(lines, '\r');
    return lines;
}

// Sends the transcode report to a path chosen by the test. The path is read at the time of the
// call, so it may be set after construction.
class ReportAtPath : public BoardSettingsServices {
public:
    int TranscodeReportMode() override { return kTranscodeReportAtUserPath; }
    std::string TranscodeReportPath() override { return path; }
    std::string path;
};

// A millimetre job whose tools are used by pads (each tool its own N D-code)
// or by routing paths, with recorded statements and report files in a
// scratch folder.
class ToolTableTest : public CommandBoardTest {
protected:
    ToolTableTest() : units_(kUnitsMm, 1000) {
        // The test's name is part of the folder name, so two different tests running at the same
        // time do not share report files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("kv-tools-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        // Path() builds on folder_, so this has to follow the assignment above.
        reportSettings.path = Path("transcode.txt");
        SetBoardSettingsServices(&reportSettings);
        SetFileServices(&macros);
        SetLayerFlags(1, kLayerVisible, 0);
    }
    ~ToolTableTest() override {
        SetFileServices(nullptr);
        SetBoardSettingsServices(nullptr);
        // The name is global state, so one left behind would carry over into the next test.
        ReportFileName().clear();
        std::filesystem::remove_all(folder_);
    }

    std::string Path(const char* name) const { return (folder_ / name).string(); }

    // Millimetres in whole database units, rounded in the same way for the values put in and the
    // values expected.
    static std::int32_t Mm(double mm) { return RoundToInt(mm * UnitsToDatabaseFactor(kUnitsMm)); }

    void Define(std::uint32_t tool, double mm, std::uint8_t type = kToolPlated) {
        DefineNCTool(tools(), dcodes(), NC_TOOL_DEF{tool, Mm(mm), type, {}});
    }
    // A pad on a D-code of the tool's shape.
    void PadOfTool(std::uint32_t tool, double mm, std::uint8_t type = kToolPlated) {
        // The tool comes first because the N shape is made from its table entry. Tool 7 gets
        // D-code 107 and a pad at (7000, 0), so tools share neither a D-code nor a place.
        Define(tool, mm, type);
        DC_SHAPE shape;
        MakeNShapeFromTool(GetNCTool(tools(), tool), shape);
        const auto number = static_cast<std::int32_t>(100 + tool);
        dcodes().SetDCodeShape(number, shape);
        // Done after the D-code has its shape and before the pad is placed, so that the pad refers
        // to a D-code already tied to the tool.
        RelinkAllToolShapes(tools(), dcodes());
        Pad({kUnselectedBank, 1, 1}, {static_cast<std::int32_t>(tool) * 1000, 0},
            dcodes().GetDCodeIndex(number));
    }
    void PathOfTool(std::uint32_t tool, double mm, std::uint8_t type = kToolPlated) {
        Define(tool, mm, type);
        REGION* region = OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, tool);
        // A separate y for each tool keeps the paths apart; tool 3 lies at y = 3000. The tool
        // number is given both to the region and to the path record.
        const auto y = static_cast<std::int32_t>(tool) * 1000;
        AddRecordToRegion(region, NewPathRecord({{0, y}, {5000, y}}, tool));
    }
    // Per used tool: "T<n> <diameter in mm> <type>".
    std::vector<std::string> UsedTools() {
        std::vector<std::string> used;
        // 1 to 255 is the full range of valid tool numbers.
        for (std::uint32_t t = 1; t <= 255; ++t) {
            if (!IsNCToolUnused(tools(), dcodes(), t)) {
                // Dividing by one millimetre in database units turns the diameter back into
                // millimetres, and %g drops trailing zeros, so 2.0 reads "2".
                used.push_back(FormatString("T%u %g %s", t, tools().diameter[t] / double(Mm(1)),
                                            std::string(ToolTypeName(tools().type[t]))));
            }
        }
        return used;
    }
    // The tool of each stored path, in chain order.
    static std::vector<std::uint32_t> PathTools() {
        std::vector<std::uint32_t> used;
        for (const STORED_PATH& stored : StoredPaths()) {
            used.push_back(stored.path->tool);
        }
        return used;
    }

    ReportAtPath reportSettings;
    RecordedMacroStatements macros;

private:
    DisplayUnitsScope units_;
    std::filesystem::path folder_;
};

// The form's order of a line: tool, type, diameter, feed, rout feed, spindle,
// retract, depth, hits, from a line of GetToolTableText.
std::string FormLine(const std::string& line) {
    const std::vector<std::string> f = SplitQuotedTokens(line, ',');
    // The closing "0" line of the table, and a blank one, have too few fields and come back empty,
    // which makes FormText drop them.
    if (f.size() < 11) {
        return {};
    }
    // Fields 3 and 4 count the tool's pads and paths and are left out, since they are results and
    // not settings. "4, Rout, 2, 0, 1, 1.5, 20000, 2.5, 0.25, 500, 3.5" becomes
    // "4,Rout,2,1.5,3.5,20000,2.5,0.25,500".
    return JoinStringList(",", {f[0], f[1], f[2], f[5], f[10], f[6], f[7], f[8], f[9]});
}

std::string FormText(const std::string& table) {
    const std::vector<std::string> lines = SplitAtText(table, "\r\n");
    // The first line holds the units and is passed on as it is.
    std::vector<std::string> form{lines.front()};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = FormLine(lines[i]);
        if (!line.empty()) {
            form.push_back(line);
        }
    }
    return JoinStringList("\r\n", form);
}

TEST_F(ToolTableTest, TranscodeAllToolsNumbersUsedToolsInOrder) {
    struct CASE {
        int order;
        int count;
        const char* message;
        std::vector<std::string> used;
    };
    // The count is of tools whose number changes. Ascending moves both, 2 to 1 and 5 to 2.
    // Descending moves 5 to 1, but the 0.5 mm tool already has number 2, so the count is one.
    const CASE cases[] = {
        {kToolsAscending, 2, "2 tools transcoded", {"T1 0.5 Plated", "T2 1 Plated"}},
        {kToolsDescending, 1, "One tool transcoded", {"T1 1 Plated", "T2 0.5 Plated"}},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.order);
        // The cases share a fixture, so the board and the table are emptied before the pads are
        // placed anew.
        ClearAllBanks();
        InitNCToolTable(tools());
        PadOfTool(5, 1.0);
        PadOfTool(2, 0.5);
        macros.statements.clear();
        EXPECT_EQ(TranscodeAllTools(tools(), dcodes(), c.order, false), c.count);
        EXPECT_EQ(UsedTools(), c.used);
        EXPECT_EQ(platform.BoxTexts().back(), c.message);
        EXPECT_EQ(macros.statements, (std::vector<RecordedMacroStatements::Statement>{
                                         {kMacroToolNumbersTranscode, {c.order}}}));
    }
}

TEST_F(ToolTableTest, TranscodeAllToolsByTypeSortsTypesFirstAndMovesPaths) {
    PathOfTool(3, 0.5, kToolNonPlated);
    PadOfTool(7, 2.0, kToolPlated);
    PadOfTool(9, 1.0, kToolPlated);
    // Plated tools are numbered by diameter before the non-plated one, although that has the
    // smallest diameter. Tool 9 becomes 1 and 7 becomes 2, while tool 3 gets its own number again,
    // which makes two changes. With true as the last argument the message goes to the status line
    // and not to a box.
    EXPECT_EQ(TranscodeAllTools(tools(), dcodes(), kToolsAscendingByType, true), 2);
    EXPECT_EQ(UsedTools(),
              (std::vector<std::string>{"T1 1 Plated", "T2 2 Plated", "T3 0.5 Non-plated"}));
    EXPECT_EQ(PathTools(), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(platform.StatusText(), "2 tools transcoded");
}

TEST_F(ToolTableTest, TranscodeSelectedToolsKeepsNumbersInRangeAndRefusesClashes) {
    struct CASE {
        const char* name;
        std::int32_t start;
        std::set<std::uint32_t> selected;
        SelectedTranscode status;
        std::vector<std::string> used;
    };
    const std::vector<std::string> before{"T1 0.1 Plated", "T7 0.7 Plated", "T9 0.9 Plated",
                                          "T12 1.2 Plated"};
    // The target range has as many numbers as there are selected tools. Start 8 with two tools
    // gives 8 to 9: tool 9 is inside it and stays, and tool 7 takes the free 8. Start 254 with
    // three tools would end at 256, and start 11 with two would end at 12, which belongs to an
    // unselected tool.
    const CASE cases[] = {
        {"in range keeps",
         8,
         {7, 9},
         SelectedTranscode::kDone,
         {"T1 0.1 Plated", "T8 0.7 Plated", "T9 0.9 Plated", "T12 1.2 Plated"}},
        {"past 255", 254, {1, 7, 9}, SelectedTranscode::kPastLastTool, before},
        // T12 is used and not selected: two diameters would share it.
        {"target used", 11, {7, 9}, SelectedTranscode::kTargetInUse, before},
        {"start 0", 0, {7}, SelectedTranscode::kPastLastTool, before},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllBanks();
        InitNCToolTable(tools());
        for (const std::uint32_t t : {1U, 7U, 9U, 12U}) {
            PadOfTool(t, t / 10.0);
        }
        EXPECT_EQ(TranscodeSelectedTools(tools(), dcodes(), c.start, c.selected).status, c.status);
        // A refused call must leave the tools as they were, so the check also covers the cases
        // that fail.
        EXPECT_EQ(UsedTools(), c.used);
    }
}

TEST_F(ToolTableTest, ToolTableTextComesBackUnchangedAndCountsChangedTools) {
    PadOfTool(3, 0.8);
    PathOfTool(4, 2.0, kToolRout);
    NC_TOOL_PARAMS params;
    params.p = {20000, 1.5, 2.5, 3.5, 0.25};
    params.q = 500;
    params.units = kToolUnitsMetric;
    tools().params[4] = params;

    const std::string text = GetToolTableText(tools(), dcodes());
    const std::vector<std::string> lines = SplitAtText(text, "\r\n");
    // One line for the units, one for each of the 255 tools and a closing "0", so lines[n]
    // describes tool n.
    ASSERT_EQ(lines.size(), 257U);
    EXPECT_EQ(lines[0], "mm");
    // After the diameter come one pad and no path; for tool 4 it is the other way round.
    EXPECT_EQ(lines[3], "3, Plated, 0.8, 1, 0, 0, 0, 0, 0, 1, 0");
    EXPECT_EQ(lines[4], "4, Rout, 2, 0, 1, 1.5, 20000, 2.5, 0.25, 500, 3.5");
    EXPECT_EQ(lines[256], "0");

    macros.statements.clear();
    // Feeding the form's own text back must count as no change, so neither a message nor a macro
    // statement may result.
    const TOOL_TEXT_RESULT same = SetToolTableFromText(tools(), dcodes(), FormText(text));
    EXPECT_TRUE(same.ok);
    EXPECT_EQ(same.message, "");
    EXPECT_EQ(GetToolTableText(tools(), dcodes()), text);
    EXPECT_TRUE(macros.statements.empty());

    std::string changed = FormText(text);
    // The replaced part is 14 characters long with its line break, and starting at the line break
    // ties the match to the tool number at the start of a line.
    changed.replace(changed.find("\r\n3,Plated,0.8"), 14, "\r\n3,Via,0.9");
    changed.replace(changed.find("\r\n4,Rout,2,1.5"), 14, "\r\n4,Rout,2,1.7");
    const TOOL_TEXT_RESULT two = SetToolTableFromText(tools(), dcodes(), changed);
    EXPECT_TRUE(two.ok);
    EXPECT_EQ(two.message, "2 tools changed");
    EXPECT_EQ(platform.StatusText(), "2 tools changed");
    EXPECT_EQ(tools().diameter[3], Mm(0.9));
    EXPECT_EQ(tools().type[3], kToolVia);
    EXPECT_EQ(tools().params[4].p[1], 1.7);
    // Only the shape of tool 3 was edited, so its parameters still have no units.
    EXPECT_EQ(tools().params[3].units, kToolUnitsUnknown);
    ASSERT_EQ(macros.statements.size(), 2U);
    // Statements come in tool order, the shape of tool 3 first.
    EXPECT_EQ(macros.statements[0].code, kMacroToolShape);
    EXPECT_EQ(macros.statements[0].arguments.front(), MacroArgument(std::int32_t{3}));

    // Inch diameters in a metric job: 0.1 in is 2.54 mm, parameters English.
    EXPECT_TRUE(
        SetToolTableFromText(tools(), dcodes(), "in\r\n5, Plated, 0.1, 1, 0, 0, 0, 0, 1").ok);
    // Tool 5 was not in use before; a line in the text is enough to define it.
    EXPECT_EQ(tools().diameter[5], Mm(2.54));
    EXPECT_EQ(tools().params[5].units, kToolUnitsEnglish);
}

TEST_F(ToolTableTest, ABadToolTableTextIsRefusedWholeNamingTheLine) {
    PadOfTool(3, 0.8);
    const std::string good = "2, Plated, 1.1, 0, 0, 0, 0, 0, 1";
    struct CASE {
        std::string text;
        const char* message;
    };
    const CASE cases[] = {
        {"inch\r\n" + good, "Wrong units: inch"},
        {"", ""},
        {"mm\r\n" + good + "\r\n0, Plated, 1, 0, 0, 0, 0, 0, 1",
         "Line 3: 0 is not a valid tool number"},
        {"mm\r\n" + good + "\r\n256, Plated, 1, 0, 0, 0, 0, 0, 1",
         "Line 3: 256 is not a valid tool number"},
        {"mm\r\n" + good + "\r\n3.5, Plated, 1, 0, 0, 0, 0, 0, 1",
         "Line 3: 3.5 is not a valid tool number"},
        {"mm\r\n" + good + "\r\n3, Plated, -1, 0, 0, 0, 0, 0, 1",
         "Line 3: -1 is not a valid diameter"},
        {"mm\r\n" + good + "\r\n3, Plated, 0, 0, 0, 0, 0, 0, 1",
         "Line 3: 0 is not a valid diameter"},
        {"mm\r\n" + good + "\r\n3, Plated, nan, 0, 0, 0, 0, 0, 1",
         "Line 3: \"nan\" is not a number"},
        {"mm\r\n" + good + "\r\n3, Plated, 1e30, 0, 0, 0, 0, 0, 1",
         "Line 3: 1e30 is not a valid diameter"},
        {"mm\r\n" + good + "\r\n3, Plated, 1", "Line 3: 3 fields where 9 are needed"},
    };
    const std::string before = GetToolTableText(tools(), dcodes());
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        const TOOL_TEXT_RESULT result = SetToolTableFromText(tools(), dcodes(), c.text);
        EXPECT_EQ(result.ok, c.text.empty());
        EXPECT_EQ(result.message, c.message);
        // The table is compared as a whole, so tool 2 from the good line must not have been
        // written either.
        EXPECT_EQ(GetToolTableText(tools(), dcodes()), before);
    }
    EXPECT_TRUE(macros.statements.empty());
}

TEST_F(ToolTableTest, MergingEqualToolsKeepsTheLowestNumber) {
    PathOfTool(2, 0.8);
    PadOfTool(5, 0.8);
    PathOfTool(5, 0.8);
    PadOfTool(6, 0.8, kToolNonPlated);
    // Tools 2 and 5 agree in diameter and type, so 5 is folded into 2. Tool 6 has the same
    // diameter but another type and is kept.
    EXPECT_EQ(MergeTools(tools(), dcodes()), 1);
    EXPECT_EQ(UsedTools(), (std::vector<std::string>{"T2 0.8 Plated", "T6 0.8 Non-plated"}));
    // The path made for tool 5 now names tool 2 as well, so no path refers to the removed number.
    EXPECT_EQ(PathTools(), (std::vector<std::uint32_t>{2, 2}));
    EXPECT_EQ(tools().useCount[2], 2U);
    const std::string report = FileText(reportSettings.path);
    EXPECT_NE(report.find("Merged Tools"), std::string::npos) << report;
    EXPECT_NE(report.find("T5   --> T2"), std::string::npos) << report;
}

TEST_F(ToolTableTest, ToolDescriptionAndShapeCheckTheirTool) {
    PadOfTool(3, 0.8, kToolNonPlated);
    EXPECT_EQ(ToolDescription(tools(), 3), "0.8, Non-plated");
    EXPECT_EQ(ToolDescription(tools(), 0), "?");
    EXPECT_EQ(ToolDescription(tools(), 256), "?");

    EXPECT_TRUE(SetToolShapeFromText(tools(), dcodes(), 4, "1.2mm, Via"));
    EXPECT_EQ(tools().diameter[4], Mm(1.2));
    EXPECT_EQ(tools().type[4], kToolVia);
    // The recorded text drops the unit that was typed: "1.2mm, Via" is kept as "1.2, Via", in the
    // job's millimetres.
    EXPECT_EQ(macros.statements.back(),
              (RecordedMacroStatements::Statement{kMacroToolShape, {std::int32_t{4}, "1.2, Via"}}));
    for (const char* bad : {"", "0mm, Via", "-1, Plated", "abc"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SetToolShapeFromText(tools(), dcodes(), 4, bad));
    }
    EXPECT_FALSE(SetNCToolDiameterAndType(tools(), dcodes(), 0, Mm(1), kToolPlated));
    EXPECT_FALSE(SetNCToolDiameterAndType(tools(), dcodes(), 256, Mm(1), kToolPlated));
    // None of the refused texts may have touched the tool, so it still has the diameter set by the
    // accepted one.
    EXPECT_EQ(tools().diameter[4], Mm(1.2));
}

TEST_F(ToolTableTest, EveryCallbackOperationGivesItsExactReply) {
    PadOfTool(7, 0.7);
    PadOfTool(9, 0.9);
    PadOfTool(12, 1.2);
    ReportFileName() = Path("named.txt");
    const std::string report = Path("drill.txt");
    struct CASE {
        int op;
        std::string argument;
        std::string reply;
    };
    // The rows run in order on one board and build on each other. Operation 6 takes a start number
    // and the tools, split by bars; with 8|7|9 only tool 7 moves, to 8, while 11|7|9 fails because
    // 12 is in use. Operation 8 makes its argument the report name, which the second call of 9
    // returns.
    const CASE cases[] = {
        {1, "", "OK "},
        {1, "inch", "Error: Wrong units: inch"},
        {1, "mm\r\n300, Plated, 1, 0, 0, 0, 0, 0, 1",
         "Error: Line 2: 300 is not a valid tool number"},
        {6, "", "Error: Arguments expected"},
        {6, "0|7", "Error: Arguments expected"},
        {6, "254|7|9|12", "Error: Not enough empty tool codes after 254"},
        {6, "8|7|x", "Error: x is not a valid tool number"},
        {6, "8|7|300", "Error: 300 is not a valid tool number"},
        {6, "11|7|9",
         "Error: Transcoding range T11-T12 is invalid.\nLargest legal tool code is 255"},
        {6, "8|7|9", "OK 1 tools transcoded"},
        {9, "", Path("named.txt")},
        {8, report, "OK "},
        {9, "", report},
        {7, "", "Error: Report file name is blank"},
        {10, "", "OK 0 tools merged"},
        {2, "", "3"},
        {4, "", "2"},
        {11, "", "Error: Unknown op code: 11"},
        {-1, "", "Error: Unknown op code: -1"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.op);
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(ToolsSetupCallback(c.op, c.argument), c.reply);
    }
    // Operation 2 renumbers 8, 9 and 12 in ascending order, which changes three. Operation 4 then
    // reverses the order, and as the 0.9 mm tool stays number 2 it reports two.
    EXPECT_EQ(UsedTools(),
              (std::vector<std::string>{"T1 1.2 Plated", "T2 0.9 Plated", "T3 0.7 Plated"}));
    EXPECT_EQ(ToolsSetupCallback(0, "").substr(0, 25), "mm\r\n1, Plated, 1.2, 1, 0,");
    // Operation 8 has also written the drill report to the given file.
    EXPECT_NE(FileText(report).find("Layer Pads  Size              Name"), std::string::npos);
}

TEST_F(ToolTableTest, ADrillReportWithoutDrillLayersHasOnlyItsFrame) {
    ReportFileName() = Path("report.txt");
    ASSERT_TRUE(WriteDrillReport(false));
    const std::string text = FileText(Path("report.txt"));
    const std::string rule(47, '-');
    // The two rules follow each other directly, so there is no layer row between them; this board
    // has a layer but no drill layer.
    EXPECT_NE(text.find("Layer Pads  Size              Name\n" + rule + "\n" + rule + "\n"),
              std::string::npos)
        << text;
}

// A real drill file: its layer, with every hit counted, in the report.
TEST_F(ToolTableTest, TheDrillReportListsASampleDrillLayer) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleFile("kicad-older/chibi_2024.drl");
    // Zero means that the import gave no layer, and the checks below would then have nothing to
    // look for.
    ASSERT_NE(layer, 0);
    SetLayerFlags(layer, kLayerVisible, 0);
    ReportFileName() = Path("drill.txt");
    ASSERT_TRUE(WriteDrillReport(false));
    const std::string text = FileText(Path("drill.txt"));
    // The layer and its count of 342 hits are padded to the widths of the report's first two
    // columns, which ties the number to its row instead of to any 342 in the text.
    EXPECT_NE(text.find(FormatString("%-5d %-6d ", layer, 342)), std::string::npos) << text;
    EXPECT_NE(text.find("chibi_2024"), std::string::npos) << text;
}

} // namespace

} // namespace kv
