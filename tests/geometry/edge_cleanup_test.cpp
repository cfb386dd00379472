#include "geometry/polygon/edge_cleanup.hpp"
#include "poly_test_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <vector>

namespace kv {

namespace {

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
    // The sides part by 5 about 55 below the tip.
    EXPECT_LT(poly.box.maxy, 2960);
    EXPECT_GT(poly.box.maxy, 2930);
}

TEST(CleanPolygonEdges, TangentCuspOfLargeArcIsCutWhereItsSidesLieFiveApart) {
    // A rectangle minus the lower half of a disc of radius 1.8e8 whose
    // leftmost point is the rectangle's corner: arc and left side meet
    // tangentially, so they part only slowly (5 apart about 42,400 below the tip).
    lPOLY poly =
        WordPoly({-600000000, -150000000, 30000000, -150000000, 30000000, 210000000, M, -420000000,
                  210000000, 180000000, 1, -240000000, 210000000, -600000000, 210000000});
    const double before = std::fabs(poly.SignedArea());
    ASSERT_TRUE(CleanPolygonEdges(poly, 0, 10));
    std::int32_t leftTop = -150000000;
    for (const lPOINT p : Vertices(poly)) {
        if (p.x < -599990000) {
            leftTop = std::max(leftTop, p.y);
        }
    }
    EXPECT_GT(leftTop, 210000000 - 50000);
    EXPECT_LT(leftTop, 210000000 - 35000);
    EXPECT_NEAR(std::fabs(poly.SignedArea()), before, before * 1e-8);
}

TEST(CleanPolygonEdges, JointOffTangentOnlyByRoundingStaysPut) {
    // A round-ended trace at 45 degrees from a copper layer: the straight
    // sides meet the quarter arcs of the ends a fraction of a degree off
    // tangent, as rounding left them. Pass after pass must not walk them.
    const lPOLY trace = WordPoly(
        {1643559, 577546,  M,      1746000, 691401,  8000,   3,       1751659, 685746, M,
         1746000, 691400,  8000,   3,       1754000, 691400, M,       1746001, 691400, 8000,
         3,       1746000, 699400, 1740341, 697054,  M,      1637900, 583199,  8000,   3,
         1632241, 588854,  M,      1637900, 583200,  8000,   3,       1629900, 583200, M,
         1637899, 583200,  8000,   3,       1637900, 575200});
    for (const std::uint32_t mode : {0U, 1U, 2U}) {
        lPOLY poly = trace;
        CleanPolygonEdges(poly, mode, 10);
        EXPECT_NEAR(poly.SignedArea(), trace.SignedArea(), 2e4) << mode;
        EXPECT_EQ(poly.box, trace.box) << mode;
    }
}

TEST(CleanPolygonEdges, SmallPolygonIsNotGrownOutOfItsBox) {
    // A polygon of short edges 20 units across: neighbours of a short edge
    // whose lines meet far off must not be stretched out to meet there.
    lPOLY poly =
        WordPoly({915, -614, 910, -620, 911, -623, 922, -628, 930, -623, 930, -619, 925, -614});
    const lRECT box = poly.box;
    CleanPolygonEdges(poly, 1, 10);
    EXPECT_TRUE(box.ContainsPoint({poly.box.minx, poly.box.miny}));
    EXPECT_TRUE(box.ContainsPoint({poly.box.maxx, poly.box.maxy}));
}

TEST(CleanPolygonEdges, ShortEdgeBridgesToAnArcAndShortTailFolds) {
    // A 4-unit edge between the line x = 600 and an arc of radius 1000 about
    // the origin: the two meet at (600, 800).
    lPOLY bridged = WordPoly({0, 0, 600, 0, 600, 797, M, 0, 0, 1000, 3, 598, 801, 0, 1000});
    ASSERT_TRUE(CleanPolygonEdges(bridged, 0, 10));
    EXPECT_TRUE(HasVertex(bridged, {600, 800}));
    EXPECT_TRUE(HasArc(bridged));
    EXPECT_EQ(bridged.count, 4);

    // A 10-degree spike whose way back ends in a 3-unit tail next to its
    // way out: spike and tail go, leaving one vertex near the tail's end.
    lPOLY tailed =
        WordPoly({0, 0, 0, 2000, 2000, 2000, 2000, 0, 1044, 0, 1000, -1000, 996, -970, 999, -969});
    ASSERT_TRUE(CleanPolygonEdges(tailed, 0, 10));
    EXPECT_FALSE(HasVertex(tailed, {996, -970}));
    EXPECT_EQ(tailed.count, 6);
    // What a cut leaves is stable: a second clean finds nothing to do.
    EXPECT_FALSE(CleanPolygonEdges(tailed, 0, 10));
    lPOLY spiked = WordPoly({0, 0, 0, 2000, 2000, 2000, 2000, 0, 1044, 0, 1000, -1000, 956, 0});
    ASSERT_TRUE(CleanPolygonEdges(spiked, 0, 10));
    EXPECT_FALSE(CleanPolygonEdges(spiked, 0, 10));
}

TEST(CleanPolygonEdges, ShortTailFoldsTheWholeSpikeAway) {
    // A 3-degree spike 120 units deep on its way back, then a 3-unit tail
    // towards its way out. Folding leaves one vertex near the tail's end; a
    // plain spike cut would leave its 5-unit cut about 100 units further down.
    lPOLY poly = WordPoly({0, 0, 0, 2000, 2000, 2000, 2000, 0, 1100, 0, 1000, -2000, 1000, -1880,
                           1003, -1880, 700, -1000});
    ASSERT_TRUE(CleanPolygonEdges(poly, 0, 10));
    EXPECT_GT(poly.box.miny, -1890);
    const std::vector<lPOINT> points = Vertices(poly);
    ASSERT_EQ(points.size(), 7U);
    EXPECT_LE(AxisExactLength(points[5] - lPOINT{1003, -1880}), 10.0);
}

namespace {

double CornerDegrees(lPOINT prev, lPOINT v, lPOINT next) {
    const double a = std::atan2(prev.y - v.y, prev.x - v.x);
    const double b = std::atan2(next.y - v.y, next.x - v.x);
    double d = std::fabs(a - b) * 180.0 / 3.141592653589793;
    return d > 180.0 ? 360.0 - d : d;
}

double OffLine(lPOINT p, lPOINT a, lPOINT b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return std::fabs(dx * (static_cast<double>(p.y) - a.y) -
                     dy * (static_cast<double>(p.x) - a.x)) /
           std::sqrt(dx * dx + dy * dy);
}

// A star-shaped polygon with nothing to clean for tolerance t, or empty when
// the draw does not qualify.
std::vector<lPOINT> CleanStar(std::mt19937& random, std::uint32_t t) {
    std::uniform_int_distribution<int> counts(3, 12);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int n = counts(random);
    const double scale = std::pow(10.0, 2.0 + 6.0 * unit(random));
    std::vector<double> angles(static_cast<std::size_t>(n));
    for (double& a : angles) {
        a = unit(random) * 2.0 * 3.141592653589793;
    }
    std::sort(angles.begin(), angles.end());
    std::vector<lPOINT> points;
    for (const double a : angles) {
        const double r = scale * (0.5 + 0.5 * unit(random));
        points.push_back({static_cast<std::int32_t>(std::lround(r * std::cos(a))),
                          static_cast<std::int32_t>(std::lround(r * std::sin(a)))});
    }
    const std::size_t m = points.size();
    for (std::size_t i = 0; i < m; ++i) {
        const lPOINT prev = points[(i + m - 1) % m];
        const lPOINT v = points[i];
        const lPOINT next = points[(i + 1) % m];
        const double edge = std::max(std::abs(static_cast<double>(next.x) - v.x),
                                     std::abs(static_cast<double>(next.y) - v.y));
        if (edge <= std::max(5.0, static_cast<double>(t)) || OffLine(v, prev, next) <= 1.1 ||
            CornerDegrees(prev, v, next) <= 12.0) {
            return {};
        }
    }
    return points;
}

std::vector<std::int32_t> PointWords(const std::vector<lPOINT>& points) {
    std::vector<std::int32_t> words;
    for (const lPOINT p : points) {
        words.push_back(p.x);
        words.push_back(p.y);
    }
    return words;
}

} // namespace

TEST(CleanPolygonEdges, CleanOutlinesStayAndAPlantedVertexGoes) {
    constexpr std::uint32_t t = 10;
    std::mt19937 random(20240611);
    int checked = 0;
    int planted = 0;
    for (int draw = 0; draw < 2000 && checked < 300; ++draw) {
        const std::vector<lPOINT> points = CleanStar(random, t);
        if (points.empty()) {
            continue;
        }
        ++checked;
        const std::vector<std::int32_t> words = PointWords(points);
        lPOLY poly = WordPoly(words);
        ASSERT_FALSE(CleanPolygonEdges(poly, 0, t)) << "draw " << draw;
        ASSERT_EQ(WordsOf(poly), words) << "draw " << draw;

        // A vertex exactly on an edge, more than t and 5 from both its ends.
        for (std::size_t i = 0; i < points.size(); ++i) {
            const lPOINT a = points[i];
            const lPOINT b = points[(i + 1) % points.size()];
            const std::int32_t g = std::gcd(std::abs(b.x - a.x), std::abs(b.y - a.y));
            const lPOINT step{(b.x - a.x) / g, (b.y - a.y) / g};
            const std::int32_t k = g / 2;
            const lPOINT on{a.x + step.x * k, a.y + step.y * k};
            const auto far = [&on](lPOINT end) {
                return std::max(std::abs(on.x - end.x), std::abs(on.y - end.y)) > 11;
            };
            if (g < 2 || !far(a) || !far(b)) {
                continue;
            }
            std::vector<lPOINT> withVertex = points;
            withVertex.insert(withVertex.begin() + static_cast<std::ptrdiff_t>(i) + 1, on);
            lPOLY extra = WordPoly(PointWords(withVertex));
            ASSERT_TRUE(CleanPolygonEdges(extra, 0, t)) << "draw " << draw;
            ASSERT_EQ(WordsOf(extra), words) << "draw " << draw;
            ++planted;
            break;
        }
    }
    EXPECT_GE(checked, 100);
    EXPECT_GE(planted, 20);
}

} // namespace kv
