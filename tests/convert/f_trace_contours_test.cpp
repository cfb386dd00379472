/*
 * Tests turning closed chains of F-class draws into polygons, and resizing a single closed
 * contour. Paths are drawn on a test board, Convert runs the selection conversion, and the outcome
 * is read from the counts, the status text, the dumped lines and PolygonShapes. The options object
 * is shared between test and conversion: it carries settings in, and findings such as the smallest
 * gap and the new tolerance out, so a repeated run starts from what the last one left unless it is
 * reset.
 */
#include "../board/command_board.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "convert/f_trace_contours.hpp"
#include "convert/selection_conversion.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

using Points = std::vector<lPOINT>;

// The first corner is repeated at the end, so Path makes four draws of it and the last one closes
// the loop.
Points SquarePath(lPOINT corner, std::int32_t size) {
    return {corner,
            {corner.x + size, corner.y},
            {corner.x + size, corner.y + size},
            {corner.x, corner.y + size},
            corner};
}

// Every polygon element as its polygons' vertex sets ("x,y", an arc's start
// with "@" and its centre's x), a group's polygons apart by " | "; sorted,
// so that neither the start vertex nor the direction matters.
std::vector<std::string> PolygonShapes() {
    std::vector<std::string> shapes;
    SET_OF_SMALL_INTS all([](int) { return true; }, 0);
    VisitAllRecordsWhile(all, [&] {
        const DBP& dbp = Board().currentDbp;
        // Returning true keeps the visit going, so other elements are merely passed over.
        if (dbp.region->kind != kRegionKind) {
            return true;
        }
        std::vector<std::vector<std::tuple<int, int, int>>> group;
        for (const lPOLY* poly = static_cast<const REGION_RECORD&>(*dbp.element).group.polys;
             poly != nullptr; poly = poly->next) {
            std::vector<std::tuple<int, int, int>> vertices;
            poly->ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
                const lPOINT p = edge.StartPoint();
                // A straight edge is marked with -1 and the text below shows a centre only from 0
                // up, so this works for arcs whose centre has an x of 0 or more.
                vertices.emplace_back(p.x, p.y, edge.IsArc() ? edge.centre.x : -1);
            });
            std::sort(vertices.begin(), vertices.end());
            group.push_back(vertices);
        }
        std::sort(group.begin(), group.end());
        std::string text;
        for (const auto& vertices : group) {
            text += text.empty() ? "" : " | ";
            for (const auto& [x, y, arc] : vertices) {
                // No space is put in front of the first vertex or of one that follows " | ", since
                // the separator already ends in a space.
                text += FormatString(text.empty() || text.back() == ' ' ? "%d,%d" : " %d,%d", x, y);
                text += arc >= 0 ? FormatString("@%d", arc) : std::string();
            }
        }
        shapes.push_back(text);
        return true;
    });
    std::sort(shapes.begin(), shapes.end());
    return shapes;
}

class FTraceContoursTest : public CommandBoardTest {
protected:
    FTraceContoursTest() {
        // Points at the member itself, so `options = {}` in a test resets the values the
        // conversion sees without setting the pointer again.
        settings.fTraces = &options;
        f1 = FDCode(20, 1);
        f2 = FDCode(21, 2);
    }

    // Takes a D-code number but returns its index, which is what the drawing helpers are given.
    std::uint32_t FDCode(std::int32_t number, std::int32_t fClass) {
        dcodes().SetDCodeShape(number, MakeShape(kShapePolygon, 0, fClass));
        return dcodes().GetDCodeIndex(number);
    }
    // Selected draws from each point to the next.
    static void Path(const Points& points, std::uint32_t dcode, int layer = 1) {
        OpenRegion({kSelectedBank, layer, 1}, kStraight, dcode);
        for (std::size_t i = 1; i < points.size(); ++i) {
            AddStraightElement({points[i - 1], points[i]});
        }
    }
    // The layer range is computed anew because tests draw between runs. The counts returned are
    // polygons produced, then traces used: {1, 4} for a square.
    CONVERSION_COUNTS Convert() {
        ComputeActiveLayerRange();
        return ConvertSelection(settings, kOpFTracesToPolygons, 0);
    }

    DisplayUnitsScope units{kUnitsMil, 1000};
    F_TO_POLYGONS options;
    SELECTION_CONVERSION_SETTINGS settings;
    std::uint32_t f1 = kNoDCode;
    std::uint32_t f2 = kNoDCode;
};

