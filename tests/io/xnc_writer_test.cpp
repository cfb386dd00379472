// XNC files of jobs read from small NC files of our own, compared as text and
// read back through the NC reader.
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "boarddump_run.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "import_fixture.hpp"
#include "io/import/install_readers.hpp"
#include "io/nc/xnc_writer.hpp"
#include "io/open/open_file.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kv {
namespace {

using kv::platform::BoxAnswer;

// The creation time is a constant, so the comparisons of whole files hold only if the export sees
// this same moment as the present.
const char* const kHeadLines = "M48\r\n"
                               "; #@! TF.GenerationSoftware,Tessaralon,Kelvarine,0.1.0\r\n"
                               "; #@! TF.CreationDate,2023-11-14T22:13:20Z\r\n";

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        text += std::string(line) + "\r\n";
    }
    return text;
}

// The real NC reader into an inch job of 1 µin units.
class XncExportTest : public ImportTest {
protected:
    // The resolution is saved in the initialiser list, before the body sets it to 100, and put
    // back by the destructor; otherwise later tests would work in this job's units.
    XncExportTest() : savedResolution_(ResolutionFactor()) {
        InstallImportReaders();
        SetResolutionFactor(100);
        SetDisplayUnits(kUnitsInch);
        folder = root + "/out";
        std::filesystem::create_directories(folder);
    }
    ~XncExportTest() override { SetResolutionFactor(savedResolution_); }

    // Reading a second file into the same layer adds to what is there, which
    // ALayerOfSeveralClassesWritesAFileEach relies on. The assertion leaves this helper alone, so
    // a test goes on after a failed import, though it is marked as failed.
    void ReadInto(int layer, const std::string& text) {
        ImportRequest request{.path = Write(FormatString("in%d.drl", layer), text),
                              .targetLayer = layer};
        ASSERT_TRUE(
            ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout, std::move(request), false));
    }

    // What ExportXNC throws, empty when it returned.
    std::string ExportError() {
        // Just the program's own exceptions become text; another kind would leave the helper and
        // fail the test.
        try {
            ExportXNC(CurrentJob(), folder, "board.bin");
        } catch (const QXT_EXC_BASE& e) {
            return e.GetText();
        }
        return {};
    }

    std::string folder;

private:
    int savedResolution_;
};

// Plated, non-plated and an unmapped tool in one visible drill layer; a
// hidden drill layer and a signal layer are left out.
TEST_F(XncExportTest, OneFilePerClassInKeyOrder) {
    // T2 is non-plated and T3 unmapped, and both land in the nonplated file, T1 in the plated one.
    // The slot from X0.5 to X0.7 is written before T2's hit at X0.3, although the input has the
    // hit first; the G05 after the slot returns to drilling. T4 and T5 must appear nowhere, since
    // layer 2 is hidden and layer 3 becomes a signal layer.
    ReadInto(1, "M48\nINCH\nT1C0.0100\nT2C0.0200\nT3C0.0300\n%\n"
                "T1\nX0.1Y0.2\nT2\nX0.3Y0.4\nX0.5Y0.4G85X0.7Y0.4\nT3\nX1.0Y1.0\nM30\n");
    ReadInto(2, "M48\nINCH\nT4C0.0400\n%\nT4\nX2.0Y2.0\nM30\n");
    ReadInto(3, "M48\nINCH\nT5C0.0500\n%\nT5\nX3.0Y3.0\nM30\n");
    BoardTools().type[1] = kToolPlated;
    BoardTools().type[2] = kToolNonPlated;
    BoardTools().type[3] = kToolUndefined;
    SetLayerFlagBits(2, false, kLayerVisible);
    SetLayerType(3, 0);

    const std::vector<std::string> written = ExportXNC(CurrentJob(), folder, "board.bin");

    // The extension of "board.bin" gives way to the class key and "xnc". The list is in the order
    // of the keys, so nonplated precedes plated although T1, the plated tool, was read first.
    EXPECT_EQ(written, (std::vector<std::string>{folder + "/board.nonplated.xnc",
                                                 folder + "/board.plated.xnc"}));
    EXPECT_EQ(Read(folder + "/board.nonplated.xnc"),
              kHeadLines + Lines({"; #@! TF.FileFunction,NonPlated,,,NPTH", "INCH",
                                  "; #@! TA.AperFunction,ComponentDrill", "T2C0.02",
                                  "; #@! TA.AperFunction,ComponentDrill", "T3C0.03", "%", "T2",
                                  "G00X0.5Y0.4", "M15", "G01X0.7Y0.4", "M16", "G05", "X0.3Y0.4",
                                  "T3", "G05", "X1.0Y1.0", "M30"}));
    EXPECT_EQ(Read(folder + "/board.plated.xnc"),
              kHeadLines + Lines({"; #@! TF.FileFunction,Plated,,,PTH", "INCH",
                                  "; #@! TA.AperFunction,ComponentDrill", "T1C0.01", "%", "T1",
                                  "G05", "X0.1Y0.2", "M30"}));
    EXPECT_EQ(TakeBoxes().back(),
              "Exported to folder " + folder + ":\nboard.nonplated.xnc\nboard.plated.xnc");
}

