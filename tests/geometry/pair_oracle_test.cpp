// Group pair classification against Boost.Geometry over random integer
// polygons whose boundaries stay more than 2 units apart.
#include "boost_polygons.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_probes.hpp"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_linestring.hpp>
#include <boost/geometry/geometries/multi_point.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace kv {

namespace {

using BPolygon = bg::model::polygon<BPoint>;
using BLines = bg::model::multi_linestring<BLine>;
using BPoints = bg::model::multi_point<BPoint>;

// One random polygon in two forms: the group under test and the same rings as Boost types. The
// boundary and vertices serve the distance filter in the test, not the comparison itself. AddRing
// fills the three Boost members but leaves group alone, so whoever builds a Shape must set group
// from the same points.
struct Shape {
    lPOLYGROUP group;
    BPolygon oracle;
    BLines boundary;
    BPoints vertices;
};

void AddRing(Shape& s, const std::vector<DPOINT>& ring, bool hole) {
    BPolygon& oracle = s.oracle;
    BLines& boundary = s.boundary;
    BPoints& vertices = s.vertices;
    BLine line;
    for (const DPOINT& p : ring) {
        line.push_back({p.x, p.y});
        vertices.push_back({p.x, p.y});
    }
    // The closing vertex gives the boundary its last edge, which the distance filter would
    // otherwise miss. An empty ring has no front, so the ring must hold at least one point.
    line.push_back(line.front());
    boundary.push_back(line);
    // A hole first appends an empty inner ring and then binds to it; both branches yield a
    // reference, so the assign below writes into the polygon and not into a copy.
    auto& target = hole ? (oracle.inners().emplace_back(), oracle.inners().back()) : oracle.outer();
    target.assign(line.begin(), line.end());
}

lPOLY PolyOf(const std::vector<DPOINT>& ring) {
    std::vector<std::int32_t> words;
    for (const DPOINT& p : ring) {
        words.push_back(static_cast<std::int32_t>(p.x));
        words.push_back(static_cast<std::int32_t>(p.y));
    }
    lPOLY poly;
    poly.SetVertexWords(words, 0);
    poly.RecomputeBBox();
    return poly;
}

// One generator feeds each draw, so the shapes depend on the order of calls: adding or moving a
// draw changes the polygons of later trials for the same seed.
class ShapeMaker {
public:
    explicit ShapeMaker(std::uint32_t seed) : random_(seed) {}

    double Uniform(double lo, double hi) {
        return std::uniform_real_distribution<>(lo, hi)(random_);
    }
    int Int(int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(random_); }

    // A star of n vertices about the centre with radii in [lo, hi], integer.
    std::vector<DPOINT> Star(DPOINT c, double lo, double hi, int n) {
        std::vector<DPOINT> ring;
        for (int i = 0; i < n; ++i) {
            // Vertex i stays within the middle 80% of its own sector, so the angles rise strictly
            // and the ring runs counter-clockwise. With n = 4, vertex 0 falls between 9 and 81
            // degrees and vertex 1 between 99 and 171.
            const double a = 2.0 * M_PI * (i + Uniform(0.1, 0.9)) / n;
            const double r = Uniform(lo, hi);
            ring.push_back({std::round(c.x + r * std::cos(a)), std::round(c.y + r * std::sin(a))});
        }
        return ring;
    }