TEST_F(FTraceContoursTest, ClosedContoursBecomePolygons) {
    struct CASE {
        const char* name;
        std::function<void()> draw;
        bool nest;
        CONVERSION_COUNTS counts;
        const char* status;
        std::vector<std::string> polygons;
    };
    const CASE cases[] = {
        {"square",
         [this] {
             Path(SquarePath({0, 0}, 1000), f1);
         },
         true,
         {1, 4},
         "4 traces converted into one polygon",
         {"0,0 0,1000 1000,0 1000,1000"}},
        // Two loops meeting at one vertex are two polygons, whichever way
        // the walk turned there.
        {"figure eight",
         [this] {
             Path(SquarePath({0, 0}, 1000), f1);
             Path(SquarePath({1000, 1000}, 1000), f1);
         },
         true,
         {2, 8},
         "8 traces converted into 2 polygons",
         {"0,0 0,1000 1000,0 1000,1000", "1000,1000 1000,2000 2000,1000 2000,2000"}},
        // Classes never join: each square closes on its own although they
        // share an edge.
        {"classes apart",
         [this] {
             Path(SquarePath({0, 0}, 1000), f1);
             Path(SquarePath({1000, 0}, 1000), f2);
         },
         true,
         {2, 8},
         "8 traces converted into 2 polygons",
         {"0,0 0,1000 1000,0 1000,1000", "1000,0 1000,1000 2000,0 2000,1000"}},
        {"square in square nested",
         [this] {
             // The inner square lies wholly inside the outer one, so with nesting it becomes a
             // hole in the same group: one polygon from eight traces. The next case draws the same
             // with nesting off and gets two.
             Path(SquarePath({0, 0}, 10000), f1);
             Path(SquarePath({3000, 3000}, 4000), f1);
         },
         true,
         {1, 8},
         "8 traces converted into one polygon",
         {"0,0 0,10000 10000,0 10000,10000 | 3000,3000 3000,7000 7000,3000 7000,7000"}},
        {"square in square apart",
         [this] {
             Path(SquarePath({0, 0}, 10000), f1);
             Path(SquarePath({3000, 3000}, 4000), f1);
         },
         false,
         {2, 8},
         "8 traces converted into 2 polygons",
         {"0,0 0,10000 10000,0 10000,10000", "3000,3000 3000,7000 7000,3000 7000,7000"}},
        // A full circle is a circle at once; the open chain beside it stays.
        {"full circle",
         [this] {
             OpenRegion({kSelectedBank, 1, 1}, kArc, f1);
             // One arc is one trace. As a polygon it has four arc edges starting at the quarter
             // points, each shown with the centre's x of 5000.
             AddArcElement(lARC::SetCircle({5000, 0}, 1000));
             Path({{0, 0}, {100, 0}}, f1);
         },
         true,
         {1, 1},
         "1 traces converted into one polygon",
         {"4000,0@5000 5000,-1000@5000 5000,1000@5000 6000,0@5000"}},
    };
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.name);
        ClearAllBanks();
        // A run may change the options, the tolerance for one, and the next case must not inherit
        // that.
        options = {};
        options.nest = test.nest;
        test.draw();
        EXPECT_EQ(Convert(), test.counts);
        EXPECT_EQ(platform.StatusText(), test.status);
        EXPECT_EQ(PolygonShapes(), test.polygons);
    }
}

TEST_F(FTraceContoursTest, AGapStaysOpenUntilAutosetClosesIt) {
    const std::int32_t gap = MilsToDbUnits(0.1);
    Points points = SquarePath({0, 0}, 10000);
    // The last draw now stops short of the start by `gap`, leaving the loop open.
    points.back() = {0, gap};
    Path(points, f1);
    EXPECT_EQ(Convert(), (CONVERSION_COUNTS{0, 0}));
    const std::string& status = platform.StatusText();
    EXPECT_EQ(status.rfind("No closed loops found. Open found at ", 0), 0u) << status;
    EXPECT_NE(status.find("(gap=0.1 mil)"), std::string::npos) << status;
    EXPECT_EQ(options.smallestGap, gap);
    EXPECT_EQ(CountLines("k1 "), 4);
    // The failed run has raised the tolerance to the gap it found, so the second run closes the
    // loop with nothing else changed.
    EXPECT_EQ(options.tolerance.ToDatabaseSize(), gap);

    EXPECT_EQ(Convert(), (CONVERSION_COUNTS{1, 4}));
    EXPECT_EQ(options.openPoint.x, kNoOpenCoordinate);
    EXPECT_EQ(CountLines("k1 "), 0);
}