TEST_F(XncExportTest, ClassKeysAndDrillSpans) {
    const int via = ParseLayerType("VIA");
    ASSERT_GE(via, 0);
    struct Case {
        const char* name;
        int layer;
        int type;
        std::uint8_t tool;
        const char* key;
    };
    // A span in the layer's name wins over its number: "L2-L3 vias" gives 2-3 on layer 7. Without
    // one, a via layer spans its neighbours, so layer 5 gives 4-6, while layer 1 has none below
    // and gives 1-2. A plain drill layer has no span, and there tooling and undefined tools count
    // as nonplated.
    const Case cases[] = {
        {"L2-L3 vias", 7, via, kToolVia, "plated.2-3"},
        {"vias", 5, via, kToolPlated, "plated.4-6"},
        {"vias", 1, via, kToolNonPlated, "nonplated.1-2"},
        {"drill", 4, 2, kToolRout, "rout"},
        {"drill", 4, 2, kToolTooling, "nonplated"},
        {"drill", 4, 2, kToolUndefined, "nonplated"},
    };
    for (const Case& c : cases) {
        SetLayerName(WritableLayerDesc(c.layer), c.name);
        SetLayerType(c.layer, static_cast<std::uint8_t>(c.type));
        EXPECT_EQ(XncClassKey(c.tool, c.layer), c.key) << c.name << " " << c.layer;
    }
}

TEST_F(XncExportTest, AViaSpanIsABlindFileFunctionAndAViaToolAViaDrill) {
    ReadInto(7, "M48\nINCH\nT1C0.0100\n%\nT1\nX0.1Y0.2\nM30\n");
    SetLayerName(WritableLayerDesc(7), "L2-L3 vias");
    SetLayerType(7, static_cast<std::uint8_t>(ParseLayerType("VIA")));
    BoardTools().type[1] = kToolVia;
    ExportXNC(CurrentJob(), folder, "board.bin");
    const std::string text = Read(folder + "/board.plated.2-3.xnc");
    EXPECT_NE(text.find("\r\n; #@! TF.FileFunction,Plated,2,3,Blind\r\nINCH\r\n"
                        "; #@! TA.AperFunction,ViaDrill\r\nT1C0.01\r\n"),
              std::string::npos)
        << text;
}

