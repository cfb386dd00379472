#include "chord_points.hpp"
#include "clipper_oracle.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "subtraction.hpp"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <string>

namespace kv {

namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPoly = bg::model::polygon<BPoint, false>;
using BMulti = bg::model::multi_polygon<BPoly>;

struct SHAPE_MAKER {
    std::mt19937 rng;
    std::int32_t unit = 1;
    std::int32_t ox = 0;
    std::int32_t oy = 0;

    std::int32_t Pick(std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
    }
    lPOINT At(std::int32_t gx, std::int32_t gy) const {
        return {static_cast<std::int32_t>(ox + std::int64_t{gx} * unit),
                static_cast<std::int32_t>(oy + std::int64_t{gy} * unit)};
    }

    // The points as they are: a builder would drop a small hole.
    lPOLY Polygon(const std::vector<lPOINT>& pts) {
        std::vector<std::int32_t> words;
        for (const lPOINT p : pts) {
            words.push_back(p.x);
            words.push_back(p.y);
        }
        lPOLY p;
        p.SetVertexWords(words, 0);
        p.RecomputeBBox();
        return p;
    }
    lPOLY Rect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        return Polygon({At(x0, y0), At(x1, y0), At(x1, y1), At(x0, y1)});
    }
    lPOLY RandomRect() {
        const std::int32_t x0 = Pick(0, 8);
        const std::int32_t y0 = Pick(0, 8);
        return Rect(x0, y0, x0 + Pick(2, 8), y0 + Pick(2, 8));
    }
    lPOLY Ell() {
        const std::int32_t x = Pick(0, 6);
        const std::int32_t y = Pick(0, 6);
        const std::int32_t w = Pick(3, 8);
        const std::int32_t h = Pick(3, 8);
        return Polygon({At(x, y), At(x + w, y), At(x + w, y + 2), At(x + 2, y + 2),
                        At(x + 2, y + h), At(x, y + h)});
    }
    lPOLY Convex() {
        const lPOINT c = At(Pick(3, 9), Pick(3, 9));
        const double r = unit * (2.0 + Pick(0, 30) / 10.0);
        const int n = Pick(3, 9);
        const double phase = Pick(0, 100) / 100.0;
        std::vector<lPOINT> pts;
        for (int i = 0; i < n; ++i) {
            const double a = (i + phase) * 2.0 * std::numbers::pi / n;
            pts.push_back({c.x + static_cast<std::int32_t>(std::lround(r * std::cos(a))),
                           c.y + static_cast<std::int32_t>(std::lround(r * std::sin(a)))});
        }
        return Polygon(pts);
    }
    lPOLY Circle() {
        const lPOINT c = At(Pick(2, 10), Pick(2, 10));
        return lPOLY(c.x, c.y, unit * Pick(2, 8));
    }
    // A long box, and a triangle whose base runs along its top 0 to 2 units
    // off at each end and reaches past both ends.
    std::pair<lPOLYGROUP, lPOLYGROUP> NearParallel() {
        const std::int32_t length = Pick(1000, 60000) * unit;
        const std::int32_t height = Pick(20, 2000);
        const std::int32_t y0 = height + Pick(-2, 2);
        const std::int32_t y1 = height + Pick(-2, 2);
        const std::int32_t past = Pick(1, length / 2);
        const std::int32_t apex = Pick(0, 1) == 0 ? height + Pick(10, 20000) : -Pick(10, 20000);
        const lPOINT base0{ox - past, oy + y0};
        const lPOINT base1{ox + length + Pick(1, length / 2), oy + y1};
        const lPOINT top{ox + Pick(0, length), oy + apex};
        const bool ccw = apex > height;
        return {lPOLYGROUP(Polygon(
                    {{ox, oy}, {ox + length, oy}, {ox + length, oy + height}, {ox, oy + height}})),
                lPOLYGROUP(ccw ? Polygon({base0, base1, top}) : Polygon({base0, top, base1}))};
    }
    // Two outlines meeting at exactly one vertex: boxes at a corner, an L
    // and a box at its inner corner, circles tangent outside.
    std::pair<lPOLYGROUP, lPOLYGROUP> VertexTouch() {
        const std::int32_t w = Pick(2, 9) * unit;
        const std::int32_t h = Pick(2, 9) * unit;
        switch (Pick(0, 2)) {
        case 0:
            return {
                lPOLYGROUP(Rect(0, 0, w / unit, h / unit)),
                lPOLYGROUP(Rect(w / unit, h / unit, w / unit + Pick(1, 9), h / unit + Pick(1, 9)))};
        case 1: {
            const lPOLY ell = Ell();
            const lPOINT corner = ell.PointOf(0);
            return {lPOLYGROUP(ell), lPOLYGROUP(Polygon({{corner.x - w, corner.y - h},
                                                         {corner.x, corner.y - h},
                                                         corner,
                                                         {corner.x - w, corner.y}}))};
        }
        default: {
            const std::int32_t r1 = unit * Pick(1, 8);
            const std::int32_t r2 = unit * Pick(1, 8);
            return {lPOLYGROUP(lPOLY(ox, oy, 2 * r1)), lPOLYGROUP(lPOLY(ox + r1 + r2, oy, 2 * r2))};
        }
        }
    }
    // A valid operand: a small circle or polygon that collapses is drawn again.
    lPOLYGROUP Shape() {
        lPOLYGROUP g = AnyShape();
        while (lPOLYGROUP::IsDegenerate(&g) ||
               (g.polys->next != nullptr && lPOLY::IsDegenerate(g.polys->next))) {
            g = AnyShape();
        }
        return g;
    }
    lPOLYGROUP AnyShape() {
        lPOLYGROUP g;
        switch (Pick(0, 5)) {
        case 0:
            g.polys = new lPOLY(RandomRect());
            break;
        case 1:
            g.polys = new lPOLY(Ell());
            break;
        case 2:
            g.polys = new lPOLY(Convex());
            break;
        case 3:
            g.polys = new lPOLY(Circle());
            break;
        default: {
            const std::int32_t x0 = Pick(0, 4);
            const std::int32_t y0 = Pick(0, 4);
            g.polys = new lPOLY(Rect(x0, y0, x0 + 8, y0 + 8));
            g.AddHole(new lPOLY(
                Rect(x0 + Pick(1, 3), y0 + Pick(1, 3), x0 + Pick(4, 7), y0 + Pick(4, 7))));
            break;
        }
        }
        return g;
    }
};

