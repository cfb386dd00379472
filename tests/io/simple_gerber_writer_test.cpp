/*
 * Checks the Gerber text that WriteSimpleGerberFile makes from the current job, character by
 * character where the file is short. The fixture opens an inch job with round apertures D10 and
 * D11, and its helpers add draws, flashes and polygons to sublayers of layer 1. WriteQuiet then
 * writes the job without a message, returns the file's text and leaves the number of items of each
 * element kind in counts. The last two tests call the writer directly, to see the closing message
 * and what a failed write leaves on disk.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/records/poly_group.hpp"
#include "io/gerber/write/simple_gerber_writer.hpp"
#include "scratch_fixture.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

namespace fs = std::filesystem;

// An inch job of resolution factor 100, whose database units are the file's
// units (4.6 inch), so coordinates are written as stored.
class SimpleGerberTest : public ScratchTest {
protected:
    JobScope scope;

    SimpleGerberTest() {
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
        SetMetricDatabase(false);
        SetResolutionFactor(100);
        BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, 10000, 0));
        BoardDCodes().SetDCodeShape(11, MakeShape(kShapeRound, 20000, 0));
        fs::create_directories(root + "/out");
    }
    // The resolution factor outlives the job, so the value found before the test is put back.
    ~SimpleGerberTest() override { SetResolutionFactor(savedResolution_); }

    // Records are prepended: the element listed first ends up first.
    static void Draws(int sublayer, std::int32_t dcode, std::vector<END_PTS> draws) {
        OpenRegion({kUnselectedBank, 1, sublayer}, kStraight, BoardDCodes().GetDCodeIndex(dcode));
        for (auto it = draws.rbegin(); it != draws.rend(); ++it) {
            AddStraightElement(*it);
        }
    }
    static void Flashes(int sublayer, std::int32_t dcode, std::vector<lPOINT> points) {
        OpenRegion({kUnselectedBank, 1, sublayer}, kFlash, BoardDCodes().GetDCodeIndex(dcode));
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            AddFlashElement(*it);
        }
    }
    // The clockwise form goes up first and the other one to the right; the tests use them for
    // holes and outlines. The polygon is made with new and passed on to NewPolyGroup or AddHole,
    // and the tests do not delete it afterwards.
    static lPOLY* Square(std::int32_t x, std::int32_t y, std::int32_t size, bool clockwise) {
        const std::vector<std::int32_t> words =
            clockwise
                ? std::vector<std::int32_t>{x, y, x, y + size, x + size, y + size, x + size, y}
                : std::vector<std::int32_t>{x, y, x + size, y, x + size, y + size, x, y + size};
        auto* poly = new lPOLY;
        poly->SetVertexWords(words, 0);
        // The box is derived from the vertices, so it is computed after they are set.
        poly->RecomputeBBox();
        return poly;
    }

    std::string Out(const std::string& name) const { return root + "/out/" + name; }
    std::string WriteQuiet(SIMPLE_GERBER_OPTIONS options = {}) {
        options.quiet = true;
        const std::string path = Out("quiet.gbr");
        EXPECT_TRUE(WriteSimpleGerberFile(CurrentJob(), path, options, counts));
        return Read(path);
    }

    KindCounts counts{};

private:
    // Member initialisers run before the constructor body, so this reads the factor before the
    // body sets it to 100.
    int savedResolution_ = ResolutionFactor();
};

TEST_F(SimpleGerberTest, ChainedDrawsWriteOnlyWhatChanges) {
    Draws(1, 10, {{{10, 0}, {100, 0}}, {{100, 0}, {100, 50}}, {{0, 50}, {100, 50}}});
    // Only the first point states both coordinates; after that an unchanged X, Y or D1 is left
    // out. The third draw is stored from (0, 50) to (100, 50) but is cut backwards, because the
    // pen already stands at its end.
    EXPECT_EQ(WriteQuiet(), "G1D10*X10Y0D2*X100D1*G1Y50*G1X0*M02*\r\n");
    // The counts are indexed by element kind; the 3 stands at kStraight.
    EXPECT_EQ(counts, (KindCounts{0, 3, 0, 0, 0, 0}));
}

TEST_F(SimpleGerberTest, ADrawFromThePenNeedsNoMoveAndAPointDrawIsSkipped) {
    Draws(1, 10, {{{0, 0}, {100, 0}}, {{7, 7}, {7, 7}}});
    // The pen starts at (0, 0), so there is no D2 move. The draw from (7, 7) to itself is neither
    // written nor counted.
    EXPECT_EQ(WriteQuiet(), "G1D10*X100Y0D1*M02*\r\n");
    EXPECT_EQ(counts[kStraight], 1u);
}

TEST_F(SimpleGerberTest, FlashesRepeatWithoutCoordinatesAndEachRegionSelectsAgain) {
    Draws(1, 10, {{{0, 0}, {100, 0}}});
    Flashes(1, 11, {{5, 5}, {5, 5}});
    const std::string text = WriteQuiet();
    // The second flash lies at the same point, so its coordinates are dropped, but D3 is repeated
    // because each D3 makes one flash.
    EXPECT_NE(text.find("D11*X5Y5D3*D3*"), std::string::npos) << text;
    EXPECT_EQ(counts[kFlash], 2u);
}

TEST_F(SimpleGerberTest, OnlyTheFirstArcOfTheFileStatesG75) {
    OpenRegion({kUnselectedBank, 1, 1}, kArc, BoardDCodes().GetDCodeIndex(10));
    // Clockwise half circles about (100, 0) and (300, 0), ends relative to
    // the centre.
    lARC second{{-100, 0}, {100, 0}, {300, 0}, 100, 0};
    lARC first{{-100, 0}, {100, 0}, {100, 0}, 100, 0};
    // The mask is derived from the arc's points, so it is computed once they are filled in.
    second.ComputeQuadrantMask();
    first.ComputeQuadrantMask();
    // Elements are prepended, so the arc to be written first is added last.
    AddArcElement(second);
    AddArcElement(first);
    EXPECT_EQ(WriteQuiet(), "G75*D10*X0Y0D2*G2X200I100J0D1*G2X400I100J0D1*M02*\r\n");
    EXPECT_EQ(counts[kArc], 2u);
}

TEST_F(SimpleGerberTest, APolygonWithAHoleIsTwoRegions) {
    lPOLYGROUP* group = NewPolyGroup(Square(0, 0, 900, false));
    group->AddHole(Square(300, 300, 300, true));
    OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, BoardDCodes().GetDCodeIndex(10));
    AddRegionElement(group);
    // Polygons carry no D-code, so none is selected.
    EXPECT_EQ(WriteQuiet(), "G36*G1X900Y0D1*G1Y900*G1X0*G1Y0*G37*"
                            "G36*G1X300Y300D2*Y600D1*G1X600*G1Y300*G1X300*G37*M02*\r\n");
    // The outline and its hole count as one region each.
    EXPECT_EQ(counts[kRegionKind], 2u);
}

TEST_F(SimpleGerberTest, OriginPaintLevelsAndHeader) {
    Flashes(1, 10, {{1000, 500}});
    Flashes(2, 11, {{0, 0}});
    SIMPLE_GERBER_OPTIONS options;
    options.origin = {1000, 0};
    options.paintLevelsOnly = true;
    // The origin is subtracted from the coordinates, so (1000, 500) becomes X0Y500. The flash on
    // sublayer 2 is left out because only paint levels are written.
    EXPECT_EQ(WriteQuiet(options), "D10*X0Y500D3*M02*\r\n");
    EXPECT_EQ(counts[kFlash], 1u);
    options.paintLevelsOnly = false;
    options.withHeader = true;
    const std::string text = WriteQuiet(options);
    // Format 4.6 means a millionth of an inch, which is one database unit at this resolution. The
    // first 30 characters reach just to the number of the first aperture, so its definition is not
    // compared.
    EXPECT_EQ(text.substr(0, 30), "%FSLAX46Y46*%\r\n%MOIN*%\r\n%ADD10") << text;
    // Two and not three: a write starts its counts afresh instead of adding to those of the write
    // before.
    EXPECT_EQ(counts[kFlash], 2u);
}

TEST_F(SimpleGerberTest, TheClosingMessageCountsWhatWasWritten) {
    Draws(1, 10, {{{0, 0}, {100, 0}}, {{0, 10}, {100, 10}}, {{0, 20}, {100, 20}}});
    OpenRegion({kUnselectedBank, 1, 1}, kArc, BoardDCodes().GetDCodeIndex(10));
    lARC arc{{-100, 0}, {100, 0}, {100, 500}, 100, 0};
    arc.ComputeQuadrantMask();
    AddArcElement(arc);
    lPOLYGROUP* group = NewPolyGroup(Square(0, 1000, 900, false));
    group->AddHole(Square(300, 1300, 300, true));
    OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, BoardDCodes().GetDCodeIndex(10));
    AddRegionElement(group);
    Flashes(1, 11, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
    const std::string path = Out("told.gbr");
    ASSERT_TRUE(WriteSimpleGerberFile(CurrentJob(), path, {}, counts));
    ASSERT_EQ(platform.BoxTexts().size(), 1u);
    // The arc is included in the 4 traces and also named on its own; the hole makes the second
    // polygon.
    EXPECT_EQ(platform.BoxTexts()[0],
              "4 traces (1 arcs), 2 polygons, 5 pads written to '" + path + "'");
}

TEST_F(SimpleGerberTest, FailuresLeaveNoPartialOutput) {
    Flashes(1, 10, {{0, 0}});
    // An empty name is refused without a message box, although the options do not ask for quiet.
    EXPECT_FALSE(WriteSimpleGerberFile(CurrentJob(), "", {}, counts));
    EXPECT_TRUE(platform.BoxTexts().empty());

    Write("out/old.gbr", "old bytes");
    system.fileWriter.failWrites = true;
    SIMPLE_GERBER_OPTIONS quiet;
    quiet.quiet = true;
    // Once over an existing file and once to a new name: the old bytes must survive, and the new
    // file must not appear.
    EXPECT_FALSE(WriteSimpleGerberFile(CurrentJob(), Out("old.gbr"), quiet, counts));
    EXPECT_FALSE(WriteSimpleGerberFile(CurrentJob(), Out("new.gbr"), quiet, counts));
    system.fileWriter.failWrites = false;
    EXPECT_EQ(LastErrorNumber(), 5);
    EXPECT_EQ(Read(Out("old.gbr")), "old bytes");
    EXPECT_FALSE(fs::exists(Out("new.gbr")));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root + "/out")) {
        ++files;
    }
    // The one file is old.gbr, so a leftover under another name would be noticed here.
    EXPECT_EQ(files, 1u) << "no temporary stays";
}

} // namespace
} // namespace kv