TEST_F(FTraceContoursTest, WithoutAutosetTheToleranceStays) {
    options.autoset = false;
    Path({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, f1);
    EXPECT_EQ(Convert(), (CONVERSION_COUNTS{0, 0}));
    // The chain runs from (0, 0) to (0, 1000), and the distance between these ends is reported
    // even though the tolerance is left at 0.
    EXPECT_EQ(options.smallestGap, 1000) << "the opening of the chain";
    EXPECT_EQ(options.tolerance.ToDatabaseSize(), 0);
}

// A gap is bridged to a free draw's end only: ends of draws already walked
// into polygons are never targets, however near, also after enough walks
// that the search's own record of free ends is renewed.
TEST_F(FTraceContoursTest, AGapIsBridgedToAFreeEndNeverToAWalkedOne) {
    // The bridge keeps both ends of the gap, (1000, 1000) and (1000, 1030), so four draws give
    // five vertices.
    const std::string bridged = "0,0 0,1000 1000,0 1000,1000 1000,1030";
    const std::string decoy = "1040,1030 1040,2030 2040,1030 2040,2030";
    for (const int farSquares : {0, 3}) {
        SCOPED_TRACE(farSquares);
        ClearAllBanks();
        options = {};
        // Wide enough for the gap of 30 and for the decoy corner at 40, so distance alone does not
        // rule the corner out.
        options.tolerance.SetFromDatabase(50);
        // Walked last drawn first: an open stub, then a square with a corner
        // 40 from the gapped loop's end, then the loop in two open pieces 30
        // apart.
        Path({{1000, 1030}, {0, 1000}, {0, 0}}, f1);
        Path({{0, 0}, {1000, 0}, {1000, 1000}}, f1);
        std::vector<std::string> polygons{decoy};
        for (int i = 0; i < farSquares; ++i) {
            Path(SquarePath({5000 * (i + 1), 5000}, 1000), f1);
            polygons.push_back(FormatString("%d,5000 %d,6000 %d,5000 %d,6000", 5000 * (i + 1),
                                            5000 * (i + 1), 5000 * (i + 1) + 1000,
                                            5000 * (i + 1) + 1000));
        }
        Path(SquarePath({1040, 1030}, 1000), f1);
        Path({{-5000, 0}, {-4900, 0}}, f1);
        polygons.push_back(bridged);
        // The shapes are compared in text order, where "10000,5000" comes before "5000,5000", so
        // building them by rising x is not enough.
        std::sort(polygons.begin(), polygons.end());
        // Four for the bridged loop, four for each far square and four for the decoy: 20 when
        // farSquares is 3. The stub is not counted.
        const auto traces = 4 + 4 * farSquares + 4;
        EXPECT_EQ(Convert(), (CONVERSION_COUNTS{farSquares + 2, traces}));
        EXPECT_EQ(PolygonShapes(), polygons);
        EXPECT_EQ(CountLines("k1 "), 1) << "the stub stays";
    }
}

TEST_F(FTraceContoursTest, NothingToTraceSaysSo) {
    Square({kSelectedBank, 1, 1}, {0, 0}, 1000);
    Path({{0, 0}, {1000, 0}}, d10);
    EXPECT_EQ(Convert(), (CONVERSION_COUNTS{0, 0}));
    EXPECT_EQ(platform.StatusText(), "There are no F-type traces in the selection");
}

TEST_F(FTraceContoursTest, PolygonsToFAndBackGiveThePolygonsBack) {
    OpenRegion({kSelectedBank, 1, 1}, kRegionKind, 0);
    lPOLYGROUP* holed = NewSquareGroup({0, 0}, 10000);
    holed->AddHole(new lPOLY(CirclePolygon({5000, 5000}, 2000)));
    AddRegionElement(holed);
    AddRegionElement(NewSquareGroup({20000, 0}, 3000));
    AddRegionElement(new lPOLYGROUP(CirclePolygon({40000, 0}, 1500)));
    ComputeActiveLayerRange();
    const std::vector<std::string> before = PolygonShapes();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(ConvertSelection(settings, kOpPolygonsToFTraces, 0).acted, 3);
    // The hole has to come back inside its square; left as a polygon of its own it would make
    // four.
    EXPECT_EQ(Convert().produced, 3);
    EXPECT_EQ(CountLines("k1 ") + CountLines("k2 "), 0);
    EXPECT_EQ(PolygonShapes(), before);
}

TEST_F(FTraceContoursTest, CrossingDrawsAreSplitSoAWalkTurnsThere) {
    // A square whose bottom and right draws run on past their corner.
    const auto draw = [this] {
        Path({{-500, 0}, {1000, 0}}, f1);
        Path({{1000, -500}, {1000, 1000}, {0, 1000}, {0, 0}}, f1);
    };
    draw();
    // The left draw ends on the bottom one at (0, 0), and the bottom one ends on the right one at
    // (1000, 0). Cutting the bottom and right draws there frees the four sides of the square from
    // the overshoots.
    EXPECT_EQ(Convert(), (CONVERSION_COUNTS{1, 4}));
    EXPECT_EQ(PolygonShapes(), std::vector<std::string>{"0,0 0,1000 1000,0 1000,1000"});
    EXPECT_EQ(CountLines("k1 D20 -500,0-0,0 "), 1) << "the overshoots stay as draws";
    EXPECT_EQ(CountLines("k1 D20 1000,-500-1000,0 "), 1);
    ClearAllBanks();
    // Without cuts at those points no chain returns to its start, so nothing is converted.
    options.continueAtOverlap = false;
    draw();
    EXPECT_EQ(Convert(), (CONVERSION_COUNTS{0, 0}));
}

// A failure or a cancel anywhere leaves the board as it was.
TEST_F(FTraceContoursTest, FailuresLeaveTheBoardAsItWas) {
    ExpectFailuresLeaveBoard(
        [this] {
            options = {};
            Path({{-500, 0}, {1000, 0}}, f1);
            Path({{1000, -500}, {1000, 1000}, {0, 1000}, {0, 0}}, f1);
            Path({{0, 2000}, {1000, 2000}}, f1);
            Path(SquarePath({3000, 0}, 1000), f1, 2);
            // The action calls ConvertSelection directly and not through Convert, so the range is
            // computed here.
            ComputeActiveLayerRange();
        },
        [this] { ConvertSelection(settings, kOpFTracesToPolygons, 0); });
}

class ResizeLoopTest : public FTraceContoursTest {
protected:
    // Returns the error text, or an empty string when nothing was thrown; in that case one contour
    // is expected to have been resized.
    std::string Resize(const char* amount) {
        try {
            ComputeActiveLayerRange();
            EXPECT_EQ(ResizeFTraceContour(options, DIM_OR_PERCENT(amount)), 1);
        } catch (const QXT_EXCEPTION& error) {
            return error.Text();
        }
        return {};
    }
};

TEST_F(ResizeLoopTest, APercentageIsOfTheInscribedDiameter) {
    const std::int32_t r = MilsToDbUnits(1000 / 25.4);
    OpenRegion({kSelectedBank, 1, 1}, kArc, f1);
    AddArcElement(lARC::SetCircle({0, 0}, r));
    EXPECT_EQ(Resize("10%"), "");
    const std::vector<std::string> lines = DumpBoard();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        int radius = 0;
        // The fixed part of the format also requires an arc of D20 centred on the origin, so each
        // line must still describe that circle.
        ASSERT_EQ(std::sscanf(line.c_str(), "k2 D20 0,0 r%d", &radius), 1) << line;
        // A tenth of the diameter is 0.2 r, shared between two sides, so the radius grows by 0.1
        // r; 2 units are left for rounding.
        EXPECT_NEAR(radius, r + r / 10, 2) << "the diameter grows by a tenth";
    }
}

