/*
 * Checks how closed contours become nested polygons. A vertex list collects points and stores each
 * contour in a flat polygon list, which SortAndGroupPolygons then rewrites in place: contours that
 * meet themselves are cut or untwisted, repeats are dropped, and a contour inside another becomes
 * its hole, with outline and hole alternating by depth. Results are compared as short texts of
 * boxes, so the tests fix the order of the list as well as the nesting.
 */
#include "geometry/polygon/polygon_nesting.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

using NestPoints = std::vector<lPOINT>;

// One vertex list serves all contours, each begun by Open. Contours without an id get 0. A refused
// contour fails the test but lets the loop run on, so later list positions would then shift.
POINT_POLYGON_LIST NestList(const std::vector<NestPoints>& contours,
                            std::vector<std::int32_t> ids = {}) {
    POINT_POLYGON_LIST list;
    VERTEX_LIST vertices;
    for (std::size_t i = 0; i < contours.size(); ++i) {
        vertices.Open(true);
        for (const lPOINT p : contours[i]) {
            vertices.Append(p);
        }
        EXPECT_TRUE(vertices.StoreAsPolygon(list, i < ids.size() ? ids[i] : 0));
    }
    return list;
}

NestPoints NestSquare(std::int32_t x, std::int32_t y, std::int32_t side) {
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// Shoelace sum, positive for counter-clockwise. The last step reads Point(Count()), so it relies
// on that index giving the first point again; the products are taken in double because those of
// two 32-bit coordinates can overflow an int.
double NestTwiceArea(const POINT_POLYGON& poly) {
    double twice = 0;
    for (std::int32_t i = 0; i < poly.Count(); ++i) {
        const lPOINT a = poly.Point(i);
        const lPOINT b = poly.Point(i + 1);
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return twice;
}

// "box:holes" of every top-level polygon, holes and islands inside braces,
// each marked O(utline) or H(ole).
std::string NestingText(const NESTED_POINT_POLYGON& p) {
    std::string text = (p.outline != 0 ? "O" : "H") + std::to_string(p.points.Box().minx) + "," +
                       std::to_string(p.points.Box().miny) + "," +
                       std::to_string(p.points.Box().maxx);
    if (!p.holes.empty()) {
        text += "{";
        for (const NestedPointPolygonPtr& hole : p.holes) {
            text += NestingText(*hole) + " ";
        }
        // Each hole above ended in a space, so the last of these becomes the closing brace.
        text.back() = '}';
    }
    return text;
}

std::string NestingText(const POINT_POLYGON_LIST& list) {
    std::string text;
    for (const NestedPointPolygonPtr& p : list) {
        text += (text.empty() ? "" : " ") + NestingText(*p);
    }
    return text;
}

} // namespace

TEST(VertexList, StoresContoursOfThreePointsOrMore) {
    POINT_POLYGON_LIST list;
    VERTEX_LIST vertices;
    EXPECT_EQ(vertices.Open(true), 0);
    vertices.Append({0, 0});
    vertices.Append({10, 0});
    EXPECT_FALSE(vertices.StoreAsPolygon(list, 12));
    // A refused contour is thrown away as well. Otherwise the next one would start with these two
    // points left over.
    EXPECT_EQ(vertices.Count(), 0);
    // NestPoints on one line do not prepare.
    for (const lPOINT p : NestPoints{{0, 0}, {5, 5}, {10, 10}}) {
        vertices.Append(p);
    }
    EXPECT_FALSE(vertices.StoreAsPolygon(list, 12));
    for (const lPOINT p : NestSquare(0, 0, 10)) {
        vertices.Append(p);
    }
    vertices.EndContour(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->id, 0);
    EXPECT_EQ(list[0]->outline, 1);
    EXPECT_EQ(list[0]->points.Count(), 4);
}

TEST(SortAndGroupPolygons, NestsBySizeAndDropsRepeats) {
    struct CASE {
        const char* name;
        std::vector<NestPoints> contours;
        NESTING_MODE mode;
        const char* shape;
    };
    const std::vector<CASE> cases{
        {"island in a hole, given in any order",
         {NestSquare(40, 40, 20), NestSquare(0, 0, 100), NestSquare(20, 20, 60)},
         NESTING_MODE::Loose,
         "O0,0,100{H20,20,80{O40,40,60}}"},
        {"apart squares stay apart",
         {NestSquare(0, 0, 10), NestSquare(20, 0, 10)},
         NESTING_MODE::Loose,
         "O0,0,10 O20,0,30"},
        {"a repeated square, its points in another order, drops out once",
         {NestSquare(0, 0, 10), {{10, 10}, {0, 10}, {0, 0}, {10, 0}}},
         NESTING_MODE::Strict,
         "O0,0,10"},
        {"normalising only keeps the list flat",
         {NestSquare(0, 0, 100), NestSquare(20, 20, 20)},
         NESTING_MODE::NormaliseOnly,
         "O0,0,100 O20,20,40"},
        {"a hole touching its outline from inside nests in both rules",
         {NestSquare(0, 0, 100), {{0, 0}, {50, 10}, {10, 50}}},
         NESTING_MODE::Strict,
         "O0,0,100{H0,0,50}"},
    };
    for (const CASE& c : cases) {
        POINT_POLYGON_LIST list = NestList(c.contours);
        SortAndGroupPolygons(list, c.mode, {});
        EXPECT_EQ(NestingText(list), c.shape) << c.name;
    }
}

TEST(SortAndGroupPolygons, PolygonsOfOnePolygonIdNeverNest) {
    // Id words 11 and 12 name D-codes of polygon id 3, 13 one of id 0.
    NESTING_OPTIONS options;
    // Ids 11 and 12 both map to 3, so the small square stays beside the large one although it lies
    // inside it, and it also moves ahead of it in the list. With id 13, which maps to 0, the two
    // differ and the small square nests.
    options.polygonIdOf = [](std::int32_t id) { return id == 13 ? 0 : 3; };
    POINT_POLYGON_LIST list = NestList({NestSquare(0, 0, 100), NestSquare(20, 20, 20)}, {11, 12});
    SortAndGroupPolygons(list, NESTING_MODE::Loose, options);
    EXPECT_EQ(NestingText(list), "O20,20,40 O0,0,100");

    list = NestList({NestSquare(0, 0, 100), NestSquare(20, 20, 20)}, {11, 13});
    SortAndGroupPolygons(list, NESTING_MODE::Loose, options);
    EXPECT_EQ(NestingText(list), "O0,0,100{H20,20,40}");
}

TEST(SortAndGroupPolygons, OutlinesTouchingThemselvesAreCut) {
    // Two squares joined at a corner, drawn as one boundary.
    POINT_POLYGON_LIST list =
        NestList({{{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}, {0, 10}}});
    // (10, 10) occurs twice. Cutting there leaves points 2 to 5 as one square and the remaining
    // four as the other.
    SortAndGroupPolygons(list, NESTING_MODE::Strict, {});
    EXPECT_EQ(NestingText(list), "O0,0,10 O10,10,20");

    // A triangle notched into the bottom side, meeting it at one point,
    // becomes the square's hole.
    list = NestList({{{0, 0}, {15, 0}, {10, 10}, {20, 10}, {15, 0}, {30, 0}, {30, 30}, {0, 30}}});
    SortAndGroupPolygons(list, NESTING_MODE::Strict, {});
    EXPECT_EQ(NestingText(list), "O0,0,30{H10,0,20}");
    // Cutting out the triangle leaves (15, 0) in the middle of the bottom side; a count of 4 shows
    // that this point goes too.
    EXPECT_EQ(list[0]->points.Count(), 4);
}

TEST(SortAndGroupPolygons, HolesCrossingThemselvesAreUntwisted) {
    // A figure eight crossing itself at (50, 50): its lobes wind opposite
    // ways, so their areas cancel; untwisted they wind alike.
    const NestPoints eight{{50, 50}, {20, 20}, {10, 50}, {20, 80},
                           {50, 50}, {80, 10}, {90, 50}, {70, 80}};
    POINT_POLYGON_LIST list = NestList({NestSquare(0, 0, 100), eight});
    // Read before sorting, while the figure is still a list entry of its own: the right lobe gives
    // +2800 and the left one -2400.
    EXPECT_EQ(NestTwiceArea(list[1]->points), 2800 - 2400);
    SortAndGroupPolygons(list, NESTING_MODE::Loose, {});
    ASSERT_EQ(NestingText(list), "O0,0,100{H10,10,90}");
    // The absolute value leaves open which way the untwisted hole winds; the sum shows just that
    // both lobes now agree.
    EXPECT_EQ(std::abs(NestTwiceArea(list[0]->holes[0]->points)), 2800 + 2400);

    // A hole that only touches itself stays as it is.
    const NestPoints touching{{50, 50}, {20, 80}, {10, 50}, {20, 20},
                              {50, 50}, {80, 10}, {90, 50}, {70, 80}};
    list = NestList({NestSquare(0, 0, 100), touching});
    SortAndGroupPolygons(list, NESTING_MODE::Loose, {});
    ASSERT_EQ(NestingText(list), "O0,0,100{H10,10,90}");
    // Both lobes already wind the same way, +2400 and +2800, so there is nothing to untwist and
    // (50, 50) stays in the hole twice.
    EXPECT_EQ(list[0]->holes[0]->points.Count(), 8);
}

} // namespace kv
