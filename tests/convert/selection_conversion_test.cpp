/*
 * Puts polygons into the selected bank, runs one conversion operation on them and checks the
 * counts, the status text and the resulting board. Tests build their polygons with Selected,
 * recompute the active layer range, set what the operation reads from settings, such as the fill
 * D-code, and then call Convert. Results are mostly read back from the text dump, where polygons
 * show as k3 lines, traces as k1 and pads as k0. Polygons that an operation cannot handle, and
 * boards on which it fails midway, have to stay unchanged.
 */
#include "../board/command_board.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "convert/selection_conversion.hpp"
#include "geometry/polygon/edge_list.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {

namespace {

// The words are x and y in turn, one pair per vertex. The box is recomputed once the vertices are
// in, before the polygon is handed out.
lPOLY* NewPoly(std::vector<std::int32_t> words) {
    auto* poly = new lPOLY;
    poly->SetVertexWords(words, 0);
    poly->RecomputeBBox();
    return poly;
}

class SelectionConversionTest : public CommandBoardTest {
protected:
    CONVERSION_COUNTS Convert(int operation, std::int32_t argument = 0) {
        return ConvertSelection(settings, operation, argument);
    }

    static void Selected(lPOLYGROUP* group, int layer = 1) {
        // Each call opens a region of its own on sub-layer 1 of the selected bank, and the group
        // is then added to that region.
        OpenRegion({kSelectedBank, layer, 1}, kRegionKind, 0);
        AddRegionElement(group);
    }
    // A 1000-unit square with a 400-unit square hole in its middle.
    static lPOLYGROUP* SquareWithHole() {
        lPOLYGROUP* group = NewSquareGroup({0, 0}, 1000);
        // The hole runs round the opposite way to the outline, which goes from (0,0) along the x
        // axis first.
        group->AddHole(NewPoly({300, 300, 300, 700, 700, 700, 700, 300}));
        return group;
    }

    // The elements of the bank.
    static std::uint32_t Count(std::uint32_t bank) {
        std::uint32_t count = 0;
        for (std::size_t layer = 1; layer <= 8; ++layer) {
            // The limit is the largest 32-bit value, so the count is never cut short.
            count += CountElementsInEntryUpTo(Board().banks[bank].entries[layer], 0xFFFFFFFFU);
        }
        return count;
    }

