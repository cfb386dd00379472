/*
 * Converts round pads and arcs into tool-coded holes and paths, and holes back into pads, then
 * compares three views of the board: the geometry text, the exported Excellon program and the
 * message boxes. The fixture supplies D-codes and a temporary directory for the exports. The tests
 * take the geometry text before converting, so that undo can be held against it. Those on imported
 * sample boards are skipped when the samples are absent.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "io/export/export_file.hpp"
#include "io/nc/nc_writer.hpp"
#include "rout/geometry_file.hpp"
#include "rout/pads_holes.hpp"
#include "rout_fixture.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv::pads_holes_test {
namespace {

constexpr std::int32_t kMm = 1000000;

class PadsHolesTest : public RoutTest {
protected:
    PadsHolesTest() {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string. The directory it makes is unique, so test processes running side by side do not
        // share an out.drl.
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-pads-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~PadsHolesTest() override { std::filesystem::remove_all(root); }

    // Defines the D-code as a round of the given diameter and returns its table index, not its
    // number. Groups store the index, which is why NumberOf has to look the number up again.
    std::uint32_t Round(std::int32_t number, std::int32_t diameter) {
        DIX_DESC* d = BoardDCodes().GetOrAddDCode(number);
        d->shape = MakeShape(kShapeRound, diameter, 0);
        return BoardDCodes().GetDCodeIndex(number);
    }
    static DC_SHAPE ShapeOf(std::uint32_t index) { return BoardDCodes().Record(index).shape; }
    static std::int32_t NumberOf(const REGION& region) {
        return static_cast<std::int32_t>(BoardDCodes().Record(region.dcode).number);
    }
    // The layer's groups of the unselected bank, in chain order per sub-layer.
    static std::vector<const REGION*> Groups(int layer) {
        std::vector<const REGION*> groups;
        for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                groups.push_back(r);
            }
        }
        return groups;
    }
    // The layers as one Excellon program, line ends as "\n".
    std::string ExportNC(const SET_OF_SMALL_INTS& layers) {
        const std::string path = root + "/out.drl";
        // An earlier export goes first: if the new file can't be opened, the read below finds
        // nothing and the result is an empty string, not the previous program.
        std::filesystem::remove(path);
        RunGuarded([&] {
            EXPORT_RUN run;
            run.SetOverwriteConfirmed(true);
            EXPORT_FILE file;
            if (!file.OpenExportFile(run, path, kCodingAscii)) {
                return;
            }
            NC_FORMAT format;
            format.zeroFlags = NC_FORMAT::kToolTable | NC_FORMAT::kUnitLine;
            format.positionFlags = OUTPUT_FORMAT::kAbsolute;
            NC_WRITER writer(format, {}, file.Channel());
            // The export is finished only when the writer reports success.
            if (writer.WriteNCLayer(path, layers)) {
                file.FinishExportFile();
            }
        });
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string out;
        // Carriage returns are dropped so that searches such as "%\n" and "T01C0.0315\n" match
        // whatever line ends the writer uses.
        for (const char c : text.str()) {
            if (c != '\r') {
                out += c;
            }
        }
        return out;
    }

    // The tool selections of a program, each once, in order.
    static std::vector<std::string> ToolLines(const std::string& nc) {
        std::vector<std::string> tools;
        // Reading starts at the "%" line that ends the header, because the tool table before it
        // also has lines beginning with T, such as T01C0.0315. The text must contain that line:
        // without it substr throws std::out_of_range.
        std::istringstream lines(nc.substr(nc.find("%\n")));
        for (std::string line; std::getline(lines, line);) {
            // Only a selection equal to the one before it is dropped. T01, T01, T03 gives two
            // entries, but T01, T03, T01 gives three, so a program that returns to an earlier tool
            // shows up in the comparison.
            if (line.starts_with("T") && (tools.empty() || tools.back() != line)) {
                tools.push_back(line);
            }
        }
        return tools;
    }
    // Undo files elements back in an order of its own.
    static std::vector<std::string> SortedLines(const std::string& text) {
        // Sorting keeps duplicates, so two texts compare equal only when each line occurs equally
        // often in both.
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    std::string root;
};

// Round pads on two layers, a square one, a partial and a full arc of
// another round D-code whose diameter tool 3 has, and a clear pad.
TEST_F(PadsHolesTest, RoundPadsBecomeHolesOfTheirDiameter) {
    DefineNCTool(BoardTools(), BoardDCodes(),
                 {.tool = 3, .diameter = kMm, .type = kToolNonPlated, .params = {}});
    const std::uint32_t d10 = Round(10, 8 * kMm / 10);
    const std::uint32_t d12 = Round(12, kMm);
    const std::uint32_t d11 = DCode(11, false);
    BoardDCodes().Record(d11).shape = MakeShape(kShapeSquare, kMm, kMm);
    AddFlashes(Group(1, 1, kFlash, d10), {{0, 0}, {5 * kMm, 0}});
    AddFlashes(Group(2, 1, kFlash, d10), {{0, 0}});
    AddFlashes(Group(2, 1, kFlash, d11), {{kMm, kMm}});
    AddFlashes(Group(1, 2, kFlash, d10), {{9 * kMm, 0}});
    REGION* arcs = Group(1, 1, kArc, d12);
    // The default arc is a placeholder: its radius of 0 tells the loop body to put the quarter
    // turn in its place.
    for (const lARC& arc : {lARC::SetCircle({0, 0}, kMm), lARC{}}) {
        auto* record = new ARC_RECORD;
        record->arc = arc;
        if (arc.radius == 0) {
            // A quarter turn clockwise from (0, 2) to (2, 0) about the origin.
            record->arc = {{0, 2 * kMm}, {2 * kMm, 0}, {0, 0}, 2 * kMm, 0};
            // The arc's fields were filled in directly, so the mask derived from them has to be
            // computed before the record is added.
            record->arc.ComputeQuadrantMask();
        }
        AddRecordToRegion(arcs, record);
    }
    const std::string before = GeometryFileText(LayerSetFromNumbers({1, 2}));

    // Five are two D10 pads on layer 1, one on layer 2 and the two arcs. The square pad and the
    // clear pad are not counted.
    EXPECT_EQ(ConvertPadsAndHoles(true, LayerSetFromNumbers({1, 2})), 5);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "5 elements transcoded from \"C\" to \"N\" in layers 1-2\n"
                           "D Codes of shape different than \"C\" have been ignored: 11"}));
    // D12 met first takes tool 3, which has its diameter; D10 (0.8 mm) a new
    // tool, the lowest free one.
    const std::uint32_t n2000 = BoardDCodes().GetDCodeIndex(2000);
    const std::uint32_t n2001 = BoardDCodes().GetDCodeIndex(2001);
    ASSERT_NE(n2000, kNoDCode);
    ASSERT_NE(n2001, kNoDCode);
    // In a tool shape x holds the diameter and y the tool number.
    EXPECT_EQ(ShapeOf(n2000).kind, kShapeTool);
    EXPECT_EQ(ShapeOf(n2000).y, 3);
    EXPECT_EQ(ShapeOf(n2001).x, 8 * kMm / 10);
    EXPECT_EQ(ShapeOf(n2001).y, 1);
    EXPECT_EQ(BoardTools().diameter[1], 8 * kMm / 10);
    EXPECT_EQ(BoardTools().type[1], kToolPlated);
    // The new D-codes count up from 2000, one for each tool and not for each layer: the D10 pads
    // of layers 1 and 2 share 2001, so 2002 stays undefined.
    EXPECT_EQ(BoardDCodes().GetDCodeIndex(2002), kNoDCode);

    const std::string geometry = GeometryFileText(LayerSetFromNumbers({1, 2}));
    // The leading minus marks the clear pad, which keeps D10. Of the converted arcs, the full
    // circle stays an arc under D2000, while the quarter turn becomes a path of tool 3.
    EXPECT_NE(geometry.find("-Pad, D10, X9, Y0\n"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Hole, T1, X5, Y0\n"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Arc, D2000, X1, Y0, X-1, Y0, X1, Y0, (X0, Y0)\n"), std::string::npos)
        << geometry;
    EXPECT_NE(geometry.find("Path, T3, X2, Y2, P0\n\tArc, X0, Y2, "), std::string::npos)
        << geometry;
    EXPECT_NE(geometry.find("Pad, D11, X1, Y1\n"), std::string::npos) << geometry;
    EXPECT_EQ(geometry.find("Pad, D10, X0"), std::string::npos) << geometry;

    // The program holds every hole under its own tool, none under tool 0.
    const std::string nc = ExportNC(LayerSetFromNumbers({1, 2}));
    // The tool table is in inches: 0.8 mm / 25.4 = 0.0315.
    EXPECT_NE(nc.find("T01C0.0315\n"), std::string::npos) << nc;
    EXPECT_EQ(ToolLines(nc), (std::vector<std::string>{"T01", "T03"})) << nc;

    // One step takes back the conversion of both layers.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(SortedLines(GeometryFileText(LayerSetFromNumbers({1, 2}))), SortedLines(before));
}

TEST_F(PadsHolesTest, LayersWithoutSourceShapesTranscodeNothing) {
    AddFlashes(Group(1, 1, kFlash, DCode(11, true)), {{0, 0}});
    const std::uint32_t square = DCode(12, false);
    BoardDCodes().Record(square).shape = MakeShape(kShapeSquare, kMm, kMm);
    AddFlashes(Group(1, 1, kFlash, square), {{0, 0}});
    // Neither D-code is round, so the count is 0, and the message joins the neighbouring numbers
    // 11 and 12 into a range.
    EXPECT_EQ(ConvertPadsAndHoles(true, SingleLayerSet(1)), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "No elements transcoded\n"
                           "D Codes of shape different than \"C\" have been ignored: 11-12"}));
    // A layer range that runs backwards is refused with -1, which differs from the 0 for nothing
    // to convert, and no macro statement is recorded.
    EXPECT_EQ(ConvertPadsToHolesFromScript("7-3"), -1);
    EXPECT_TRUE(macros.statements.empty());
}

// Holes to pads and back on a real drill file: the same program; two undo
// steps give the layer back.
TEST_F(PadsHolesTest, DrillFileGoesToPadsAndBack) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleFile("kicad-older/chibi_2024.drl");
    ASSERT_NE(layer, 0);
    SetMessageLevel(1);
    const std::string before = GeometryFileText(SingleLayerSet(layer));
    const std::string program = ExportNC(SingleLayerSet(layer));
    // Without a tool selection in the program, the comparison after the round trip would prove
    // little.
    ASSERT_FALSE(ToolLines(program).empty()) << program;

    ASSERT_GT(ConvertPadsAndHoles(false, SingleLayerSet(layer)), 0);
    EXPECT_EQ(GeometryFileText(SingleLayerSet(layer)).find("Hole"), std::string::npos);
    ASSERT_GT(ConvertPadsToHolesFromScript(std::to_string(layer)), 0);
    // Comparing the whole text also catches a changed tool number, tool order or hit order.
    EXPECT_EQ(ExportNC(SingleLayerSet(layer)), program);

    ASSERT_TRUE(UndoLastStep());
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(SortedLines(GeometryFileText(SingleLayerSet(layer))), SortedLines(before));
}

// The round pads of a copper layer, on a layer of their own, into holes:
// every pad a hit of a tool of its diameter.
TEST_F(PadsHolesTest, CopperPadsBecomeHitsOfTheirOwnTools) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int copper = ImportSampleFile("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_NE(copper, 0);
    SetMessageLevel(1);
    const int pads = copper + 1;
    std::int32_t count = 0;
    for (const REGION* region : Groups(copper)) {
        if (region->kind != kFlash || ShapeOf(region->dcode).kind != kShapeRound) {
            continue;
        }
        // AddFlashElement takes only a point, so the group it adds to must be opened first. The
        // D-code index carries over unchanged because both layers use the same table.
        OpenRegion({kUnselectedBank, pads, 1}, kFlash, region->dcode);
        // The cast holds because groups of a kind other than kFlash were skipped above.
        for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
            AddFlashElement(static_cast<const FLASH_RECORD*>(r)->point);
            ++count;
        }
    }
    SetLayerFlagBits(pads, true, kLayerVisible);
    ASSERT_GT(count, 0);

    EXPECT_EQ(ConvertPadsAndHoles(true, SingleLayerSet(pads)), count);
    EXPECT_EQ(Boxes().back(),
              FormatString("%d elements transcoded from \"C\" to \"N\" in layer %d", count, pads));
    for (const REGION* region : Groups(pads)) {
        // No group may keep its old D-code: each needs a new one, numbered from 2000 up, that
        // names a tool of at least 1.
        EXPECT_GE(NumberOf(*region), 2000);
        EXPECT_GE(ShapeOf(region->dcode).y, 1);
    }
    const std::string nc = ExportNC(SingleLayerSet(pads));
    std::int32_t hits = 0;
    std::istringstream lines(nc);
    for (std::string line; std::getline(lines, line);) {
        // Excellon coordinates are modal, so a hit that repeats the last X may be written with Y
        // alone. Lines starting with either letter therefore count as one hit each.
        hits += line.starts_with("X") || line.starts_with("Y") ? 1 : 0;
    }
    EXPECT_EQ(hits, count) << nc;
    for (const std::string& tool : ToolLines(nc)) {
        EXPECT_NE(tool, "T00") << nc;
    }
}

} // namespace
} // namespace kv::pads_holes_test
