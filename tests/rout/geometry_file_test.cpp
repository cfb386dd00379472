/*
 * Checks the geometry text format in both directions: ReadGeometryFile must file what
 * GeometryFileText writes, accept looser spellings and refuse a bad file whole. The tests put a
 * text into a scratch folder, read it into a layer and export that layer again, so the export is
 * the main evidence of what was read. Reading and exporting work on whichever job is current,
 * which is why the loops open a new job for each pass. The last two tests make the same trip with
 * layers of sample boards and compare element counts, extents and, where it is stable, the text.
 */
#include "board/layers/layer_sets.hpp"
#include "board/routing/routing_path.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/strings.hpp"
#include "rout/geometry_file.hpp"
#include "rout/geometry_record_line.hpp"
#include "rout_fixture.hpp"
#include "routing_path_maker.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv::geometry_file_test {
namespace {

// Both head lines end in a newline, so record text can be appended directly. A case in other units
// adds its own Units line, which takes over from the one here.
const std::string kHead = "Tessaralon geometry file V2\nUnits, mm\n";

// A millimetre job and a scratch folder for the files.
class GeometryFileTest : public RoutTest {
protected:
    GeometryFileTest() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-geo-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    // Takes the folder with everything the test put or exported below it.
    ~GeometryFileTest() override { std::filesystem::remove_all(root); }