// Chords stay within 1 unit of a small arc and within 1e-5 of the radius of
// a large one, which keeps the oracle's rings short.
constexpr double kChordDeviation = 1.0;
constexpr double kChordRelativeDeviation = 1e-5;

double Sagitta(double radius) {
    return std::max(kChordDeviation, radius * kChordRelativeDeviation);
}

BPoly ToBoost(const lPOLY& poly) {
    BPoly out;
    auto& ring = out.outer();
    for (const DPOINT p : ChordPoints(poly, kChordDeviation, kChordRelativeDeviation)) {
        ring.emplace_back(p.x, p.y);
    }
    ring.push_back(ring.front());
    return out;
}

BMulti ToBoost(const lPOLYGROUP& g) {
    BPoly outer = ToBoost(*g.polys);
    BMulti m{outer};
    bg::correct(m);
    for (const lPOLY* h = g.polys->next; h != nullptr; h = h->next) {
        BMulti hole{ToBoost(*h)};
        bg::correct(hole);
        BMulti diff;
        bg::difference(m, hole, diff);
        m = diff;
    }
    return m;
}

std::string Dump(const lPOLYGROUP& g) {
    std::string out;
    for (const lPOLY* q = g.polys; q != nullptr; q = q->next) {
        out += "[";
        for (std::int32_t i = 0; i < q->used; ++i) {
            out += std::to_string(q->words[i]) + ",";
        }
        out += "] ";
    }
    return out;
}

// A contact the self-intersection search reports next to a vertex is the
// rounding of an arc's end onto the grid: on a shallow arc a crossing point
// half a unit off the circle lies several units along it from the vertex.
bool CrossesItself(const lPOLY& poly) {
    if (!PolySelfIntersects(poly, 1)) {
        return false;
    }
    const lPOINT found = PairState().found;
    bool nearVertex = false;
    poly.ForEachVertex(
        [&](lPOINT v) { nearVertex = nearVertex || v.DistanceToD(found.x, found.y) <= 12.0; });
    return !nearVertex;
}

