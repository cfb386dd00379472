#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "checks/drc/vector_handoff.hpp"
#include "checks/run/dfm_windows.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "io/import/import_readers.hpp"
#include "io/open/open_file.hpp"
#include "job/file/job_table_install.hpp"
#include "job_path_shell.hpp"
#include "netlist/extract/contour_extraction.hpp"
#include "netlist/extract/vector_netlist.hpp"
#include "netlist/ipc356/netlist_import.hpp"
#include "recorded_statements.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "scratch_fixture.hpp"
#include "temp_area_leftovers.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

class RecordingNavigator : public DfmWindows {
public:
    bool ReplaceNavigatorPoints(std::vector<lPOINT> given) override {
        points = given;
        return !points.empty();
    }
    std::vector<lPOINT> points;
};

// The nets named by a net file's test records.
std::set<std::string> NetsOfFile(const std::string& path) {
    std::ifstream in(path);
    std::set<std::string> nets;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("317") || line.starts_with("327")) {
            nets.insert(line.substr(3, 14));
        }
    }
    return nets;
}

// Each test record's net by its place ("X+001234Y+005678").
std::map<std::string, std::string> NetsByPlace(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, std::string> nets;
    for (std::string line; std::getline(in, line);) {
        const std::size_t x = line.find_first_of('X', 17);
        if ((line.starts_with("317") || line.starts_with("327")) && x != std::string::npos) {
            nets[line.substr(x, 16)] = line.substr(3, 14);
        }
    }
    return nets;
}

// Top copper: a trace into a 1.5 mm pad at (10, 5) and a lone 0.6 mm pad at
// (20, 5); bottom copper: a 1.5 mm pad at (10, 5) with a trace from it; one
// plated hole at (10, 5). Two nets: the via's and the lone pad's.
class VectorNetlistTest : public ScratchTest {
protected:
    void SetUp() override {
        InstallJobTableRecords();
        InstallNetlistImporter();
        SetShellServices(&shell);
        SetFileServices(&recorded);
        SetDfmWindows(&navigator);
        shell.path = root + "/jobs/board.bin";
        fs::create_directories(root + "/jobs");
        Import(ImportKind::kGerber, "top.gbr",
               "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.5*%\n%ADD11C,0.2*%\n%ADD12C,0.6*%\n"
               "D11*\nX0Y50000D02*\nX100000Y50000D01*\nD10*\nX100000Y50000D03*\n"
               "D12*\nX200000Y50000D03*\nM02*\n",
               5, 1);
        Import(ImportKind::kGerber, "bottom.gbr",
               "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.5*%\n%ADD11C,0.2*%\n"
               "D10*\nX100000Y50000D03*\nD11*\nX100000Y50000D02*\nX100000Y150000D01*\nM02*\n",
               6, 2);
        Import(ImportKind::kDrillRout, "board.drl",
               "M48\nMETRIC,TZ\nT1C0.500\n%\nT1\nX10.0Y5.0\nM30\n", 2, 0);
        NC_TOOL_DEF plated = GetNCTool(BoardTools(), 1);
        plated.type = kToolPlated;
        ASSERT_TRUE(DefineNCTool(BoardTools(), BoardDCodes(), plated));
        SetMessageLevel(1);
    }
    void TearDown() override {
        VectorNetlistEngineSlot() = ExtractNetsFromHandOff;
        RegisterFileImporter(FileImporter::kNetlist, {});
        RegisterFileImporter(FileImporter::kNetInfo, {});
        SetDfmWindows(nullptr);
        SetFileServices(nullptr);
        SetShellServices(nullptr);
    }

    void Import(ImportKind kind, const std::string& name, const std::string& text,
                std::uint8_t type, std::uint8_t boardLayer) {
        const int layer = PrepareSampleImport();
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), kind, {.path = Write(name, text)}, false));
        LYDESC& desc = WritableLayerDesc(layer);
        desc.cfg.type = type;
        desc.cfg.bnum = boardLayer;
        desc.cfg.state = kLayerVisible;
    }

    // An engine that answers the message, names the file and writes it.
    void InstallEngine(const std::string& message, const std::string& fileName,
                       const std::string& contents, bool shorts) {
        VectorNetlistEngineSlot() = [=, this](VECTOR_NETLIST_BLOCK& block,
                                              const std::string& folder) {
            given = block;
            block.fileName = root + "/" + fileName;
            WriteTextFile(block.fileName, contents);
            WriteTextFile(HandOffPath(folder, kNetHandOffBase, "ini"),
                          FormatHandOffResult(kNetSection, message, shorts));
        };
    }

    JobScope scope;
    JobPathShell shell;
    RecordedMacroStatements recorded;
    RecordingNavigator navigator;
    VECTOR_NETLIST_BLOCK given;
};