    Shape Make(DPOINT c, double r) {
        Shape s;
        // Kind 0 puts the vertices on one circle, 1 varies their radii, 2 adds a hole and 3 is a
        // circle. A circle of radius 1e5 or more falls through to the plain star instead.
        const int kind = Int(0, 3);
        if (kind == 3 && r < 1e5) {
            // A circle; the oracle's chords stay within 1 unit of it.
            const auto cx = static_cast<std::int32_t>(c.x);
            const auto cy = static_cast<std::int32_t>(c.y);
            const auto d = static_cast<std::int32_t>(2 * r);
            s.group = lPOLYGROUP(lPOLY(cx, cy, d));
            // The division is done in integers, so an odd diameter rounds up: d = 200 gives 100
            // and d = 201 gives 101.
            const double radius = (d + 1) / 2;
            // A chord of n equal ones sags by radius * (1 - cos(pi / n)); solving for a sag of 1
            // gives n. Radius 100 needs 22.2 chords, hence 23.
            const int n = static_cast<int>(std::ceil(M_PI / std::acos(1.0 - 1.0 / radius)));
            std::vector<DPOINT> ring;
            for (int i = 0; i < n; ++i) {
                const double a = 2.0 * M_PI * i / n;
                ring.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
            }
            AddRing(s, ring, false);
        } else {
            const bool convex = kind == 0;
            const std::vector<DPOINT> outline =
                Star(c, convex ? r : 0.5 * r, r, convex ? Int(3, 8) : Int(5, 20));
            s.group = lPOLYGROUP(PolyOf(outline));
            AddRing(s, outline, false);
            if (kind == 2) {
                const std::vector<DPOINT> hole = Star(c, 0.1 * r, 0.4 * r, Int(3, 10));
                s.group.AddHole(new lPOLY(PolyOf(hole)));
                AddRing(s, hole, true);
            }
        }
        // Boost's default polygon wants a clockwise outer ring, while these run counter-clockwise;
        // without this the areas and predicates would be wrong.
        bg::correct(s.oracle);
        return s;
    }

private:
    std::mt19937 random_;
};

TEST(PairOracle, ClassificationAgreesWithBoostGeometry) {
    ShapeMaker maker(20261213);
    int compared = 0;
    int intersecting = 0;
    int within = 0;
    for (int i = 0; i < 3000; ++i) {
        // Drawing the exponent spreads sizes evenly over the magnitudes from 100 to about 3.2e8.
        // The farthest coordinate is near 5e8 + 6.3e8 + 3.8e8 = 1.5e9, which still fits in 32
        // bits.
        const double scale = std::pow(10.0, maker.Uniform(2.0, 8.5));
        const DPOINT ca{std::round(maker.Uniform(-5e8, 5e8)), std::round(maker.Uniform(-5e8, 5e8))};
        const DPOINT cb{std::round(ca.x + maker.Uniform(-2.0, 2.0) * scale),
                        std::round(ca.y + maker.Uniform(-2.0, 2.0) * scale)};
        Shape a = maker.Make(ca, scale);
        Shape b = maker.Make(cb, scale * maker.Uniform(0.05, 1.2));
        // Boundaries that cross do so away from every vertex; none comes
        // within 2 units of the other without crossing it.
        if (bg::distance(a.vertices, b.boundary) <= 2.0 ||
            bg::distance(b.vertices, a.boundary) <= 2.0) {
            continue;
        }
        ++compared;
        GROUP_EDGE_TREES ra(a.group);
        GROUP_EDGE_TREES rb(b.group);
        const bool intersects = bg::intersects(a.oracle, b.oracle);
        const bool bInA = bg::within(b.oracle, a.oracle);
        intersecting += intersects ? 1 : 0;
        within += bInA ? 1 : 0;
        // Three answers are held against the oracle: a nonzero class means the areas meet, a
        // detailed class of 1 means b lies within a, and apart means disjoint.
        EXPECT_EQ(ClassifyPolyGroupPair(&ra, &rb) != 0, intersects) << i;
        EXPECT_EQ(ClassifyPolyGroupPairDetailed(&ra, &rb, 0) == 1, bInA) << i;
        EXPECT_EQ(GroupRecordsApart(&ra, &rb), bg::disjoint(a.oracle, b.oracle)) << i;
    }
    // These floors keep the test from passing on trials that were mostly skipped or mostly
    // disjoint: with 2501 compared pairs, more than 250 must intersect and more than 50 must be
    // nested.
    EXPECT_GT(compared, 2500);
    EXPECT_GT(intersecting, compared / 10);
    EXPECT_GT(within, compared / 50);
}

} // namespace

} // namespace kv