// Every result polygon is simple up to shared vertices, outlines run
// counter-clockwise, holes clockwise and inside their outline.
void ExpectWellFormed(const lPOLYGROUP* head, const std::string& what) {
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        EXPECT_EQ(g->polys->ComputeOrientation(), 0) << what;
        EXPECT_FALSE(CrossesItself(*g->polys)) << what;
        for (const lPOLY* h = g->polys->next; h != nullptr; h = h->next) {
            EXPECT_EQ(h->ComputeOrientation(), 1) << what;
            const lPOINT p = h->InteriorPoint();
            EXPECT_TRUE(g->polys->ContainsPoint(p.x, p.y)) << what;
        }
    }
}

TEST(PolyBooleanProperty, AreasAgreeWithEachOtherAndWithBoost) {
    SHAPE_MAKER maker{std::mt19937(12345)};
    const std::int32_t units[] = {1000, 7, 100000, 110000000};
    for (int trial = 0; trial < 3000; ++trial) {
        maker.unit = units[trial % 4];
        maker.ox = maker.unit >= 110000000 ? -900000000 : maker.Pick(-1000, 1000);
        maker.oy = maker.unit >= 110000000 ? -900000000 : maker.Pick(-1000, 1000);
        const lPOLYGROUP a = maker.Shape();
        const lPOLYGROUP b = maker.Shape();
        const std::string what =
            "trial " + std::to_string(trial) + " A " + Dump(a) + " B " + Dump(b);
        const double areaA = PolyGroupArea(&a);
        const double areaB = PolyGroupArea(&b);
        const double slack =
            1e-6 * (areaA + areaB) + 12.0 * (PolyGroupPerimeter(&a) + PolyGroupPerimeter(&b));

        const GroupListPtr inter = IntersectGroups(a, b);
        const double areaI = PolyGroupListArea(inter.get());
        ExpectWellFormed(inter.get(), what + " intersection");
        // Within the sliver allowance: a hole up to 12 wide may have been dropped.
        const auto holds = [](const lPOLYGROUP& g, lPOINT p) {
            return g.ContainsPoint(p.x, p.y) || g.DistanceToBoundary(p.x, p.y) <= 12U;
        };
        for (const lPOLYGROUP* g = inter.get(); g != nullptr; g = g->next) {
            GROUP_EDGE_TREES piece(*g);
            const lPOINT p = piece.InteriorPoint();
            EXPECT_TRUE(holds(a, p) && holds(b, p)) << what << " point " << p.x << "," << p.y;
        }

        lPOLYGROUP u(a);
        double areaU = areaA + areaB;
        switch (UnionTwoGroups(u, b)) {
        case UNION_KIND::NoMerge:
            EXPECT_NEAR(areaI, 0.0, slack) << what << " apart";
            break;
        case UNION_KIND::OperandA:
            EXPECT_NEAR(areaI, areaB, slack) << what << " A holds B";
            areaU = areaA;
            break;
        case UNION_KIND::OperandB:
            EXPECT_NEAR(areaI, areaA, slack) << what << " B holds A";
            areaU = areaB;
            break;
        case UNION_KIND::NewGroup:
            areaU = PolyGroupArea(&u);
            ExpectWellFormed(&u, what + " union");
            break;
        }
        EXPECT_NEAR(areaU + areaI, areaA + areaB, slack) << what;

        const SUBTRACTION d = Subtract(a, b);
        const double areaD = d.Area();
        if (d.status == 3) {
            for (const lPOLYGROUP* piece : d.Result()) {
                ExpectWellFormed(piece, what + " difference");
            }
        }
        EXPECT_NEAR(areaD, areaA - areaI, slack) << what << " status " << d.status;

        BMulti bi;
        bg::intersection(ToBoost(a), ToBoost(b), bi);
        const double chordSlack = slack + 2.0 * Sagitta(maker.unit * 8.0) *
                                              (PolyGroupPerimeter(&a) + PolyGroupPerimeter(&b));
        EXPECT_NEAR(areaI, bg::area(bi), chordSlack) << what;
    }
}