    // Binary mode keeps the CR LF of a case as written. The stream is a temporary that closes at
    // the end of its statement, so the file is complete before its path is handed out.
    std::string Put(const std::string& name, const std::string& text) const {
        const std::string path = root + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The records of the layer as the writer writes them, without the two
    // head lines.
    static std::string Records(int layer) {
        // This changes the current job: the layer is still marked visible after the call.
        SetLayerFlagBits(layer, true, kLayerVisible);
        const std::string text = GeometryFileText(SingleLayerSet(layer));
        // The inner find stops at the first newline, the outer one at the second, and the text
        // after that is returned. For kHead the newlines are at 27 and 37, so the records start at
        // 38. With fewer than two newlines the sum wraps from npos to 0 and the whole text comes
        // back, so a missing head shows up as a failed comparison.
        return text.substr(text.find('\n', text.find('\n') + 1) + 1);
    }

    // A file that can't be opened gives an empty string, not an error.
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string root;
};

// Each text read into layer 3 and written back.
TEST_F(GeometryFileTest, ReadsWhatTheWriterWritesAndMore) {
    // The X and Y after Path or Polygon are not copied from the input: the ones written match the
    // width and height of the box. The open path spans 0 to 3 by 0 to 1, so X2 read becomes X3
    // written. Its half turn about X2, Y0 comes back as two quarter turns, and the middle point of
    // the first is 2 - cos 45 degrees = 1.292893 by sin 45 degrees = 0.707107.
    const struct {
        const char* name;
        std::string records;
        std::string written;
    } cases[] = {
        {"clear pad", "-Pad, D10, X1, Y2\n", "-Pad, D10, X1, Y2\n"},
        {"plus is dark", "+Pad, D10, X1.5, Y-2\n", "Pad, D10, X1.5, Y-2\n"},
        {"lower case, blanks, comments, CR LF",
         "  straight,d11,  x0, y0 ,x3,y4 ; a trace\r\n; only a comment\r\n\r\n",
         "Straight, D11, X0, Y0, X3, Y4\n"},
        {"arcs both ways",
         "Arc, D12, X1, Y0, X0, Y1, X-1, Y0, (X0, Y0)\n"
         "Arc, D12, X-1, Y0, X0, Y1, X1, Y0, (X0, Y0)\n",
         "Arc, D12, X1, Y0, X0, Y1, X-1, Y0, (X0, Y0)\n"
         "Arc, D12, X-1, Y0, X0, Y1, X1, Y0, (X0, Y0)\n"},
        {"hole", "Hole, T3, X4, Y5\n", "Hole, T3, X4, Y5\n"},
        {"polygon with two holes, back in reverse order",
         "Polygon, Start, X10, Y10, E4, H2\n"
         "\tStraight, X0, Y0, X10, Y0\n\tStraight, X10, Y0, X10, Y10\n"
         "\tStraight, X10, Y10, X0, Y10\n\tStraight, X0, Y10, X0, Y0\n"
         "Polygon, Hole, X1, Y1, E4\n"
         "\tStraight, X1, Y1, X1, Y2\n\tStraight, X1, Y2, X2, Y2\n"
         "\tStraight, X2, Y2, X2, Y1\n\tStraight, X2, Y1, X1, Y1\n"
         "Polygon, Hole, X1, Y1, E4\n"
         "\tStraight, X5, Y5, X5, Y6\n\tStraight, X5, Y6, X6, Y6\n"
         "\tStraight, X6, Y6, X6, Y5\n\tStraight, X6, Y5, X5, Y5\n"
         "Polygon, End\n",
         "Polygon, Start, X10, Y10, E4, H2\n"
         "\tStraight, X0, Y0, X10, Y0\n\tStraight, X10, Y0, X10, Y10\n"
         "\tStraight, X10, Y10, X0, Y10\n\tStraight, X0, Y10, X0, Y0\n"
         "Polygon, Hole, X1, Y1, E4\n"
         "\tStraight, X5, Y5, X5, Y6\n\tStraight, X5, Y6, X6, Y6\n"
         "\tStraight, X6, Y6, X6, Y5\n\tStraight, X6, Y5, X5, Y5\n"
         "Polygon, Hole, X1, Y1, E4\n"
         "\tStraight, X1, Y1, X1, Y2\n\tStraight, X1, Y2, X2, Y2\n"
         "\tStraight, X2, Y2, X2, Y1\n\tStraight, X2, Y1, X1, Y1\n"
         "Polygon, End\n"},
        // Polygon arcs are kept in quarter turns at most.
        {"open path with an arc, precedence dropped",
         "Path, T4, X2, Y1, P7\n\tStraight, X0, Y0, X1, Y0\n"
         "\tArc, X1, Y0, X2, Y1, X3, Y0, (X2, Y0)\nPath, End\n",
         "Path, T4, X3, Y1, P0\n\tStraight, X0, Y0, X1, Y0\n"
         "\tArc, X1, Y0, X1.292893, Y0.707107, X2, Y1, (X2, Y0)\n"
         "\tArc, X2, Y1, X2.707107, Y0.707107, X3, Y0, (X2, Y0)\nPath, End\n"},
        {"contour arc too flat to fit is its chord",
         "Polygon, Start, X1, Y1, E3, H0\n\tStraight, X0, Y0, X1, Y0\n"
         "\tArc, X1, Y0, X1, Y0.5, X1, Y1, (X0, Y0.5)\n\tStraight, X1, Y1, X0, Y0\nPolygon, End\n",
         "Polygon, Start, X1, Y1, E3, H0\n\tStraight, X0, Y0, X1, Y0\n"
         "\tStraight, X1, Y0, X1, Y1\n\tStraight, X1, Y1, X0, Y0\nPolygon, End\n"},
        {"arc draw too flat to fit is its chord", "Arc, D12, X0, Y0, X1, Y0, X2, Y0\n",
         "Straight, D12, X0, Y0, X2, Y0\n"},
        {"inches", "Units, inch\nPad, D10, X1, Y0\n", "Pad, D10, X25.4, Y0\n"},
    };
    for (const auto& c : cases) {
        // A job per case keeps the records of one case out of the next one's export. The job is
        // declared before the scope that makes it current, so it is also destroyed after it.
        JobScope job;
        CurrentJobScope current(job.job());
        // Tool 3 is the one the hole case names, 0.5 mm wide at 1,000,000 units to the millimetre.
        // The path case uses T4, which this loop does not define.
        DefineNCTool(BoardTools(), BoardDCodes(),
                     {.tool = 3, .diameter = 500000, .type = 0, .params = {}});
        // A failed read ends the whole test here, as the export below would have nothing to show;
        // a wrong export only marks its case and the loop goes on.
        ASSERT_TRUE(ReadGeometryFile(Put("in.txt", kHead + c.records), 3, 0)) << c.name;
        // The export is in millimetres whatever the input used: X1 in inches is written as X25.4.
        EXPECT_EQ(Records(3), c.written) << c.name;
        EXPECT_TRUE(Boxes().empty()) << c.name;
    }
}

// Each bad line fails the whole file, named in error 159 with its reason;
// the layer keeps what it held.
TEST_F(GeometryFileTest, BadLinesFailTheFileAndFileNothing) {
    // Here the text includes its head, because one case has to leave out the signature. The boxes
    // are listed in the order shown: a bad tool number raises 157 first and then 159 for the line.
    // A fault that shows only at the end of a path is reported on the last line read, with its
    // leading tab removed. The 2,000,000 mm case would need 2,000,000,000,000 units, far more than
    // 32 bits hold.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> boxes;
    } cases[] = {
        {"no signature",
         "Units, mm\n",
         {"Error 159:\nCould not process line:\nUnits, mm\nFile must start with the file "
          "signature"}},
        {"unknown units",
         kHead + "Pad, D10, X1, Y1\nUnits, furlongs\n",
         {"Error 159:\nCould not process line:\nUnits, furlongs\n"}},
        {"zero-length path",
         kHead + "Path, T4, X0, Y0, P0\n\tStraight, X1, Y1, X1, Y1\nPath, End\n",
         {"Error 159:\nCould not process line:\nPath, End\nInvalid routing path"}},
        {"path without end",
         kHead + "Path, T4, X0, Y0, P0\n\tStraight, X1, Y1, X2, Y1\n",
         {"Error 159:\nCould not process line:\nStraight, X1, Y1, X2, Y1\nMissing \"End\""}},
        {"2,000,000 mm",
         kHead + "Pad, D10, X2000000, Y0\n",
         {"Error 159:\nCould not process line:\nPad, D10, X2000000, Y0\n"
          "Coordinate exceeds largest allowed value"}},
        {"T0",
         kHead + "Hole, T0, X0, Y0\n",
         {"Error 157:\nInvalid tool number: T0\nMust be between 1 and 255",
          "Error 159:\nCould not process line:\nHole, T0, X0, Y0\nInvalid tool number"}},
        {"T300 path",
         kHead + "Path, T300, X0, Y0, P0\n",
         {"Error 157:\nInvalid tool number: T300\nMust be between 1 and 255",
          "Error 159:\nCould not process line:\nPath, T300, X0, Y0, P0\nInvalid tool number"}},
        {"D-code word",
         kHead + "Pad, 10, X0, Y0\n",
         {"Error 159:\nCould not process line:\nPad, 10, X0, Y0\n\"10\": D Code syntax is D "
          "followed by a "
          "number"}},
        {"coordinate word",
         kHead + "Pad, D10, Y0, X0\n",
         {"Error 159:\nCould not process line:\nPad, D10, Y0, X0\n\"Y0\": coordinate must begin "
          "with X or Y"}},
        {"precedence",
         kHead + "Path, T4, X0, Y0, Q0\n",
         {"Error 159:\nCould not process line:\nPath, T4, X0, Y0, Q0\nInvalid precedence"}},
        {"polygon without start",
         kHead + "Polygon, X0\n",
         {"Error 159:\nCould not process line:\nPolygon, X0\n"}},
    };
    for (const auto& c : cases) {
        JobScope job;
        CurrentJobScope current(job.job());
        // Gives layer 2 a known pad, so that the check after the bad read can tell an untouched
        // layer from one that was emptied or added to.
        ASSERT_TRUE(ReadGeometryFile(Put("keep.txt", kHead + "Pad, D10, X7, Y7\n"), 2, 0));
        // Boxes of the good read and of earlier passes must not count towards this case.
        platform.boxes.shown.clear();
        // The target layer is the sum of the last two arguments: 1 + 1 = 2, the layer that holds
        // the pad. The refusal after the loop uses the same sum, 250 + 6 = 256.
        EXPECT_FALSE(ReadGeometryFile(Put("bad.txt", c.text), 1, 1)) << c.name;
        EXPECT_EQ(Boxes(), c.boxes) << c.name;
        // In the unknown units case a valid pad comes before the bad line, so this also shows that
        // records already read are not filed when a later line fails.
        EXPECT_EQ(Records(2), "Pad, D10, X7, Y7\n") << c.name;
    }
    // A target beyond 255 is refused before the file is read.
    EXPECT_FALSE(ReadGeometryFile(Put("ok.txt", kHead), 250, 6));
    EXPECT_EQ(Boxes().back(), "Error 158:\nInvalid layer number: 256\nMust be between 1 and 255");
}

// Exporting a compensated path writes the line the tool centre follows, so reading it back gives
// an uncompensated path with those points. The tool survives the trip, while compensation, lead
// and precedence do not.
TEST_F(GeometryFileTest, CompensatedPathComesBackOnItsToolCentre) {
    DefineNCTool(BoardTools(), BoardDCodes(),
                 {.tool = 5, .diameter = 2000000, .type = 5, .params = {}});
    ROUTING_PATH path = PathThrough({{0, 0}, {10000000, 0}, {10000000, 10000000}}, 5);
    SetCompensation(path, kCompensationLeft);
    path.precedence = 12;
    const lPOLY centre = GetCompensatedPath(path);
    // Without a real displacement the final comparison would also pass for an export of the
    // programmed line.
    ASSERT_NE(centre, path.path);
    REGION* region = Group(1, 1, kRoutingPath, 5);
    // The record is handed to the region; the test does not delete it.
    auto* record = new ROUTING_PATH_RECORD;
    record->path = path;
    AddRecordToRegion(region, record);

    const std::string written = GeometryFileText(SingleLayerSet(1));
    EXPECT_NE(written.find("Path, T5, "), std::string::npos);
    // The writer does put out the precedence, so the 0 found after reading comes from the reader.
    EXPECT_NE(written.find(", P12\n"), std::string::npos);
    ASSERT_TRUE(ReadGeometryFile(Put("path.txt", written), 2, 0));
    // What is read lands in the unselected bank. The chain is checked for null before its first
    // record is followed.
    const REGION* read = BankLayerEntry(kUnselectedBank, 2).first->chain;
    ASSERT_NE(read, nullptr);
    // The cast is unchecked and relies on the region holding routing paths.
    const ROUTING_PATH& back = static_cast<const ROUTING_PATH_RECORD*>(read->records)->path;
    EXPECT_EQ(read->dcode, 5u);
    EXPECT_EQ(back.tool, 5u);
    EXPECT_EQ(back.precedence, 0);
    EXPECT_EQ(GetCompensation(back), kCompensationNone);
    EXPECT_EQ(back.lead.kind, kNoLead);
    std::vector<lPOINT> centrePoints;
    // Collected in vertex order, so the comparison covers the direction of the path as well as its
    // points.
    centre.ForEachVertex([&centrePoints](lPOINT p) { centrePoints.push_back(p); });
    EXPECT_EQ(PathPoints(back), centrePoints);
}

TEST_F(GeometryFileTest, RecordLineOfAPickedElementCarriesItsCopyOffset) {
    ELEMENT_REC rec;
    rec.kind = kFlash;
    rec.dcode = DCode(10, false);
    rec.point = {1000000, 2000000};
    // The offset is added to the point: 1,000,000 + 500,000 units gives X1.5, and Y stays at 2.
    rec.blockOffset = {500000, 0};
    EXPECT_EQ(GeometryRecordLine(rec), "Pad, D10, X1.5, Y2");
    // Sublayer 2 is written with a leading minus, the mark the reader takes for a clear pad.
    rec.sublayer = 2;
    EXPECT_EQ(GeometryRecordLine(rec), "-Pad, D10, X1.5, Y2");
}

// Layers whose names are the paths of the files read into them: the export
// without a file name writes into the chosen folder by portable names, asks
// before replacing a file and never touches the source.
TEST_F(GeometryFileTest, ExportByLayerNamesWritesIntoTheChosenFolder) {
    const std::string source = Put("top copper.gbr", "G04 source*\nM02*\n");
    AddFlashes(Group(1, 1, kFlash, DCode(10, false)), {{0, 0}});
    // The layer name is the full path of an existing file, so an export that used the name
    // unchanged would overwrite that file.
    SetLayerName(WritableLayerDesc(1), source.c_str());
    // Layer 2 has a flash but is given no name here. The single file counted below shows that it
    // adds none of its own.
    AddFlashes(Group(2, 1, kFlash, DCode(10, false)), {{0, 0}});
    std::filesystem::create_directories(root + "/out");

    ASSERT_TRUE(ExportGeometry("", "All", root + "/out", false));
    EXPECT_EQ(ReadAll(source), "G04 source*\nM02*\n");
    EXPECT_TRUE(std::filesystem::exists(root + "/out/top_copper.gbr"));
    // The empty braces become an end iterator, so the distance is the number of entries in the
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/out"), {}), 1);
    EXPECT_EQ(StatusText(), "Exported: '" + root + "/out/top_copper.gbr'");

    // Again: a No keeps the file, and a script is refused.
    Answer({kv::platform::BoxAnswer::No});
    EXPECT_FALSE(ExportGeometry("", "1", root + "/out", false));
    EXPECT_FALSE(ExportGeometry("", "1", root + "/out", true));
    EXPECT_EQ(LastErrorNumber(), kErrScriptArguments);
    // The range runs downwards, from 7 to 3, and the export is expected to fail although a file
    // name is given.
    EXPECT_FALSE(ExportGeometry("x.txt", "7-3", root, true));

    // A path ending in two dots has no usable last part and gives an empty name. In the second
    // example the backslash does not separate folders: the colon, both backslashes and the dollar
    // sign each become an underscore, while letters and the dot stay.
    EXPECT_EQ(GeometryFileNameForLayer("/a/b/.."), "");
    EXPECT_EQ(GeometryFileNameForLayer("C:\\x\\top$.gbr"), "C__x_top_.gbr");
}

} // namespace
} // namespace kv::geometry_file_test