TEST_F(ResizeLoopTest, AValueMovesEachSideByHalf) {
    Path(SquarePath({0, 0}, 1000), d10);
    EXPECT_EQ(Resize("0.02"), "") << "200 units";
    EXPECT_EQ(DumpBoard().size(), 4u);
    // 200 units in all are 100 for each side, so the corner at (0, 0) moves out to (-100, -100).
    EXPECT_EQ(CountLines("k1 D10 -100,-100-"), 1) << testing::PrintToString(DumpBoard());
}

TEST_F(ResizeLoopTest, BadSelectionsChangeNothing) {
    struct CASE {
        const char* name;
        std::function<void()> draw;
        const char* error;
    };
    const CASE cases[] = {
        {"open",
         [this] {
             Path({{0, 0}, {1000, 0}}, d10);
         },
         "No closed contour found in selection"},
        {"two",
         [this] {
             Path(SquarePath({0, 0}, 1000), d10);
             Path(SquarePath({3000, 0}, 1000), d10);
         },
         "Selection contains more than one closed contour"},
        {"two D-codes",
         [this] {
             // This selection holds two contours as well; the differing D-codes are what gets
             // reported.
             Path(SquarePath({0, 0}, 1000), d10);
             Path(SquarePath({3000, 0}, 1000), f1);
         },
         "Selection contains more than one D Code"},
        {"vanishes",
         [this] {
             Path(SquarePath({0, 0}, 1000), d10);
         },
         "Could not process selection"},
    };
    for (const CASE& test : cases) {
        SCOPED_TRACE(test.name);
        ClearAllBanks();
        test.draw();
        const std::vector<std::string> before = DumpBoard();
        // By the scale of the test above, -0.2 is -2000 units, or 1000 inwards on each side of a
        // square only 1000 wide, so nothing remains. The other cases use a small growth, which
        // leaves the selection itself as the reason to fail.
        EXPECT_EQ(Resize(std::string(test.name) == "vanishes" ? "-0.2" : "0.01"), test.error);
        EXPECT_EQ(DumpBoard(), before);
    }
}

} // namespace

} // namespace kv