// Our engine finds the two nets through the hand-off, the net file named
// after the job is read back onto new layers, and nothing is left behind.
TEST_F(VectorNetlistTest, TheViaJoinsBothSidesIntoOneNet) {
    const int highest = HighestUsedLayer();
    ASSERT_TRUE(ExtractVectorNetlist(scope.job(), false, ""))
        << ::testing::PrintToString(platform.BoxTexts()) << platform.StatusText();
    const std::string netFile = root + "/jobs/board.ipc";
    EXPECT_EQ(NetsOfFile(netFile).size(), 2u);
    EXPECT_GT(HighestUsedLayer(), highest);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "NETLIST completed");
    ASSERT_EQ(recorded.statements.size(), 1u);
    EXPECT_EQ(recorded.statements[0].code, kMacroExtractNetlist);
    EXPECT_EQ(recorded.statements[0].arguments,
              (MacroArguments{std::string("Vector"), std::string("")}));
    // No names before the run: no short circuits.
    EXPECT_FALSE(fs::exists(root + "/jobs/board.sct"));
    EXPECT_TRUE(navigator.points.empty());
    EXPECT_TRUE(TempAreaLeftovers("net").empty());
}

// In either database the vector net file gives the places the contour
// export gives for the same board, in tenths of a mil or in microns.
TEST_F(VectorNetlistTest, TestPointsLandWhereTheContourExportPutsThem) {
    for (const bool metric : {false, true}) {
        SCOPED_TRACE(metric ? "metric" : "inch");
        SetDisplayUnits(metric ? kUnitsMm : kUnitsInch);
        ASSERT_TRUE(ExtractContourNets(scope.job(), false,
                                       ("Export=True, BaseFilename=" + root + "/contour").c_str()));
        const std::map<std::string, std::string> whole = NetsByPlace(root + "/contour.ipc");
        ASSERT_TRUE(ExtractVectorNetlist(scope.job(), true, "BaseFilename=" + root + "/vector"));
        const std::map<std::string, std::string> vector = NetsByPlace(root + "/vector.ipc");
        // The via's pads and hole share one place; the lone pad has its own.
        ASSERT_EQ(vector.size(), 2u);
        ASSERT_EQ(whole.size(), 2u);
        for (const auto& [place, net] : vector) {
            EXPECT_TRUE(whole.contains(place)) << place;
        }
        EXPECT_EQ(MetricDatabase(), metric);
    }
    SetDisplayUnits(kUnitsInch);
}

// What the engine answers decides the run: a failure and a format 0 file end
// it false, with nothing recorded; shorts are told and their points shown.
TEST_F(VectorNetlistTest, TheEnginesAnswerDecidesTheRun) {
    // A net file our own engine wrote.
    ASSERT_TRUE(ExtractVectorNetlist(scope.job(), false, ""));
    const std::string goodNet = Read(root + "/jobs/board.ipc");
    ASSERT_FALSE(goodNet.empty());
    const struct {
        const char* what;
        const char* message;
        const char* fileName;
        bool shorts;
        bool ok;
        std::string told;
    } cases[] = {
        {"failure", "Engine failed", "n.ipc", false, false, "NETLIST: Engine failed"},
        {"format 0", "Success", "n.f00", false, false,
         "Format 0 netlist info cannot currently be loaded.\nNetlist file '" + root +
             "/n.f00' was created"},
        {"shorts", "success with shorts", "s.ipc", true, true,
         "NETLIST completed with shorts (Shorts found)"},
    };
    WriteTextFile(root + "/s.sct", "Units: mm\n1.5 2.5\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.statements.clear();
        InstallEngine(c.message, c.fileName, goodNet, c.shorts);
        EXPECT_EQ(ExtractVectorNetlist(scope.job(), false, "opts"), c.ok);
        EXPECT_EQ(given.fileName, shell.path);
        EXPECT_EQ(given.options, "opts");
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_NE(platform.BoxTexts().back().find(c.told), std::string::npos)
            << platform.BoxTexts().back();
        EXPECT_EQ(recorded.statements.size(), c.ok ? 1u : 0u);
        EXPECT_TRUE(TempAreaLeftovers("net").empty());
    }
    ASSERT_EQ(navigator.points.size(), 1u);
    EXPECT_NE(navigator.points[0].x, 0);
}

// The allegro stack through the hand-off. The hand-off carries flashes,
// draws and arcs but no polygons, so copper joined only through a pour or
// plane falls apart into several nets: each net of the vector run lies
// within one net of the contour run over the whole board, at the same test
// points.
TEST_F(VectorNetlistTest, AllegroNetsLieWithinTheWholeBoardsNets) {
    KV_SKIP_WITHOUT_SAMPLES();
    JobScope allegro;
    ASSERT_TRUE(ImportAllegroStack());
    SetMessageLevel(1);
    ASSERT_TRUE(ExtractContourNets(allegro.job(), false,
                                   ("Export=True, BaseFilename=" + root + "/contour").c_str()));
    ASSERT_TRUE(ExtractVectorNetlist(allegro.job(), false, "BaseFilename=" + root + "/vector"))
        << ::testing::PrintToString(platform.BoxTexts());
    const std::map<std::string, std::string> whole = NetsByPlace(root + "/contour.ipc");
    const std::map<std::string, std::string> vector = NetsByPlace(root + "/vector.ipc");
    ASSERT_GT(vector.size(), 100u);
    std::map<std::string, std::set<std::string>> within;
    for (const auto& [place, net] : vector) {
        const auto found = whole.find(place);
        ASSERT_NE(found, whole.end()) << place;
        within[net].insert(found->second);
    }
    for (const auto& [net, wholeNets] : within) {
        EXPECT_EQ(wholeNets.size(), 1u) << net;
    }
}

} // namespace

} // namespace kv
