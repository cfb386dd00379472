/*
 * These tests build small boards in memory or import a sample folder, run Generate3DFiles on them
 * and read the text files it leaves in a temporary folder. The fixture draws outline, copper, rout
 * and drill data into numbered layers, and Generate keeps the resulting folder in made so that the
 * destructor can delete it. File then turns a named layer file into triangles and contour loops,
 * which the tests compare with each other by area, by vertex and by loop count. Layer types must
 * be set and geometry drawn before Generate, and File is only useful after it.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/records/poly_builder.hpp"
#include "gerber_fixture.hpp"
#include "io/board3d/board_3d_files.hpp"
#include "io/open/folder_import.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv::board_3d_files_test {
namespace {

// An inch is 10,000,000 database units, so a mil is 10,000.
constexpr std::int32_t kInch = 10000000;
constexpr std::int32_t kMil = kInch / 1000;

// With positive sizes the corners run counter-clockwise from the lower left. The closing side is
// not added as a point.
lPOLY Rectangle(lPOINT corner, std::int32_t width, std::int32_t height) {
    POLY_BUILDER builder(nullptr);
    builder.AddPoint(corner.x, corner.y);
    builder.AddPoint(corner.x + width, corner.y);
    builder.AddPoint(corner.x + width, corner.y + height);
    builder.AddPoint(corner.x, corner.y + height);
    return builder.ToPoly(0);
}

struct POINT_D {
    double x, y;
};

// A layer file read back: triangles, and the contour loops as edge lists with
// whether each stood between VB and VE.
struct LAYER_FILE {
    std::vector<std::array<POINT_D, 3>> triangles;
    struct LOOP {
        std::vector<std::array<POINT_D, 2>> edges;
        bool drilled = false;
    };
    std::vector<LOOP> loops;
    bool wellFormed = false;

    // Each triangle gives half the absolute cross product of two of its sides, so corner order
    // does not matter. Overlapping triangles count twice, which lets a comparison with the contour
    // area reveal overlaps as well as gaps.
    double TriangleArea() const {
        double sum = 0;
        for (const auto& t : triangles) {
            sum += std::abs((t[1].x - t[0].x) * (t[2].y - t[0].y) -
                            (t[2].x - t[0].x) * (t[1].y - t[0].y)) /
                   2;
        }
        return sum;
    }
    // Outline areas less hole areas; a loop inside another is a hole.
    static double LoopArea(const LOOP& loop) {
        // This is the shoelace sum for a single loop. The edges of a unit square add up to 2,
        // halved to 1. The closing edge must be among the edges read, since the last point is not
        // joined to the first here, and the absolute value makes the winding irrelevant.
        double sum = 0;
        for (const auto& e : loop.edges) {
            sum += e[0].x * e[1].y - e[1].x * e[0].y;
        }
        return std::abs(sum) / 2;
    }
};

// Reads triangles up to the first line of asterisks and contour edges up to the second. A line
// with the wrong number of points ends the reading at once, so the caller gets what was read so
// far with wellFormed still false.
LAYER_FILE ReadLayerFile(const std::string& text) {
    LAYER_FILE file;
    std::istringstream in(text);
    std::string line;
    int section = 0;
    bool drilled = false;
    // Commas become blanks so that stream extraction can take the numbers in pairs. Reading stops
    // at the first thing that is not a number, and a single number left over is dropped:
    // "1,2,3,4,5" gives two points.
    const auto points = [](std::string s) {
        std::vector<POINT_D> out;
        for (char& c : s) {
            if (c == ',') {
                c = ' ';
            }
        }
        std::istringstream numbers(s);
        double x, y;
        while (numbers >> x >> y) {
            out.push_back({x, y});
        }
        return out;
    };
    while (std::getline(in, line)) {
        // The files have CR LF line ends and getline removes only the LF. Without this the
        // separator, VB and VE would not match.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line == "*****************************") {
            ++section;
            continue;
        }
        if (section == 0) {
            const std::vector<POINT_D> p = points(line);
            if (p.size() != 3) {
                return file;
            }
            file.triangles.push_back({p[0], p[1], p[2]});
        } else if (section == 1) {
            if (line == "VB" || line == "VE") {
                drilled = line == "VB";
                // VB opens a loop right away, so a drilled loop stays apart from the one before
                // even if it starts where that one ended. VE only clears the flag for the loops
                // that follow.
                if (drilled) {
                    file.loops.push_back({{}, true});
                }
                continue;
            }
            const std::vector<POINT_D> p = points(line);
            if (p.size() != 2) {
                return file;
            }
            // A new loop starts where an edge does not go on from the last.
            if (file.loops.empty() || (!file.loops.back().edges.empty() &&
                                       (file.loops.back().edges.back()[1].x != p[0].x ||
                                        file.loops.back().edges.back()[1].y != p[0].y))) {
                file.loops.push_back({{}, drilled});
            }
            file.loops.back().edges.push_back({p[0], p[1]});
        }
    }
    // Exactly two separators are required, so both a truncated file and one with a further section
    // count as malformed.
    file.wellFormed = section == 2;
    return file;
}

// The folder import transcodes; its report must not land in the shared
// samples folder.
class NoTranscodeReportSettings final : public BoardSettingsServices {
public:
    int TranscodeReportMode() override { return 0; }
};

// Inch job, display units mil; layer 1 board outline, 2 upper copper.
class Board3DFilesTest : public GerberReaderTest {
protected:
    Board3DFilesTest() {
        // The service is registered by address, so the destructor has to unregister it before the
        // member goes away.
        SetBoardSettingsServices(&noReport_);
        SetDisplayUnits(kUnitsMil);
        SetType(1, kBoardOutlineLayerType);
        SetType(2, 5);
    }
    ~Board3DFilesTest() override {
        SetBoardSettingsServices(nullptr);
        // This covers only the last folder generated. A test that generates repeatedly must delete
        // each earlier folder itself.
        if (!made.folder.empty()) {
            RemoveDirectoryTree(made.folder);
        }
    }

    static void SetType(int layer, std::uint8_t type) { WritableLayerDesc(layer).cfg.type = type; }
    // The region is opened first because it decides the bank, layer and kind that the added
    // element goes to. A failed ASSERT here leaves only this helper, not the calling test.
    static void AddPolygon(int layer, const lPOLY& outline) {
        OpenRegion({kUnselectedBank, layer, 1}, kRegionKind, 0);
        ASSERT_TRUE(AddRegionElement(new lPOLYGROUP(outline)));
    }
    // Both checks are non-fatal, so a test goes on with whatever could be parsed. The failure
    // message shows at most the first 2000 characters of the file.
    LAYER_FILE File(const std::string& name) {
        const std::string path = made.folder + "/" + name + ".txt";
        EXPECT_TRUE(std::filesystem::exists(path)) << name;
        const std::string text = Read(path);
        LAYER_FILE file = ReadLayerFile(text);
        EXPECT_TRUE(file.wellFormed) << name << "\n" << text.substr(0, 2000);
        return file;
    }
    void Generate() {
        // The result is stored before it is checked, so the destructor still has the folder name
        // if the assertion fails.
        made = Generate3DFiles("job");
        ASSERT_EQ(made.failure, k3DDone);
    }
    // Draws of a square loop of the side on the rout layer 3, each side
    // stopping short of the next corner by the gap.
    static void AddRoutLoop(std::int32_t side, std::int32_t gap) {
        SetType(3, 139);
        // The D-code must have a shape before its index is looked up for the region below.
        ASSERT_TRUE(BoardDCodes().SetDCodeShape(20, MakeShape(kShapeRound, 1, 0)));
        OpenRegion({kUnselectedBank, 3, 1}, kStraight, BoardDCodes().GetDCodeIndex(20));
        const lPOINT c[] = {{kInch, kInch},
                            {kInch + side, kInch},
                            {kInch + side, kInch + side},
                            {kInch, kInch + side}};
        for (int i = 0; i < 4; ++i) {
            const lPOINT a = c[i];
            const lPOINT b = c[(i + 1) % 4];
            // The division comes first and gives 1, 0 or -1, the direction of the side, so the
            // product never exceeds the gap. With a side of one inch and a gap of 2 mils, the
            // first draw runs from x 10,000,000 to 19,980,000 instead of 20,000,000.
            const lPOINT shortEnd{b.x - (b.x - a.x) / side * gap, b.y - (b.y - a.y) / side * gap};
            ASSERT_TRUE(AddStraightElement({a, shortEnd}));
        }
    }

    NoTranscodeReportSettings noReport_;
    BOARD_3D_FOLDER made;
};

TEST_F(Board3DFilesTest, ACircularBoardIsChordsWithinAQuarterMilAndItsTrianglesCoverIt) {
    const std::int32_t radius = kInch;
    AddPolygon(1, lPOLY(0, 0, 2 * radius));
    AddPolygon(2, Rectangle({-kInch / 2, -kInch / 2}, kInch, kInch));
    Generate();
    const std::vector<std::string> names = {"Parameters.txt", "BOL.txt", "CPU.txt"};
    // This loop rejects unexpected names; that BOL was written is checked by File below.
    for (const auto& entry : std::filesystem::directory_iterator(made.folder)) {
        EXPECT_NE(std::find(names.begin(), names.end(), entry.path().filename()), names.end())
            << entry.path();
    }
    const LAYER_FILE bol = File("BOL");
    ASSERT_EQ(bol.loops.size(), 1u);
    // Database inches: 0.25 mil of sagitta, and the display's rounding.
    const double unitsPerDisplay = UnitsPerDisplayUnit();
    const double r = radius / unitsPerDisplay;
    // In mils the radius is 1000 and the permitted sagitta 0.25.
    const double sagitta = 0.25 * kMil / unitsPerDisplay;
    const double rounding = 0.5 * std::pow(10.0, -DisplayDecimals());
    // A sagitta of 0.25 on a radius of 1000 needs about 141 equal chords, so 100 is a loose lower
    // bound.
    EXPECT_GT(bol.loops[0].edges.size(), 100u);
    for (const auto& e : bol.loops[0].edges) {
        const double d = std::hypot(e[0].x, e[0].y);
        EXPECT_NEAR(d, r, 2 * rounding);
        // The midpoint is where a chord comes closest to the centre, so its distance shows the
        // full sagitta. Twice the rounding covers an error in both x and y.
        const double mid = std::hypot((e[0].x + e[1].x) / 2, (e[0].y + e[1].y) / 2);
        EXPECT_GE(mid, r - sagitta - 2 * rounding);
    }
    const double area = LAYER_FILE::LoopArea(bol.loops[0]);
    EXPECT_NEAR(bol.TriangleArea(), area, area * 1e-4);
    // Every corner of every triangle is a contour vertex.
    for (const auto& t : bol.triangles) {
        for (const POINT_D& p : t) {
            // Looking at edge starts is enough, since in a closed loop every vertex starts an
            // edge. The exact comparison also requires triangles and contours to be written with
            // the same rounded coordinates.
            const bool vertex =
                std::any_of(bol.loops[0].edges.begin(), bol.loops[0].edges.end(),
                            [&p](const auto& e) { return e[0].x == p.x && e[0].y == p.y; });
            ASSERT_TRUE(vertex) << p.x << " " << p.y;
        }
    }
    const std::string parameters = Read(made.folder + "/Parameters.txt");
    EXPECT_EQ(parameters.substr(0, 4), "V2\r\n");
    EXPECT_NE(parameters.find("\r\njob\r\n"), std::string::npos) << parameters;
}

TEST_F(Board3DFilesTest, FailuresLeaveNoFolder) {
    struct FAILURE_CASE {
        const char* name;
        bool outline;
        bool copperInside;
        bool copperOutside;
        BOARD_3D_FAILURE failure;
    };
    const FAILURE_CASE cases[] = {
        {"no board outline", false, true, false, k3DNoBoardOutline},
        {"no upper copper", true, false, false, k3DNoUpperCopper},
        {"copper wholly outside", true, false, true, k3DNoUpperCopper},
    };
    for (const FAILURE_CASE& c : cases) {
        // Each case starts from empty banks, so copper or an outline from the previous case cannot
        // satisfy this one.
        ClearAllBanks();
        SetType(1, kBoardOutlineLayerType);
        SetType(2, 5);
        if (c.outline) {
            AddPolygon(1, Rectangle({0, 0}, kInch, kInch));
        }
        if (c.copperInside) {
            AddPolygon(2, Rectangle({kInch / 4, kInch / 4}, kInch / 2, kInch / 2));
        }
        if (c.copperOutside) {
            // The outline ends at x = 1 inch and this copper starts at 2 inches, so nothing of it
            // lies on the board.
            AddPolygon(2, Rectangle({2 * kInch, 0}, kInch / 2, kInch / 2));
        }
        const BOARD_3D_FOLDER result = Generate3DFiles("job");
        EXPECT_EQ(result.failure, c.failure) << c.name;
        EXPECT_TRUE(result.folder.empty()) << c.name;
    }
    std::error_code error;
    const std::filesystem::path area = std::filesystem::path(GetProgramTempFolder()) / "3D";
    // If the folder was never created, is_empty returns false and sets the error, which is
    // accepted too. The left operand must be evaluated first for that to work.
    EXPECT_TRUE(std::filesystem::is_empty(area, error) || error) << area;
}

TEST_F(Board3DFilesTest, ARoutLoopClosedWithinThreeMilsIsAHole) {
    // The two gaps lie on either side of the 3 mil limit: 2 mils gives the outline and a hole, 5
    // mils leaves the outline alone.
    for (const std::int32_t gap : {2 * kMil, 5 * kMil}) {
        ClearAllBanks();
        SetType(1, kBoardOutlineLayerType);
        SetType(2, 5);
        AddPolygon(1, Rectangle({0, 0}, 4 * kInch, 4 * kInch));
        AddPolygon(2, Rectangle({0, 0}, kInch / 2, kInch / 2));
        AddRoutLoop(kInch, gap);
        Generate();
        EXPECT_EQ(File("BOL").loops.size(), gap < 3 * kMil ? 2u : 1u) << gap;
        // The next Generate overwrites made, so this folder has to be deleted now. Clearing the
        // name keeps the destructor from deleting it again.
        RemoveDirectoryTree(made.folder);
        made.folder.clear();
    }
}

TEST_F(Board3DFilesTest, ABlindViaFromTheTopIsDrilledInTheUpperBodyAndCopperOnly) {
    SetType(4, 6);
    // The two copper layers are board layers 1 and 4, so a drill from 1 to 2 starts at the top
    // copper and ends before the bottom one.
    WritableLayerDesc(2).cfg.bnum = 1;
    WritableLayerDesc(4).cfg.bnum = 4;
    AddPolygon(1, Rectangle({0, 0}, 2 * kInch, 2 * kInch));
    AddPolygon(2, Rectangle({0, 0}, 2 * kInch, 2 * kInch));
    AddPolygon(4, Rectangle({0, 0}, 2 * kInch, 2 * kInch));
    // Layer 5 drills from board layer 1 to 2.
    LYDESC& drill = WritableLayerDesc(5);
    drill.name = "blind";
    ASSERT_TRUE(SetLayerDrillSpan(drill.name, drill.cfg.type, {1, 2}));
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(30, MakeShape(kShapeTool, 20 * kMil, 0)));
    OpenRegion({kUnselectedBank, 5, 1}, kFlash, BoardDCodes().GetDCodeIndex(30));
    ASSERT_TRUE(AddFlashElement({kInch, kInch}));
    Generate();
    const LAYER_FILE upper = File("BOLU");
    // Two loops mean the outline and the via, in that order, and only the via stands between VB
    // and VE.
    ASSERT_EQ(upper.loops.size(), 2u);
    EXPECT_FALSE(upper.loops[0].drilled);
    EXPECT_TRUE(upper.loops[1].drilled);
    EXPECT_EQ(File("BOLL").loops.size(), 1u);
    // The whole-board body keeps its outline alone, because the via does not go right through.
    EXPECT_EQ(File("BOL").loops.size(), 1u);
    EXPECT_EQ(File("CPU").loops.size(), 2u);
    EXPECT_EQ(File("CPL").loops.size(), 1u);
}

// The KiCad X2 board opened as a folder: every file of the folder is there,
// each file's triangles cover its contours, and the plated holes stand
// between VB and VE in both drilled bodies.
TEST_F(Board3DFilesTest, TheX2BoardGivesEveryFileWithItsTrianglesCoveringItsContours) {
    KV_SKIP_WITHOUT_SAMPLES();
    SeparatedList list;
    ASSERT_TRUE(ImportFolder(CurrentJob(), true, SampleBoardPath("kicad-x2-tests/x2ap"), list));
    Generate();
    // The bottom silkscreen draws nothing, so there is no SKL.
    EXPECT_FALSE(std::filesystem::exists(made.folder + "/SKL.txt"));
    for (const char* name :
         {"BOL", "BOLU", "BOLL", "CPU", "CPL", "SKU", "MSU", "MSL", "SPU", "SPL"}) {
        // A missing file is recorded and skipped, so the other files are still checked.
        if (!std::filesystem::exists(made.folder + "/" + name + ".txt")) {
            ADD_FAILURE() << name << " missing";
            continue;
        }
        const LAYER_FILE file = File(name);
        // Loops inside another loop are holes; loops are outlines first.
        double area = 0;
        for (const auto& loop : file.loops) {
            // The sign is kept here, unlike in LoopArea, so holes wound against their outline
            // subtract. A 10 by 10 outline gives 100 and an opposite 2 by 2 hole -4, together 96.
            double signedSum = 0;
            for (const auto& e : loop.edges) {
                signedSum += e[0].x * e[1].y - e[1].x * e[0].y;
            }
            area += signedSum / 2;
        }
        // The absolute value accepts either winding for the outlines. The added 1 leaves room for
        // rounding where the total area is small.
        EXPECT_NEAR(file.TriangleArea(), std::abs(area), std::abs(area) * 1e-3 + 1) << name;
        // The length test selects BOLU and BOLL and leaves out BOL.
        if (std::string_view(name).starts_with("BOL") && std::string_view(name).size() == 4) {
            EXPECT_TRUE(std::any_of(file.loops.begin(), file.loops.end(), [](const auto& loop) {
                return loop.drilled;
            })) << name;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(made.folder + "/Parameters.txt"));
}

} // namespace
} // namespace kv::board_3d_files_test
