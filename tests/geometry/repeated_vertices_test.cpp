/*
 * Tests cutting a polygon that meets itself into simple pieces. Repeated vertices are the
 * junctions; where edges merely cross, vertices are first inserted at the crossing so that the
 * same idea applies. One splitter returns loose polygons, another returns groups with outline and
 * holes, and the same figure eight goes through both to show the difference. An input without any
 * contact yields an empty result and not a copy, so a caller has to go on using its own polygon.
 */
#include "geometry/polygon/repeated_vertices.hpp"
#include "geometry/polygon/self_crossings.hpp"
#include "poly_test_shapes.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

struct SPLIT_CASE {
    const char* name;
    std::vector<lPOINT> points;
    // Zero means the input needs no split, and then the area is 0 as well, since it is summed over
    // the pieces.
    std::size_t pieces;
    double area;
};

} // namespace

TEST(SplitAtRepeatedVerticesDifference, LoopsAtJunctions) {
    const std::vector<SPLIT_CASE> cases = {
        {"no repeated point", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, 0, 0.0},
        {"triangle", {{0, 0}, {1000, 0}, {0, 1000}}, 0, 0.0},
        {"figure eight of two counter-clockwise lobes",
         {{500, 500}, {1000, 250}, {1000, 750}, {500, 500}, {0, 750}, {0, 250}},
         2,
         250000.0},
        {"back-and-forth spike at a repeated vertex",
         {{0, 0}, {1000, 0}, {1000, 1000}, {500, 1000}, {500, 1500}, {500, 1000}, {0, 1000}},
         1,
         1e6},
    };
    for (const SPLIT_CASE& c : cases) {
        const lPOLY input = PointPoly(c.points);
        POLY_LIST out;
        SplitAtRepeatedVerticesDifference(input, out);
        ASSERT_EQ(out.size(), c.pieces) << c.name;
        double area = 0.0;
        for (const lPOLY& p : out) {
            // Each lobe of the figure eight has base 500 and height 500, so 125000, and the two
            // give 250000. Taking absolute values leaves the direction of the pieces unchecked.
            area += std::fabs(p.SignedArea());
            // The spike reaches y = 1500 but encloses nothing. This bound shows that it was
            // dropped, which the area could not show.
            EXPECT_LE(p.box.maxy, 1000) << c.name;
            EXPECT_GE(p.count, 3) << c.name;
        }
        EXPECT_NEAR(area, c.area, 1.0) << c.name;
    }
}

TEST(SplitAtSelfContacts, BowTieGivesTwoTriangles) {
    const lPOLY bowTie = PointPoly({{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}});
    lPOLY cut = bowTie;
    // The diagonals cross at (500, 500), and each of the two edges gets a vertex there: 4 + 2 = 6.
    // The second call finds only existing vertices and reports no change.
    ASSERT_TRUE(InsertSelfIntersectionVertices(cut, 0));
    EXPECT_EQ(cut.count, 6);
    EXPECT_FALSE(InsertSelfIntersectionVertices(cut, 0));

    // Takes the uncut bow tie, so the crossing has to be found and inserted inside the call.
    const POLY_LIST pieces = SplitAtSelfContacts(bowTie, 0);
    ASSERT_EQ(pieces.size(), 2U);
    for (const lPOLY& p : pieces) {
        EXPECT_EQ(p.count, 3);
        EXPECT_NEAR(std::fabs(p.SignedArea()), 250000.0, 1.0);
        bool atCrossing = false;
        p.ForEachVertex([&atCrossing](lPOINT v) {
            atCrossing = atCrossing || v == lPOINT{500, 500};
        });
        EXPECT_TRUE(atCrossing);
    }
    EXPECT_TRUE(
        SplitAtSelfContacts(PointPoly({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}), 0).empty());
}

TEST(SplitAtRepeatedVertices, KeyholeAndFigureEight) {
    // A square whose left side touches a clockwise inner loop at (0, 500).
    const lPOLY keyhole = PointPoly(
        {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 500}, {500, 700}, {500, 300}, {0, 500}});
    const lPOLY eight =
        PointPoly({{500, 500}, {1000, 250}, {1000, 750}, {500, 500}, {0, 750}, {0, 250}});
    // Both settings must give the same areas and the same structure here.
    for (const bool reorder : {true, false}) {
        std::list<lPOLYGROUP> out;
        SplitAtRepeatedVertices(keyhole, out, reorder);
        ASSERT_EQ(out.size(), 1U) << reorder;
        const lPOLYGROUP& g = out.front();
        // The outline is the full square of 1e6. The loop, with base 400 and height 500, gives
        // 100000 and hangs behind it as a hole instead of becoming a second group.
        EXPECT_NEAR(std::fabs(g.polys->SignedArea()), 1e6, 1.0) << reorder;
        ASSERT_NE(g.polys->next, nullptr) << reorder;
        EXPECT_EQ(g.polys->next->ComputeOrientation(), 1) << reorder;
        EXPECT_NEAR(std::fabs(g.polys->next->SignedArea()), 100000.0, 1.0) << reorder;
        EXPECT_EQ(g.polys->next->next, nullptr) << reorder;

        std::list<lPOLYGROUP> joined;
        SplitAtRepeatedVertices(eight, joined, reorder);
        // Unlike the splitter that returns loose polygons, this one leaves the two lobes together
        // as one polygon of 250000 without a hole.
        ASSERT_EQ(joined.size(), 1U) << reorder;
        EXPECT_EQ(joined.front().polys->next, nullptr) << reorder;
        EXPECT_NEAR(std::fabs(joined.front().polys->SignedArea()), 250000.0, 1.0) << reorder;
    }
    std::list<lPOLYGROUP> none;
    SplitAtRepeatedVertices(PointPoly({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}), none, true);
    EXPECT_TRUE(none.empty());
}

} // namespace kv