namespace kv::geometry_file_test {
namespace {

// What has to survive the trip for every sample. The defaulted comparison covers both members, so
// one EXPECT_EQ checks counts and extent together.
struct LAYER_FACTS {
    std::array<std::uint32_t, 6> counts{};
    lRECT extent{};
    friend bool operator==(const LAYER_FACTS&, const LAYER_FACTS&) = default;
};

// Reads the current job, so it has to be called while that job's scope is still open.
LAYER_FACTS FactsOf(int layer) {
    LAYER_FACTS facts;
    facts.counts = Board().layerKindCounts[static_cast<std::size_t>(layer)];
    facts.extent = GetLayerSetExtent(SingleLayerSet(layer), false, true);
    return facts;
}

// The text read into layer 1 of a fresh job: its facts and its export.
std::pair<LAYER_FACTS, std::string> ReadBack(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    JobScope job;
    CurrentJobScope current(job.job());
    // ASSERT can't be used in a function that returns a value, so after a failed read the facts of
    // whatever layer 1 holds are still returned.
    EXPECT_TRUE(ReadGeometryFile(path, 1, 0)) << LastErrorText();
    return {FactsOf(1), GeometryFileText(SingleLayerSet(1))};
}

// Every layer of two sample boards read back into a fresh job: the same
// element counts and extent; the export of the read-back layer, read and
// written again, the same text. Contour arcs are refit through their three
// written points, so where the copper's arcs are small their centres move by
// a unit or two each time and the text is not compared.
struct SAMPLE_LAYER {
    const char* file;
    bool sameText;
};

// Returns void so that ASSERT can be used. A failed ASSERT leaves this function, so the layers
// after that one are not tried.
void ExpectLayersComeBackWhole(const std::string& root,
                               std::initializer_list<SAMPLE_LAYER> layers) {
    for (const SAMPLE_LAYER& layer : layers) {
        std::string first;
        LAYER_FACTS original;
        {
            // The block closes the job of the import before ReadBack opens its own; only the
            // copied facts and the text leave it.
            JobScope job;
            CurrentJobScope current(job.job());
            const int at = ImportSampleFile(layer.file);
            // A layer number of 0 means that the import failed.
            ASSERT_NE(at, 0) << layer.file;
            original = FactsOf(at);
            first = GeometryFileText(SingleLayerSet(at));
        }
        const auto [facts, second] = ReadBack(root + "/first.txt", first);
        EXPECT_EQ(facts, original) << layer.file;
        // The text comparison starts with the second export, which must reproduce itself when read
        // again. The first export is not compared with it.
        if (layer.sameText) {
            EXPECT_EQ(ReadBack(root + "/second.txt", second).second, second) << layer.file;
        }
    }
}

TEST_F(GeometryFileTest, KicadLayersComeBackWhole) {
    KV_SKIP_WITHOUT_SAMPLES();
    // Gerber layers and one drill file, all held to the same text.
    ExpectLayersComeBackWhole(root, {{"kicad-older/chibi_2024-B.Cu.gbr", true},
                                     {"kicad-older/chibi_2024-B.Mask.gbr", true},
                                     {"kicad-older/chibi_2024-B.Paste.gbr", true},
                                     {"kicad-older/chibi_2024-B.SilkS.gbr", true},
                                     {"kicad-older/chibi_2024-Edge.Cuts.gbr", true},
                                     {"kicad-older/chibi_2024-F.Cu.gbr", true},
                                     {"kicad-older/chibi_2024-F.Mask.gbr", true},
                                     {"kicad-older/chibi_2024-F.Paste.gbr", true},
                                     {"kicad-older/chibi_2024-F.SilkS.gbr", true},
                                     {"kicad-older/chibi_2024.drl", true}});
}

TEST_F(GeometryFileTest, AllegroLayersComeBackWhole) {
    KV_SKIP_WITHOUT_SAMPLES();
    // The four numbered layers and silk_prm are held only to counts and extent; the mask, paste
    // and drill files must give the same text too.
    ExpectLayersComeBackWhole(root, {{"allegro/l1_primary.art", false},
                                     {"allegro/l2_gnd.art", false},
                                     {"allegro/l3_vcc.art", false},
                                     {"allegro/l4_secondary.art", false},
                                     {"allegro/silk_prm.art", false},
                                     {"allegro/mask_prm.art", true},
                                     {"allegro/paste_prm.art", true},
                                     {"allegro/ncdrill-1-4.drl", true}});
}

} // namespace
} // namespace kv::geometry_file_test
