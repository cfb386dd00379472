/*
 * Builds small boards, writes the job report to a scratch file and compares the text, status line
 * and error number. The fixture installs its own shell, statement recorder and display units, all
 * global state that its destructor puts back. Elements are added through a region opened
 * beforehand, and GenerateReportFile then reads the board and appends its result to the file named
 * by ReportFileName. The last test checks the number format text and the size order directly,
 * without a report.
 */
#include "board/dcodes/thermal_shapes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/reports/job_report.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "recorded_statements.hpp"
#include "scratch_fixture.hpp"

namespace kv {

namespace {

class JobShell : public ShellServices {
public:
    // The report prints this path in its "Job:" line, so the expected text can hold it as a
    // constant.
    std::string JobPathName() override { return "/jobs/demo.bin"; }
};

// A drill-like tool table and two layers: layer 1 "top.gbr" with D10 flashes
// and draws, a thermal D12 flash and an unmapped D13 flash; layer 2
// "drill.drl" with D10 draws and two holes of the tool D-code D20 (T3).
class JobReportTest : public ScratchTest {
protected:
    // Members are built before this body runs, so the addresses handed out here already point at
    // live objects. The units are set before a test calls Mil, which converts with the current
    // display unit.
    JobReportTest() {
        SetShellServices(&shell);
        SetFileServices(&macros);
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
        BindDisplayUnits(&units_);
        SetDisplayUnits(units_);
        ReportFileName() = root + "/report.txt";
    }
    // This body runs before the members are destroyed, so the global pointers are cleared while
    // shell, macros and units_ still exist.
    ~JobReportTest() override {
        SetShellServices(nullptr);
        SetFileServices(nullptr);
        BindDisplayUnits(nullptr);
        SetDisplayUnits(kUnitsInch);
        ReportFileName().clear();
    }

    // Depends on the display unit being mil, as the constructor sets it; with another unit the
    // same argument would give another size.
    static std::int32_t Mil(double mils) { return RoundToInt(mils * UnitsPerDisplayUnit()); }

    void BuildFixtureBoard() {
        DCODE_TABLE& dcodes = *scope.board().dcodes;
        dcodes.SetDCodeShape(10, MakeShape(kShapeRound, Mil(10), 0));
        DC_SHAPE thermal;
        THERMAL_PARAMS params = ThermalParamsDefault(Mil(60), Mil(40));
        params.cutCount = 4;
        params.angle = 45;
        MakeThermalShape(thermal, params);
        dcodes.SetDCodeShape(12, thermal);
        DIX_DESC* tool = dcodes.GetOrAddDCode(20);
        // The last argument is the tool number: the same 3 gets the 35 mil diameter and the plated
        // type below.
        tool->shape = MakeShape(kShapeTool, 0, 3);
        SetShapeToolType7(tool->shape);
        SetNCToolDiameter(BoardTools(), BoardDCodes(), 3, Mil(35));
        BoardTools().type[3] = kToolPlated;
        // D13 gets a record but no shape, which makes it the unmapped D-code that the golden test
        // expects the status line to mention.
        const std::uint32_t d13 = dcodes.GetOrAddDCodeIndex(13);

        for (const int layer : {1, 2}) {
            SetLayerName(WritableLayerDesc(layer), layer == 1 ? "top.gbr" : "drill.drl");
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
        // Looks up without adding, so a number has to be defined above before a region can use it.
        const auto at = [&dcodes](int number) { return dcodes.GetDCodeIndex(number); };
        // The Add calls put their elements into the region opened last. A change of bank, layer,
        // element kind or D-code therefore needs a new OpenRegion first.
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, at(10));
        AddFlashElement({0, 0});
        AddFlashElement({Mil(100), 0});
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, at(10));
        AddStraightElement({{0, 0}, {Mil(100), Mil(50)}});
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, at(12));
        AddFlashElement({Mil(50), Mil(50)});
        // This is the one element in the selected bank; the others go to the unselected bank.
        OpenRegion({kSelectedBank, 1, 1}, kFlash, d13);
        AddFlashElement({Mil(20), Mil(20)});
        OpenRegion({kUnselectedBank, 2, 1}, kStraight, at(10));
        AddStraightElement({{0, 0}, {Mil(200), 0}});
        OpenRegion({kUnselectedBank, 2, 1}, kFlash, at(20));
        AddFlashElement({0, 0});
        AddFlashElement({Mil(200), 0});
    }

    // The header holds the time, so it can't be part of the golden file. It is rebuilt from the
    // fixture's clock and put in front of the expected text.
    std::string Header() const {
        return "\r\n\r\n   ---- " + ApplicationName() + " Report ----   " +
               LocalTimeText(platform.clock.wallSeconds) + "\r\n\r\n";
    }

    JobShell shell;
    RecordedMacroStatements macros;
    JobScope scope;

private:
    // BindDisplayUnits gets the address of this field, so it has to live until the destructor
    // unbinds it.
    std::int8_t units_ = kUnitsMil;
};