    SELECTION_CONVERSION_SETTINGS settings;
};

TEST_F(SelectionConversionTest, EachOperationReportsItsCounts) {
    struct CASE {
        int operation;
        std::int32_t argument;
        // Produced first, acted on second: {4, 3} reads as 3 polygons split into 4 strips.
        CONVERSION_COUNTS counts;
        const char* status;
    };
    // The counts follow from the three shapes set up below, a plain square, a square with a hole
    // and a circle. Only the circle has arcs to turn into chords, only the second has a hole to
    // separate, and the two squares have corners to round. For traces, the square gives 4 and the
    // one with a hole 8, which leaves 4 of the 16 for the circle.
    const CASE cases[] = {
        {kOpMakeWellFormed, 0, {0, 0}, "All selected polygons were already well-formed"},
        {kOpArcsToChords, 0, {1, 1}, "One polygon changed"},
        {kOpPolygonsToStrips, 0, {4, 3}, "3 polygons split into 4 strips"},
        {kOpSeparateHoles, 0, {2, 1}, "One polygon separated into 2"},
        {kOpInscribedPads, 0, {3, 3}, "3 polygons replaced with 3 pads"},
        {kOpChordsToArcs, 10, {0, 0}, "No polygons changed"},
        {kOpRoundChamfers, 0, {2, 2}, "2 polygons changed"},
        {kOpPolygonsToFTraces, 0, {16, 3}, "3 polygons converted into 16 traces"},
        {kOpSkeletons, 0, {64, 3}, "3 polygons replaced with skeleton"},
        {kOpCombineShortStraights, 10, {0, 0}, "No polygons changed. 0 vertices removed"},
        {kOpOffset, 0, {0, 0}, "No polygons offset"},
        {kOpOffset, 200, {3, 3}, "3 polygons offset"},
    };
    // Corners of the 1000-unit squares take a chamfer of about 100 units.
    settings.chamferRadius = {0.004, kUnitsMil};
    for (const CASE& test : cases) {
        // The operations replace their input, so the three polygons are built again for each case.
        ClearAllBanks();
        Selected(NewSquareGroup({0, 0}, 1000));
        Selected(SquareWithHole());
        Selected(new lPOLYGROUP(CirclePolygon({5000, 0}, 1000)));
        ComputeActiveLayerRange();
        EXPECT_EQ(Convert(test.operation, test.argument), test.counts) << test.status;
        EXPECT_EQ(platform.StatusText(), test.status);
    }
}

TEST_F(SelectionConversionTest, PolygonsToFTracesDrawOutlinesAndHolesApart) {
    Selected(SquareWithHole());
    ComputeActiveLayerRange();
    EXPECT_EQ(Convert(kOpPolygonsToFTraces), (CONVERSION_COUNTS{8, 1}));
    EXPECT_EQ(platform.StatusText(), "One polygon converted into 8 traces");
    const DCODE_TABLE& table = BoardDCodes();
    // Outlines use the first polygon D-code and holes the second. Both have to exist before they
    // are used as an index into the table.
    ASSERT_NE(table.polygonDCodes[0], kNoDCode);
    ASSERT_NE(table.polygonDCodes[1], kNoDCode);
    const std::uint32_t outer = table.Record(table.polygonDCodes[0]).number;
    const std::uint32_t inner = table.Record(table.polygonDCodes[1]).number;
    EXPECT_NE(outer, inner);
    EXPECT_EQ(CountLines(FormatString("k1 D%u ", outer)), 4);
    EXPECT_EQ(CountLines(FormatString("k1 D%u ", inner)), 4);
}

TEST_F(SelectionConversionTest, FillDrawsTheShrunkOutlineAndHatchesIt) {
    settings.fillDCode = 20;
    RoundDCode(20, 1000);
    Selected(NewSquareGroup({0, 0}, 10000));
    ComputeActiveLayerRange();
    const CONVERSION_COUNTS counts = Convert(kOpFillWithTraces);
    EXPECT_EQ(counts.acted, 1);
    EXPECT_EQ(platform.StatusText(),
              FormatString("One polygon replaced with %d traces", counts.produced));
    std::vector<std::int32_t> rows;
    for (const std::string& line : DumpBoard()) {
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        // A line that is not a D20 trace fails here, so this also shows that the polygon itself is
        // gone.
        ASSERT_EQ(std::sscanf(line.c_str(), "k1 D20 %d,%d-%d,%d", &x1, &y1, &x2, &y2), 4) << line;
        if (y1 == y2) {
            rows.push_back(y1);
        }
    }
    std::sort(rows.begin(), rows.end());
    // Outline and hatch can both draw a horizontal line at the same height; without this a pitch
    // of 0 could be measured.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    ASSERT_GE(rows.size(), 3u);
    // The overlap is a tenth of the width at most.
    const std::int32_t pitch = rows[2] - rows[1];
    // Taken between the second and third row, since the lowest one is the bottom edge of the
    // outline. Neighbouring traces 1000 wide overlap by half a mil or 100 units, whichever is
    // less, so the pitch is at least 900.
    EXPECT_EQ(pitch, 1000 - std::min(MilsToDbUnits(0.5), 100));
}

TEST_F(SelectionConversionTest, FillTooWideAsksAndKeepsThePolygon) {
    settings.fillDCode = 20;
    // A trace 20000 wide cannot fit into a square of 10000.
    RoundDCode(20, 20000);
    Selected(NewSquareGroup({0, 0}, 10000));
    ComputeActiveLayerRange();
    const std::vector<std::string> before = Snapshot();
    platform.boxes.answers.push_back(platform::BoxAnswer::Yes);
    EXPECT_EQ(Convert(kOpFillWithTraces), (CONVERSION_COUNTS{0, 0}));
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("too small to be filled with D20"), std::string::npos)
        << platform.BoxTexts().back();
    EXPECT_EQ(Snapshot(), before);
}

