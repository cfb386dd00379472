#include "geometry/polygon/edge_cleanup.hpp"
#include "poly_test_shapes.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr std::int32_t M = ARC_MARK;

std::vector<lPOINT> Vertices(const lPOLY& poly) {
    std::vector<lPOINT> points;
    poly.ForEachVertex([&points](lPOINT p) { points.push_back(p); });
    return points;
}

bool HasVertex(const lPOLY& poly, lPOINT p) {
    const std::vector<lPOINT> points = Vertices(poly);
    return std::find(points.begin(), points.end(), p) != points.end();
}

bool HasArc(const lPOLY& poly) {
    return std::find(poly.words, poly.words + poly.used, M) != poly.words + poly.used;
}

struct CLEAN_CASE {
    const char* name;
    std::vector<std::int32_t> words;
    std::uint32_t mode;
    bool changed;
    std::int32_t count;
    lPOINT kept;
    bool arcKept;
};

} // namespace

TEST(CleanPolygonEdges, RepairTable) {
    const std::vector<CLEAN_CASE> cases = {
        {"corner cut by a 2-unit edge",
         {0, 0, 1000, 0, 1000, 998, 998, 1000, 0, 1000},
         0,
         true,
         4,
         {1000, 1000},
         false},
        {"zigzag on the bottom side",
         {0, 0, 500, 0, 500, 3, 1000, 3, 1000, 1000, 0, 1000},
         0,
         true,
         4,
         {1000, 3},
         false},
        {"slot 4 wide with unequal sides",
         {0, 0, 1000, 0, 1000, 1000, 404, 1000, 404, 500, 400, 500, 400, 900, 0, 900},
         0,
         true,
         6,
         {404, 900},
         false},
        {"segment continuing an arc",
         {0, 0, M, 0, 0, 1000, 3, 1000, 0, 707, 707, 669, 743},
         0,
         true,
         3,
         {669, 743},
         true},
        {"arc of size 4",
         {M, 0, 0, 2, 1, -2, 0, 2, 0, 2, -100, -2, -100},
         0,
         true,
         4,
         {2, 0},
         false},
        {"arc of size 20 rising 10",
         {M, 0, 0, 10, 1, -10, 0, 10, 0, 10, -100, -10, -100},
         0,
         false,
         4,
         {10, 0},
         true},
        {"pinch point in mode 1",
         {0, 0, 100, 0, 50, 50, 100, 100, 0, 100, 50, 50},
         1,
         false,
         6,
         {50, 50},
         false},
    };
    for (const CLEAN_CASE& c : cases) {
        lPOLY poly = WordPoly(c.words);
        const std::vector<std::int32_t> before = WordsOf(poly);
        EXPECT_EQ(CleanPolygonEdges(poly, c.mode, 10), c.changed) << c.name;
        EXPECT_EQ(poly.count, c.count) << c.name;
        EXPECT_TRUE(HasVertex(poly, c.kept)) << c.name;
        EXPECT_EQ(HasArc(poly), c.arcKept) << c.name;
        if (!c.changed) {
            EXPECT_EQ(WordsOf(poly), before) << c.name;
        }
    }
}

TEST(CleanPolygonEdges, ArcFoldingBackAlongASegmentIsCutBack) {
    // A long thin spike: out along a segment, back along a shallow arc.
    lPOLY poly = WordPoly({0, 0, 1000, 0, 1000, 1000, 520, 1000, M, -9475, 2000, 10025, 1, 500,
                           3000, 500, 1000, 0, 1000});
    ASSERT_TRUE(CleanPolygonEdges(poly, 0, 10));
    EXPECT_LT(poly.box.maxy, 2900);
    EXPECT_GT(poly.box.maxy, 1000);
}