// A metric job at 1 nm: slots as G00/M15/G01/M16, a routed circle as
// clockwise quarter pieces from its clockwise start.
TEST_F(XncExportTest, SlotsAndArcsInAMetricJob) {
    SetMetricDatabase(true);
    SetResolutionFactor(1000);
    ReadInto(1, "M48\nMETRIC\nT1C1.000\n%\nT1\nX1.0Y2.0G85X3.0Y2.0\nX10.0Y10.0G84X4.0\nM30\n");
    BoardTools().type[1] = kToolNonPlated;
    ExportXNC(CurrentJob(), folder, "board");
    const std::string text = Read(folder + "/board.nonplated.xnc");
    EXPECT_NE(text.find(Lines({"G00X1.0Y2.0", "M15", "G01X3.0Y2.0", "M16"})), std::string::npos)
        << text;
    // The circle is 4.0 across and the tool 1.0, so the tool centre runs at a radius of (4.0 -
    // 1.0) / 2 = 1.5 about X10.0Y10.0. It starts at X11.5 and goes by Y8.5, X8.5 and Y11.5 back to
    // X11.5.
    EXPECT_NE(text.find(Lines({"G00X11.5Y10.0", "M15", "G02X10.0Y8.5A1.5", "G02X8.5Y10.0A1.5",
                               "G02X10.0Y11.5A1.5", "G02X11.5Y10.0A1.5", "M16"})),
              std::string::npos)
        << text;
}

// XNC has no repeat codes: every copy of a block is written where it lies.
TEST_F(XncExportTest, StepAndRepeatCopiesAreWrittenWhereTheyLie) {
    ReadInto(1, "M48\nINCH\nT1C0.0100\n%\nT1\nX0.1Y0.1\nM30\n");
    BoardTools().type[1] = kToolPlated;
    // Takes the D-code the reader gave to T1, so that the flash added below belongs to the same
    // tool and is exported as its hit.
    const std::uint32_t dcode = BankLayerEntry(kUnselectedBank, 1).first->chain->dcode;
    // Three copies across and two up, 1000000 and 2000000 units apart, which at 1 µin are 1 and 2
    // inches: the flash at 0,0 must appear at X 0, 1 and 2 for Y 0 and 2. The block has to be on
    // the stack while the region is opened and the flash added, and is taken off before the
    // export.
    Board().blockStack.push_back({SR_PTR{3, 2, 1000000, 2000000, {1, 0}}, nullptr});
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, dcode);
    AddFlashElement({0, 0});
    Board().blockStack.clear();

    ExportXNC(CurrentJob(), folder, "board");
    const std::string path = folder + "/board.plated.xnc";
    const std::string text = Read(path);
    for (const char* hit :
         {"X0.1Y0.1", "X0.0Y0.0", "X1.0Y0.0", "X2.0Y0.0", "X0.0Y2.0", "X1.0Y2.0", "X2.0Y2.0"}) {
        // The line ends on both sides make the hit match as a whole line, not as part of a longer
        // one.
        EXPECT_NE(text.find(std::string("\r\n") + hit + "\r\n"), std::string::npos) << hit;
    }
}

TEST_F(XncExportTest, ErrorsWriteNothing) {
    EXPECT_EQ(ExportError(), "No NC data found in visible layers");
    ReadInto(1, "M48\nINCH\nT1C0.0100\n%\nT1\nX0.1Y0.1\nM30\n");
    SetLayerFlagBits(1, false, kLayerVisible);
    EXPECT_EQ(ExportError(), "No NC data found in visible layers");
    SetLayerFlagBits(1, true, kLayerVisible);
    // One flash on an ordinary D-code beside the drilled hit is enough to refuse the layer. The
    // folder must still be empty after all three attempts, so the refusal comes before any file is
    // created.
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetOrAddDCodeIndex(10));
    AddFlashElement({5000, 5000});
    EXPECT_EQ(ExportError(), "Non NC item found in layer 1");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A compensated path whose tool does not fit inside it has no tool-centre
