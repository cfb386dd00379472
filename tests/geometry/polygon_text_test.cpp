/*
 * Checks the text form of polygons in both directions by comparing exact strings, vertices and raw
 * words. Points are written as "(x y)", an arc puts "M" and a point halfway along it between its
 * two ends, and the first point is repeated at the end to close the ring. Reading drops that
 * repeated point again, and malformed text raises a QXT_EXCEPTION.
 */
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/polygon_text.hpp"
#include "poly_test_shapes.hpp"
#include "polygon_checks.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

TEST(PolygonText, SquareWritesAndReadsBack) {
    const lPOLY square = BoxPoly(0, 0, 10, 10);
    const std::string text = PolygonToText(square);
    EXPECT_EQ(text, "(0 0)(10 0)(10 10)(0 10)(0 0)");
    EXPECT_EQ(Vertices(PolygonFromText(text)), Vertices(square));
}

TEST(PolygonText, ArcsAndNegativeCoordinatesRoundTrip) {
    // A sector of radius 25 about (-100, -100): its arc's halfway point lies
    // on the grid, so the three points give back the same centre.
    const lPOLY sector = WordPoly({-100, -100, M, -100, -100, 25, AF_ARC, -93, -76, -75, -100});
    // Measured from the centre, the ends are (7 24) and (25 0), and the written halfway point is
    // (20 15), also 25 away.
    const std::string text = PolygonToText(sector);
    EXPECT_EQ(text, "(-100 -100)(-93 -76)M(-80 -85)(-75 -100)(-100 -100)");
    const lPOLY back = PolygonFromText(text);
    EXPECT_EQ(WordsOf(back), WordsOf(sector)) << Dump(lPOLYGROUP(back));
    EXPECT_EQ(PolygonToText(back), text);
}

TEST(PolygonText, ReadingFollowsTheGrammar) {
    const lPOLY arc = PolygonFromText("(0 0)(10 0)M(12 5)(10 10)(0 0)");
    EXPECT_TRUE(arc.IsArcEntry(2)) << Dump(lPOLYGROUP(arc));
    // The arc entry's point is its start, written before the "M", not the through point (12 5).
    EXPECT_EQ(arc.PointOf(2), (lPOINT{10, 0}));
    EXPECT_EQ(Vertices(PolygonFromText("(0 0) (10 0) (10 10) (0 0)")),
              (std::vector<lPOINT>{{0, 0}, {10, 0}, {10, 10}}));
    // "M" counts only right after a ")": here (5 5) is a plain vertex.
    const lPOLY plain = PolygonFromText("(0 0) M(5 5)(10 0)(0 0)");
    EXPECT_FALSE(plain.HasArcEntry());
    EXPECT_TRUE(HasVertex(plain, {5, 5}));
    // Text without any point gives an empty polygon and no exception, whereas a lone "(0 0)" is
    // refused.
    EXPECT_EQ(PolygonFromText("").count, 0);
    EXPECT_EQ(PolygonFromText("no point here").count, 0);
}

TEST(PolygonText, OpenPolylineReadsBackClosed) {
    lPOLY open = PointPoly({{0, 0}, {10, 0}, {10, 10}});
    open.flags |= PF_OPEN;
    EXPECT_EQ(PolygonToText(open), "(0 0)(10 0)(10 10)(0 0)");
    EXPECT_FALSE(PolygonFromText(PolygonToText(open)).IsOpen());
}

TEST(PolygonText, MalformedTextIsRefused) {
    // 4294967296 is 2^32, which would wrap to 0 in 32 bits; the two extreme 32-bit values are
    // refused as well.
    for (const char* text :
         {"(0 0)", "(0 0)(10 0", "(0 0)M(5 5)", "(0 x)", "(0 x)(1 1)(0 1)", "(0 0)(1)(0 1)",
          "(0 0)(1 2 3)(0 1)", "(0 0)(1.5 2)(0 1)", "(0 0)(+1 2)(0 1)", "(0 0)(4294967296 0)(1 1)",
          "(0 0)(2147483647 0)(1 1)", "(0 0)(0 -2147483648)(1 1)", "(0 0)( )(0 1)"}) {
        try {
            PolygonFromText(text);
            ADD_FAILURE() << text << " was read";
        } catch (const QXT_EXCEPTION& e) {
            EXPECT_EQ(e.Text(), "Incorrect polygon format") << text;
        }
    }
}

} // namespace

} // namespace kv