// A polygon whose edges cross is refused by the Voronoi kit: it stays as it
// was, the other polygon still converts, and one box says so at the end.
TEST_F(SelectionConversionTest, ASkeletonTheVoronoiKitRefusesLeavesOnlyThatPolygon) {
    // The edge from (0,0) to (1000,1000) crosses the one from (1000,0) to (0,1000) at (500,500).
    Selected(NewPolygonGroup({0, 0, 1000, 1000, 1000, 0, 0, 1000}));
    Selected(NewPolygonGroup({5000, 0, 6000, 0, 6000, 600, 5000, 600}));
    ComputeActiveLayerRange();
    // The five traces are those of the rectangle alone: four diagonals from its corners and the
    // ridge joining them. The refused polygon is not counted as acted on.
    EXPECT_EQ(Convert(kOpSkeletons), (CONVERSION_COUNTS{5, 1}));
    EXPECT_EQ(platform.StatusText(), "One polygon replaced with skeleton");
    EXPECT_EQ(platform.BoxTexts(),
              std::vector<std::string>{
                  "The skeleton of some polygons could not be computed.\nThey were left "
                  "unchanged"});
    EXPECT_EQ(CountLines("[0,0,1000,1000,1000,0,0,1000]"), 1);
    EXPECT_EQ(CountLines("k3 "), 1) << "only the crossed polygon is left a polygon";
}

TEST_F(SelectionConversionTest, SkeletonCoordinatesAreEven) {
    Selected(NewPolygonGroup({0, 0, 1000, 0, 1000, 600, 0, 600}));
    ComputeActiveLayerRange();
    EXPECT_EQ(Convert(kOpSkeletons), (CONVERSION_COUNTS{5, 1}));
    EXPECT_EQ(platform.StatusText(), "One polygon replaced with skeleton");
    for (const std::string& line : DumpBoard()) {
        int x1 = 1;
        int y1 = 1;
        int x2 = 1;
        int y2 = 1;
        // The D-code number is skipped by %*d and not counted, so 4 means that all four
        // coordinates were read.
        ASSERT_EQ(std::sscanf(line.c_str(), "k1 D%*d %d,%d-%d,%d", &x1, &y1, &x2, &y2), 4) << line;
        // The lowest bit of the combined value is clear only if all four coordinates are even.
        EXPECT_EQ((x1 | y1 | x2 | y2) & 1, 0) << line;
    }
}

TEST_F(SelectionConversionTest, NothingToConvertSaysSo) {
    // The selection is not empty, but a pad is no polygon, so the operations have nothing to act
    // on.
    Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
    ComputeActiveLayerRange();
    for (const int operation : {kOpMakeWellFormed, kOpOffset, kOpSeparateHoles}) {
        EXPECT_EQ(Convert(operation, 100), (CONVERSION_COUNTS{0, 0}));
        EXPECT_EQ(platform.StatusText(), "There are no polygons in the selection");
    }
}

TEST_F(SelectionConversionTest, OnePolygonAlreadySoundIsSaidSo) {
    Selected(NewSquareGroup({0, 0}, 1000));
    ComputeActiveLayerRange();
    EXPECT_EQ(Convert(kOpMakeWellFormed), (CONVERSION_COUNTS{0, 0}));
    EXPECT_EQ(platform.StatusText(), "Selected polygon was already well-formed");
}

TEST_F(SelectionConversionTest, SeparatedHolesAreSelectedAndTheOutlineIsNot) {
    Selected(SquareWithHole());
    ComputeActiveLayerRange();
    EXPECT_EQ(Convert(kOpSeparateHoles), (CONVERSION_COUNTS{2, 1}));
    // One polygon became two: the hole, now a polygon of its own, stays selected while its outline
    // moves to the unselected bank.
    EXPECT_EQ(Count(kSelectedBank), 1u);
    EXPECT_EQ(Count(kUnselectedBank), 1u);
    EXPECT_EQ(CountLines("[300,300,300,700,700,700,700,300]"), 1);
}

TEST_F(SelectionConversionTest, AttachedHolesGoIntoTheirOutlinesPerLayer) {
    Selected(NewSquareGroup({0, 0}, 10000));
    Selected(NewPolygonGroup({3000, 3000, 3000, 7000, 7000, 7000, 7000, 3000}));
    Selected(NewPolygonGroup({3000, 3000, 3000, 7000, 7000, 7000, 7000, 3000}), 2);
    ComputeActiveLayerRange();
    // On layer 1 the small square becomes a hole of the large one. The same square on layer 2 has
    // no outline around it there and stays a polygon, so three polygons go in and two come out.
    EXPECT_EQ(Convert(kOpAttachHoles), (CONVERSION_COUNTS{2, 3}));
    EXPECT_EQ(platform.StatusText(), "3 polygons grouped, 2 resulting");
    EXPECT_EQ(
        CountLines("[0,0,10000,0,10000,10000,0,10000][3000,3000,3000,7000,7000,7000,7000,3000]"),
        1);
    EXPECT_EQ(CountLines("L2/1"), 1);
}