// line to write: the export ends naming the tool and where the path starts.
TEST_F(XncExportTest, AFailedCompensationEndsTheExport) {
    // The path is a square with sides of 0.02 inch and the tool is 0.1 inch wide, five times as
    // much, so no line offset to the inside by half the tool is left.
    ReadInto(1, "M48\nINCH\nT1C0.1000\n%\nT1\nG00X0.5Y0.5\nG41\nM15\nG01X0.52Y0.5\n"
                "G01X0.52Y0.52\nG01X0.5Y0.52\nG01X0.5Y0.5\nM16\nG40\nM30\n");
    const std::string error = ExportError();
    EXPECT_NE(error.find("T01 starting at X0.5 Y0.5"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// No to the overwrite question ends the export; the file written before it
// stays and the refused one keeps its bytes.
TEST_F(XncExportTest, NoToOverwritingEndsAsAbortedByUser) {
    ReadInto(1, "M48\nINCH\nT1C0.0100\nT2C0.0200\n%\nT1\nX0.1Y0.1\nT2\nX0.2Y0.2\nM30\n");
    BoardTools().type[1] = kToolPlated;
    BoardTools().type[2] = kToolNonPlated;
    Write("out/board.plated.xnc", "old");
    TakeBoxes();
    // The nonplated file comes first and does not exist yet, so the single question, and this No,
    // concern the plated one. TakeBoxes before it discards messages left from reading, so that the
    // list compared below holds the question alone.
    Answer({BoxAnswer::No});
    EXPECT_EQ(ExportError(), "Aborted by user");
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"Do you want to overwrite file '" + folder +
                                                     "/board.plated.xnc'?"}));
    EXPECT_NE(Read(folder + "/board.nonplated.xnc").find("X0.2Y0.2"), std::string::npos);
    EXPECT_EQ(Read(folder + "/board.plated.xnc"), "old");
}

// The driver's one layer: one class to its own name with "xnc"; several
// classes a file each, those asked about before they are replaced.
TEST_F(XncExportTest, ALayerOfSeveralClassesWritesAFileEach) {
    ReadInto(1, "M48\nINCH\nT1C0.0100\n%\nT1\nX0.1Y0.1\nM30\n");
    BoardTools().type[1] = kToolPlated;
    std::vector<std::string> written;
    ASSERT_TRUE(WriteLayerAsXNC(CurrentJob(), folder + "/drill.drl", 1, written));
    EXPECT_EQ(written, (std::vector<std::string>{folder + "/drill.xnc"}));

    // Adds T2 beside the T1 hit read before, so the layer now holds two classes and the names gain
    // their keys. The hit at X0.1Y0.1 in the replaced file comes from that first read.
    ReadInto(1, "M48\nINCH\nT2C0.0200\n%\nT2\nX0.2Y0.2\nM30\n");
    BoardTools().type[2] = kToolNonPlated;
    Write("out/drill.plated.xnc", "old");
    written.clear();
    TakeBoxes();
    Answer({BoxAnswer::Yes});
    ASSERT_TRUE(WriteLayerAsXNC(CurrentJob(), folder + "/drill.drl", 1, written));
    EXPECT_EQ(written, (std::vector<std::string>{folder + "/drill.nonplated.xnc",
                                                 folder + "/drill.plated.xnc"}));
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{"Do you want to overwrite file '" + folder +
                                                     "/drill.plated.xnc'?"}));
    EXPECT_NE(Read(folder + "/drill.plated.xnc").find("X0.1Y0.1"), std::string::npos);
}

// The dump's tool and path lines, a path's precedence left out (a file read
// alone numbers its paths afresh).
std::set<std::string> ToolAndPathLines(const std::string& dump) {
    static const std::regex precedence(" precedence [0-9]+");
    std::set<std::string> lines;
    std::size_t at = 0;
    while (at < dump.size()) {
        // find gives npos when the last line has no line feed, and min turns that into the end of
        // the dump. The next start then lies beyond the size and ends the loop.
        const std::size_t end = std::min(dump.find('\n', at), dump.size());
        const std::string line = dump.substr(at, end - at);
        if (line.starts_with("  tool T") || line.starts_with("    path T")) {
            lines.insert(std::regex_replace(line, precedence, ""));
        }
        at = end + 1;
    }
    return lines;
}

std::vector<std::string> ExportedFiles(const std::string& dump) {
    std::vector<std::string> files;
    static const std::regex exported("^exported (.*)$");
    std::size_t at = 0;
    while (at < dump.size()) {
        const std::size_t end = std::min(dump.find('\n', at), dump.size());
        std::smatch match;
        // The line needs a name of its own: the match refers to its characters, so it must outlive
        // the use of match[1], the path after "exported ".
        const std::string line = dump.substr(at, end - at);
        if (std::regex_match(line, match, exported)) {
            files.push_back(match[1]);
        }
        at = end + 1;
    }
    return files;
}