// The three operations against the identities, the validity of every
// result and Clipper's areas on the same chords.
void ExpectPairHolds(const lPOLYGROUP& a, const lPOLYGROUP& b, double slack, bool touchOnly,
                     const std::string& what) {
    const double areaA = PolyGroupArea(&a);
    const double areaB = PolyGroupArea(&b);
    const GroupListPtr inter = IntersectGroups(a, b);
    const double areaI = PolyGroupListArea(inter.get());
    ExpectWellFormed(inter.get(), what + " intersection");
    lPOLYGROUP u(a);
    const UNION_KIND kind = UnionTwoGroups(u, b);
    double areaU = areaA + areaB;
    if (kind == UNION_KIND::OperandA || kind == UNION_KIND::OperandB) {
        areaU = kind == UNION_KIND::OperandA ? areaA : areaB;
    } else if (kind == UNION_KIND::NewGroup) {
        ASSERT_NE(u.polys, nullptr) << what;
        areaU = PolyGroupArea(&u);
        ExpectWellFormed(&u, what + " union");
    }
    if (touchOnly) {
        EXPECT_EQ(kind, UNION_KIND::NoMerge) << what;
    }
    EXPECT_NEAR(areaU + areaI, areaA + areaB, slack) << what;
    const SUBTRACTION d = Subtract(a, b);
    for (const lPOLYGROUP* piece : d.Result()) {
        ExpectWellFormed(piece, what + " difference");
    }
    EXPECT_NEAR(d.Area(), areaA - areaI, slack) << what;
    const ClipperLib::Paths pa = ClipperPaths(a, kChordDeviation, kChordRelativeDeviation);
    const ClipperLib::Paths pb = ClipperPaths(b, kChordDeviation, kChordRelativeDeviation);
    EXPECT_NEAR(areaU, ClipperArea(ClipperResult(pa, pb, ClipperLib::ctUnion)), slack) << what;
    EXPECT_NEAR(areaI, ClipperArea(ClipperResult(pa, pb, ClipperLib::ctIntersection)), slack)
        << what;
}

TEST(PolyBooleanProperty, NearEdgesTouchesAndWideSpans) {
    SHAPE_MAKER maker{std::mt19937(271828)};
    for (int trial = 0; trial < 3200; ++trial) {
        const int family = trial % 4;
        maker.unit = family == 0 ? maker.Pick(1, 1000) : 100000;
        maker.ox = maker.Pick(-1000, 1000);
        maker.oy = maker.Pick(-1000, 1000);
        std::pair<lPOLYGROUP, lPOLYGROUP> pair;
        bool touchOnly = false;
        switch (family) {
        case 0:
            pair = maker.NearParallel();
            break;
        case 1:
            pair = maker.VertexTouch();
            touchOnly = true;
            break;
        case 2:
            // A box wider and taller than 2^31 units against a box, L or
            // convex polygon near the coordinate limits.
            maker.unit = 170000000;
            maker.ox = maker.oy = -1450000000;
            pair = {lPOLYGROUP(maker.Rect(maker.Pick(0, 2), maker.Pick(0, 2), maker.Pick(15, 17),
                                          maker.Pick(15, 17))),
                    lPOLYGROUP(maker.Pick(0, 2) == 0   ? maker.RandomRect()
                               : maker.Pick(0, 1) == 0 ? maker.Ell()
                                                       : maker.Convex())};
            break;
        default:
            // Shapes 10 to 30 units across, a few times the clean-up tolerances.
            maker.unit = 3;
            pair = {maker.Shape(), maker.Shape()};
            break;
        }
        const auto& [a, b] = pair;
        const std::string what = "family " + std::to_string(family) + " trial " +
                                 std::to_string(trial) + " A " + Dump(a) + " B " + Dump(b);
        const double chord = 2.0 * Sagitta(maker.unit * 8.0);
        const double slack = 1e-6 * (PolyGroupArea(&a) + PolyGroupArea(&b)) +
                             (12.0 + chord) * (PolyGroupPerimeter(&a) + PolyGroupPerimeter(&b));
        ExpectPairHolds(a, b, slack, touchOnly, what);
    }
}

} // namespace

} // namespace kv