TEST_F(SelectionConversionTest, InscribedPadOfARectangleSitsOnItsCentreLine) {
    Selected(NewPolygonGroup({0, 0, 1000000, 0, 1000000, 600000, 0, 600000}));
    ComputeActiveLayerRange();
    EXPECT_EQ(Convert(kOpInscribedPads), (CONVERSION_COUNTS{1, 1}));
    const std::vector<std::string> lines = DumpBoard();
    ASSERT_EQ(lines.size(), 1u);
    unsigned number = 0;
    int x = 0;
    int y = 0;
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "k0 D%u %d,%d", &number, &x, &y), 3) << lines[0];
    EXPECT_EQ(y, 300000);
    // The largest circle in the rectangle has its height as diameter, 600000, and can slide along
    // the centre line from x = 300000 to 700000 without leaving it, so only a range is checked.
    EXPECT_GE(x, 300000);
    EXPECT_LE(x, 700000);
    const DIX_DESC* dcode = BoardDCodes().FindDCode(static_cast<std::int32_t>(number));
    ASSERT_NE(dcode, nullptr);
    EXPECT_EQ(dcode->shape.kind, kShapeRound);
    EXPECT_EQ(dcode->shape.x, 600000);
}

TEST_F(SelectionConversionTest, OffsetGrowsEachBoundaryByHalfTheDistance) {
    Selected(NewSquareGroup({0, 0}, 1000));
    ComputeActiveLayerRange();
    EXPECT_EQ(Convert(kOpOffset, 200), (CONVERSION_COUNTS{1, 1}));
    EXPECT_EQ(Count(kUnselectedBank), 1u);
    const REGION* region = Board().banks[kUnselectedBank].entries[1].first->chain;
    const lRECT box = PolyGroupListBBox(&static_cast<REGION_RECORD*>(region->records)->group);
    // An offset of 200 moves each side out by 100, so the square widens from 1000 to 1200 in all.
    EXPECT_EQ(box, (lRECT{-100, -100, 1100, 1100}));
    ClearAllBanks();
    Selected(NewSquareGroup({0, 0}, 1000));
    // Each side would move in by 1000, twice the 500 there is from a side to the middle. The
    // polygon still counts as acted on, with nothing produced.
    EXPECT_EQ(Convert(kOpOffset, -2000), (CONVERSION_COUNTS{0, 1})) << "the polygon vanishes";
    EXPECT_TRUE(DumpBoard().empty());
}

// A failure or a cancel at any point of any operation leaves the board as
// it was: no polygon is lost without its replacement.
TEST_F(SelectionConversionTest, FailuresLeaveTheBoardAsItWas) {
    // The fill operation in the list below needs a D-code that exists and is narrow enough for the
    // shapes.
    settings.fillDCode = 20;
    RoundDCode(20, 100);
    for (const int operation :
         {kOpPolygonsToFTraces, kOpMakeWellFormed, kOpArcsToChords, kOpPolygonsToStrips,
          kOpSeparateHoles, kOpAttachHoles, kOpFillWithTraces, kOpSkeletons, kOpInscribedPads,
          kOpRoundChamfers, kOpCombineShortStraights, kOpOffset}) {
        SCOPED_TRACE(operation);
        ExpectFailuresLeaveBoard(
            [] {
                // The last two vertices, (0,300) and (1,299), make an edge of about 1.4 units and
                // a slight dent in the left side, which gives the operations that tidy up outlines
                // something to work on.
                Selected(NewPolygonGroup({0, 0, 1000, 0, 1000, 600, 0, 600, 0, 300, 1, 299}));
                Selected(SquareWithHole(), 2);
                Selected(new lPOLYGROUP(CirclePolygon({5000, 0}, 1000)), 3);
                ComputeActiveLayerRange();
            },
            [this, operation] { Convert(operation, 200); });
    }
}

} // namespace

} // namespace kv