// A programmed path with right compensation comes back on its tool-centre
// line, uncompensated: the same cut.
TEST_F(XncExportTest, ACompensatedPathComesBackOnItsToolCentreLine) {
    const BOARDDUMP_RUN run = RunBoarddump(
        {"--export-xnc", folder, std::string(KV_TEST_DATA_DIR) + "/nc/compensated_square.rou"});
    ASSERT_EQ(run.status, 0) << run.output;
    // The extent reaches 50000 beyond a square of 1000000 on each side. The read-back below must
    // show the same extent with no compensation and eight vertices in place of four, which shows
    // the cut was kept while its description changed.
    EXPECT_NE(run.output.find("compensation Right vertices 4 lead 0 extent -50000 -50000 1050000 "
                              "1050000"),
              std::string::npos)
        << run.output;
    const BOARDDUMP_RUN back = RunBoarddump({folder + "/compensated_square.rout.xnc"});
    ASSERT_EQ(back.status, 0) << back.output;
    EXPECT_NE(back.output.find("CCW compensation None vertices 8 lead 0 extent -50000 -50000 "
                               "1050000 1050000"),
              std::string::npos)
        << back.output;
}

// Two drill files of a board in two layers: a file per class, the plated
// file's slot-only tools as rout tools; each file reads back with the same
// hits and the slots as two-point paths.
TEST_F(XncExportTest, SampleDrillFilesWriteAFilePerClassThatReadsBack) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string samples = SampleBoardPath("kicad-x2-tests/x2ap/");
    const BOARDDUMP_RUN run = RunBoarddump(
        {"--export-xnc", folder, samples + "Flashpads-PTH.drl", samples + "Flashpads-NPTH.drl"});
    ASSERT_EQ(run.status, 0) << run.output;
    // All the names are built on the second input, Flashpads-NPTH, even for the plated holes of
    // the first. The folder is cut off so that the list does not depend on where the scratch
    // folder lies.
    std::vector<std::string> files = ExportedFiles(run.output);
    for (std::string& file : files) {
        file = std::string(GetFileNamePart(file));
    }
    EXPECT_EQ(files,
              (std::vector<std::string>{"Flashpads-NPTH.nonplated.xnc", "Flashpads-NPTH.plated.xnc",
                                        "Flashpads-NPTH.rout.xnc"}));
    const std::set<std::string> original = ToolAndPathLines(run.output);
    std::set<std::string> readBack;
    const std::vector<std::pair<std::string, std::string>> functions = {
        {"nonplated", "NonPlated,,,NPTH"},
        {"plated", "Plated,,,PTH"},
        {"rout", "NonPlated,,,NPTH"}};
    for (const auto& [key, function] : functions) {
        const std::string path = folder + "/Flashpads-NPTH." + key + ".xnc";
        const std::string text = Read(path);
        EXPECT_NE(text.find("; #@! TF.FileFunction," + function + "\r\n"), std::string::npos)
            << key;
        EXPECT_NE(text.find(key == "rout" ? "; #@! TA.AperFunction,CutOut\r\n"
                                          : "; #@! TA.AperFunction,ComponentDrill\r\n"),
                  std::string::npos)
            << key;
        const BOARDDUMP_RUN back = RunBoarddump({path});
        ASSERT_EQ(back.status, 0) << back.output;
        const std::set<std::string> lines = ToolAndPathLines(back.output);
        // Both sets are sorted, as std::includes requires. A line found in a file but not in the
        // first dump, such as a moved hit or a changed tool size, fails here and is reported with
        // its class key.
        EXPECT_TRUE(std::includes(original.begin(), original.end(), lines.begin(), lines.end()))
            << key << "\n"
            << back.output;
        readBack.insert(lines.begin(), lines.end());
    }
    // The other direction: the files taken together must give back each tool and path line of the
    // first dump, so nothing was lost when the classes were split.
    EXPECT_EQ(readBack, original);
}

} // namespace
} // namespace kv