TEST_F(JobReportTest, AGoldenReportOfASmallBoard) {
    BuildFixtureBoard();
    GenerateReportFile();
    const std::string golden = Read(std::string(KV_TEST_DATA_DIR) + "/report/job_report.txt");
    EXPECT_EQ(Read(ReportFileName()), Header() + golden);
    // Only the first 22 characters, the length of the expected phrase, are compared; the rest of
    // the status text is left open.
    EXPECT_EQ(platform.StatusText().substr(0, 22), "Unmapped D Codes found");
    EXPECT_EQ(platform.boxes.beeps,
              std::vector<kv::platform::BoxIcon>{kv::platform::BoxIcon::Exclamation});
    // One call to GenerateReportFile records exactly one macro statement.
    ASSERT_EQ(macros.statements.size(), 1u);
    EXPECT_EQ(macros.statements[0].code, kMacroGenerateReportFile);
}

// The sole flash uses a tool D-code, so the report has no table ordered by size and its last count
// is the tool total of 1.
TEST_F(JobReportTest, OnlyToolDCodesGiveNoSizeTableAndEndWithTheTools) {
    DIX_DESC* tool = scope.board().dcodes->GetOrAddDCode(20);
    tool->shape = MakeShape(kShapeTool, 0, 3);
    SetShapeToolType7(tool->shape);
    SetLayerFlagBits(1, true, kLayerVisible);
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, scope.board().dcodes->GetDCodeIndex(20));
    AddFlashElement({0, 0});
    GenerateReportFile();
    const std::string text = Read(ReportFileName());
    EXPECT_EQ(text.find("Ordered by size"), std::string::npos);
    const std::string ending = "Total                     1     \r\n" + std::string(32, '-') +
                               "\r\n" + std::string(65, '-') + "\r\n";
    // The subtraction below is unsigned and would wrap for a text shorter than the ending, so the
    // test stops here in that case.
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    EXPECT_EQ(platform.StatusText().substr(0, 4), "Done");
}

// Even with nothing to list, the report is written in full up to the formats: header, job path,
// units and the four number formats come before "No data".
TEST_F(JobReportTest, AJobWithoutShownLayersSaysNoData) {
    GenerateReportFile();
    EXPECT_EQ(Read(ReportFileName()),
              Header() +
                  "Job: /jobs/demo.bin\r\nUnits = mil\r\n"
                  "Gerber Import format: 2.3, Leading zeros suppressed, Absolute, English\r\n"
                  "Gerber Export format: 2.5, Leading zeros suppressed, Absolute, English\r\n"
                  "Drill Import format: 2.4, Trailing zeros suppressed, Absolute, English\r\n"
                  "Drill Export format: 2.4, Trailing zeros suppressed, Absolute, English\r\n"
                  "No data\r\n" +
                  std::string(65, '-') + "\r\n");
    EXPECT_EQ(platform.StatusText(), "Done. Report added to \"" + ReportFileName() + "\"");
}

TEST_F(JobReportTest, ReportFileErrors) {
    ReportFileName().clear();
    GenerateReportFile();
    EXPECT_EQ(LastErrorNumber(), kErrReportNameBlank);
    // Resetting the number makes sure that the next check sees the error of the second call and
    // not a leftover.
    SetLastErrorNumber(kErrNone);
    ReportFileName() = root + "/no/such/folder/report.txt";
    GenerateReportFile();
    EXPECT_EQ(LastErrorNumber(), kErrReportFileWrite);
    // Both failed calls are still recorded as statements, one for each.
    EXPECT_EQ(macros.statements.size(), 2u);
}

TEST_F(JobReportTest, NumberFormatsAndSizeOrder) {
    // The second and third values are the digits before and after the point. The first picks the
    // wording: 3 and 4 differ in all three low bits, and zero suppression, coordinate mode and
    // units all change between the two texts.
    EXPECT_EQ(NumberFormatText({3, 2, 4}), "2.4, Leading zeros suppressed, Absolute, English");
    EXPECT_EQ(NumberFormatText({4, 3, 3}), "3.3, Trailing zeros suppressed, Incremental, Metric");
    DCODE_TABLE& dcodes = *scope.board().dcodes;
    dcodes.SetDCodeShape(15, MakeShape(kShapeRect, Mil(20), Mil(10)));
    dcodes.SetDCodeShape(11, MakeShape(kShapeSquare, Mil(20), 0));
    dcodes.SetDCodeShape(12, MakeShape(kShapeRound, Mil(5), 0));
    // SortedDCodeList picks records by this mark, so a record without it would be missing from the
    // list.
    for (const int number : {11, 12, 15}) {
        dcodes.FindDCode(number)->marks |= kListedBySizeMark;
    }
    std::vector<std::uint32_t> order;
    for (const DIX_DESC* record : SortedDCodeList(kListedBySizeMark)) {
        order.push_back(record->number);
    }
    // By number the order would be 11, 12, 15. D12 comes first as it measures 5 mil, and D15, 20
    // by 10 mil, follows the 20 mil square D11.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{12, 11, 15}));
}

} // namespace

} // namespace kv
