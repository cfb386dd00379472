/*
 * Puts thousands of generated polygon pairs through union, intersection and subtraction and checks
 * rules that hold without knowing the exact answer. Areas must satisfy the set identities and
 * agree with Boost or Clipper within a slack that grows with the perimeters; results must be well
 * formed. Two further tests look at the shape of differences: that arcs stay arcs, and that edges
 * do not cross. The random generators have fixed seeds and are drawn from in sequence, so an added
 * or removed draw changes the trials after it.
 */
#include "boost_polygons.hpp"
#include "clipper_oracle.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/primitives/exact.hpp"
#include "poly_test_shapes.hpp"
#include "polygon_checks.hpp"
#include "shape_maker.hpp"
#include "subtraction.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

TEST(PolyBooleanProperty, AreasAgreeWithEachOtherAndWithBoost) {
    SHAPE_MAKER maker{std::mt19937(12345)};
    // Taken in turn, 750 trials each, so that tolerances fixed in units are met at very different
    // scales.
    const std::int32_t units[] = {1000, 7, 100000, 110000000};
    for (int trial = 0; trial < 3000; ++trial) {
        maker.unit = units[trial % 4];
        // A large unit needs a start far on the negative side: from -900,000,000 there is room for
        // 27 steps of 110,000,000 below the 32-bit limit, from zero for 19.
        maker.ox = maker.unit >= 110000000 ? -900000000 : maker.Pick(-1000, 1000);
        maker.oy = maker.unit >= 110000000 ? -900000000 : maker.Pick(-1000, 1000);
        const lPOLYGROUP a = maker.Shape();
        const lPOLYGROUP b = maker.Shape();
        const std::string what =
            "trial " + std::to_string(trial) + " A " + Dump(a) + " B " + Dump(b);
        const double areaA = PolyGroupArea(&a);
        const double areaB = PolyGroupArea(&b);
        // Allows a strip 12 units wide along both boundaries plus a millionth of the areas. Two
        // squares of side 1000 get 12 * 8000 + 2 = 96,002.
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
            // Area alone would not notice a piece in the wrong place, so a point inside each piece
            // must also belong to both operands.
            GROUP_EDGE_TREES piece(*g);
            const lPOINT p = piece.InteriorPoint();
            EXPECT_TRUE(holds(a, p) && holds(b, p)) << what << " point " << p.x << "," << p.y;
        }

        // The union overwrites its first operand, and a is needed again for the difference.
        lPOLYGROUP u(a);
        // Right as it stands for NoMerge; the other kinds replace it.
        double areaU = areaA + areaB;
        switch (UnionTwoGroups(u, b)) {
        case UNION_KIND::NoMerge:
            EXPECT_NEAR(areaI, 0.0, slack) << what << " apart";
            break;
        case UNION_KIND::OperandA:
            // If A holds B, the intersection has to be the whole of B. This ties the kind to a
            // result computed separately.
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
        // With status 3 the difference consists of pieces on the stack, and those are checked as
        // outlines; the area is compared for every status.
        if (d.status == 3) {
            for (const lPOLYGROUP* piece : d.Result()) {
                ExpectWellFormed(piece, what + " difference");
            }
        }
        EXPECT_NEAR(areaD, areaA - areaI, slack) << what << " status " << d.status;

        const BMulti bi = BoostIntersection(ToBoost(a), ToBoost(b));
        // Boost works on straight edges, so its arcs are chords and cut a little off the shape.
        // The extra term allows for that along both perimeters.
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
    // The kind decides where the union's area comes from: an operand that holds the other is the
    // union itself, and NoMerge keeps the sum set above.
    if (kind == UNION_KIND::OperandA || kind == UNION_KIND::OperandB) {
        areaU = kind == UNION_KIND::OperandA ? areaA : areaB;
    } else if (kind == UNION_KIND::NewGroup) {
        // On failure this leaves the helper alone, and the calling test goes on with its next
        // trial.
        ASSERT_NE(u.polys, nullptr) << what;
        areaU = PolyGroupArea(&u);
        ExpectWellFormed(&u, what + " union");
    }
    if (touchOnly) {
        // Shapes sharing one vertex must not be merged, even though the areas would come out right
        // either way.
        EXPECT_EQ(kind, UNION_KIND::NoMerge) << what;
    }
    EXPECT_NEAR(areaU + areaI, areaA + areaB, slack) << what;
    const SUBTRACTION d = Subtract(a, b);
    for (const lPOLYGROUP* piece : d.Result()) {
        ExpectWellFormed(piece, what + " difference");
    }
    EXPECT_NEAR(d.Area(), areaA - areaI, slack) << what;
    // Both operands are cut into chords with the same settings, so the reference differs from the
    // true arcs by a bounded amount that the caller includes in slack.
    const ClipperLib::Paths pa = ClipperPaths(a, kChordDeviation, kChordRelativeDeviation);
    const ClipperLib::Paths pb = ClipperPaths(b, kChordDeviation, kChordRelativeDeviation);
    EXPECT_NEAR(areaU, ClipperArea(ClipperResult(pa, pb, ClipperLib::ctUnion)), slack) << what;
    EXPECT_NEAR(areaI, ClipperArea(ClipperResult(pa, pb, ClipperLib::ctIntersection)), slack)
        << what;
}

// Four families take turns, 800 trials each: nearly parallel edges, a shared vertex, very wide
// spans, and tiny shapes. Their failures have different causes, so the family number goes into the
// message.
TEST(PolyBooleanProperty, NearEdgesTouchesAndWideSpans) {
    SHAPE_MAKER maker{std::mt19937(271828)};
    for (int trial = 0; trial < 3200; ++trial) {
        const int family = trial % 4;
        // Unit and origin are set afresh in each trial, so the values that some families put in
        // below do not carry over to the next.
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
            // At most 17 units of 170,000,000 from here end at 1,440,000,000, inside the 32-bit
            // range. The sides are at least 15 - 2 = 13 units, or 2,210,000,000, which is more
            // than 2^31.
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
        // The chord error joins the 12 units of strip width here because ExpectPairHolds uses one
        // slack both for the identities and for the comparison with Clipper.
        const double slack = 1e-6 * (PolyGroupArea(&a) + PolyGroupArea(&b)) +
                             (12.0 + chord) * (PolyGroupPerimeter(&a) + PolyGroupPerimeter(&b));
        ExpectPairHolds(a, b, slack, touchOnly, what);
    }
}

// How far the point lies outside the group (0 inside or on it), and how far
// inside (0 outside or on it), measured on the true arcs.
double DepthOutside(const lPOLYGROUP& g, lPOINT p) {
    // A point on the boundary gives 0 whichever way ContainsPoint decides, as its distance is 0
    // too.
    return g.ContainsPoint(p.x, p.y) ? 0.0 : g.DistanceToBoundary(p.x, p.y);
}

double DepthInside(const lPOLYGROUP& g, lPOINT p) {
    return g.ContainsPoint(p.x, p.y) ? g.DistanceToBoundary(p.x, p.y) : 0.0;
}

// The pieces of A - B keep the operands' arcs: no straight piece is the chord
// of an operand arc it ends on, and every piece lies, on the true arcs,
// within A and outside B, but for the clean-up's reach: it may take a
// straight piece ending within 3 units of an arc's circle into the arc.
constexpr double kCleanupReach = 3.0;

void ExpectArcPiecesKept(const lPOLYGROUP& a, const lPOLYGROUP& b,
                         const std::vector<const lPOLYGROUP*>& result, const std::string& what) {
    // Arcs of holes count as well as those of outlines: an edge of A - B may come from either, so
    // both chains are walked to the end.
    std::vector<lPOLY_EDGE> arcs;
    for (const lPOLYGROUP* g : {&a, &b}) {
        for (const lPOLY* q = g->polys; q != nullptr; q = q->next) {
            q->ForEachEdge([&](const lPOLY_EDGE& e, std::int32_t) {
                if (e.IsArc()) {
                    arcs.push_back(e);
                }
            });
        }
    }
    for (const lPOLYGROUP* g : result) {
        g->polys->ForEachEdge([&](const lPOLY_EDGE& e, std::int32_t) {
            const lPOINT s = e.StartPoint();
            const lPOINT t = e.EndPoint();
            const std::string edge = what + " piece " + std::to_string(s.x) + "," +
                                     std::to_string(s.y) + " " + std::to_string(t.x) + "," +
                                     std::to_string(t.y);
            if (!e.IsArc()) {
                const lPOINT m = MidPoint(s, t);
                for (const lPOLY_EDGE& o : arcs) {
                    // Both ends on the arc but the middle off it means that a chord replaced the
                    // arc. At radius 29 a chord of 30 has its middle about 4 units away and is
                    // caught; one of 8 strays by 0.3 and passes, being as good as the arc.
                    EXPECT_FALSE(PointToEdgeDistance(s, o) <= 1 && PointToEdgeDistance(t, o) <= 1 &&
                                 PointToEdgeDistance(m, o) > 1)
                        << edge << " is the chord of an arc about " << o.centre.x << ","
                        << o.centre.y;
                }
            }
            // Seven points inside the edge, at 1/8 to 7/8. The ends are left out, since a wrong
            // edge can still start and end correctly.
            for (int k = 1; k < 8; ++k) {
                const DPOINT d = e.PointAt(k / 8.0);
                // Rounding moves the point by at most about 0.7 units, well within the reach of 3
                // allowed below.
                const lPOINT p{static_cast<std::int32_t>(std::lround(d.x)),
                               static_cast<std::int32_t>(std::lround(d.y))};
                EXPECT_LE(DepthOutside(a, p), kCleanupReach)
                    << edge << " leaves A at " << p.x << "," << p.y;
                EXPECT_LE(DepthInside(b, p), kCleanupReach)
                    << edge << " enters B at " << p.x << "," << p.y;
            }
        });
    }
}

TEST(PolyBooleanProperty, StadiumsMovedAFewUnitsKeepTheirArcs) {
    // The seed fixes the generator's numbers, but the standard leaves the distribution's method
    // open, so another library may produce other shapes.
    std::mt19937 rng(4031);
    const auto pick = [&rng](std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
    };
    struct MOVE {
        lPOINT from;
        lPOINT to;
        std::uint32_t width;
        lPOINT shift;
    };
    // One fixed move comes first, a trace 100 long and 58 wide shifted by (4, 3), which is 5
    // units; the 400 random ones follow.
    std::vector<MOVE> moves = {{{0, 0}, {100, 0}, 58, {4, 3}}};
    for (int trial = 0; trial < 400; ++trial) {
        // Half the trials use single units, where the shift is close to the clean-up tolerances,
        // and half use thousands, where it is far above them.
        const std::int32_t scale = trial % 2 == 0 ? 1 : 1000;
        const lPOINT from{pick(-1000, 1000) * scale, pick(-1000, 1000) * scale};
        const lPOINT to{from.x + pick(-200, 200) * scale, from.y + pick(-200, 200) * scale};
        moves.push_back({from,
                         to,
                         static_cast<std::uint32_t>(pick(10, 120) * scale),
                         {pick(-6, 6) * scale, pick(-6, 6) * scale}});
    }
    for (const MOVE& m : moves) {
        lPOLY outline;
        MakeTraceOutline(outline, m.from.x, m.from.y, m.to.x, m.to.y, m.width, kRoundEnds);
        const lPOLYGROUP a(outline);
        lPOLYGROUP b(outline);
        // B is the same outline moved, so its arcs have A's radii and run closely beside them.
        // Such arcs meet at shallow angles, where a cut is easily misplaced.
        TranslatePolyChain(&b, m.shift);
        const std::string what = "A " + Dump(a) + " B " + Dump(b);
        const SUBTRACTION d = Subtract(a, b);
        for (const lPOLYGROUP* piece : d.Result()) {
            ExpectWellFormed(piece, what + " difference");
        }
        ExpectArcPiecesKept(a, b, d.Result(), what);
    }
}

// A star-shaped polygon some 10 to 30 units across whose edges are now and
// then broken near their middle a unit off the line, so that edges meet
// nearly collinear and crossings round onto points beside vertices.
lPOLY NearCollinearStar(std::mt19937& rng) {
    const auto pick = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const int n = pick(3, 7);
    const double phase = pick(0, 100) / 100.0;
    const lPOINT c{pick(10, 20), pick(10, 20)};
    std::vector<lPOINT> points;
    for (int i = 0; i < n; ++i) {
        // Corners are one step of 2 pi / n apart, shifted by at most 0.3 of a step. Neighbours
        // thus stay at least 0.4 of a step apart and keep their order around the centre.
        const double a = (i + phase + pick(-30, 30) / 100.0) * 2.0 * std::numbers::pi / n;
        const double r = pick(5, 15);
        const lPOINT p{c.x + static_cast<std::int32_t>(std::lround(r * std::cos(a))),
                       c.y + static_cast<std::int32_t>(std::lround(r * std::sin(a)))};
        // The extra point is the rounded middle of the edge moved by up to one unit each way. The
        // edge that closes the outline is not broken. An outline made to cross itself by this is
        // left out by the test below.
        if (!points.empty() && pick(0, 1) == 1) {
            const lPOINT q = points.back();
            points.push_back({(q.x + p.x) / 2 + pick(-1, 1), (q.y + p.y) / 2 + pick(-1, 1)});
        }
        points.push_back(p);
    }
    return PointPoly(points);
}

// Two straight edges of the group's polygons cross at a point inside both; a
// vertex lying on another edge is a pinch, not a crossing.
bool EdgesCross(const lPOLYGROUP& g) {
    // Edges of the outline and the holes go into one list, so a hole that crosses its outline is
    // found too.
    std::vector<END_PTS> edges;
    for (const lPOLY* q = g.polys; q != nullptr; q = q->next) {
        q->ForEachEdge([&](const lPOLY_EDGE& e, std::int32_t) { edges.push_back(e.EndPoints()); });
    }
    const auto side = [](lPOINT a, lPOINT b, lPOINT p) { return SignOf(CrossAbout(a, b, p)); };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const END_PTS& u = edges[i];
            const END_PTS& v = edges[j];
            // Each edge must have the other's ends strictly on opposite sides. An end lying on the
            // other line gives a sign of 0 and a product of 0, so neighbours sharing a vertex,
            // pinches and edges along one line do not count.
            if (side(u.start, u.end, v.start) * side(u.start, u.end, v.end) < 0 &&
                side(v.start, v.end, u.start) * side(v.start, v.end, u.end) < 0) {
                return true;
            }
        }
    }
    return false;
}

TEST(PolyBooleanProperty, DifferencesOfNearCollinearPolygonsDoNotCrossThemselves) {
    // A vertex a unit beside the rounded crossing on its edge was moved onto
    // it, and the moved edge crossed the other operand's edge.
    std::vector<std::pair<lPOLY, lPOLY>> pairs = {
        {PointPoly({{30, 21}, {16, 20}, {9, 14}, {13, 9}, {20, 4}}),
         PointPoly({{21, 24}, {17, 24}, {12, 23}, {10, 13}, {16, 12}, {24, 12}})},
        {PointPoly({{18, 24}, {14, 28}, {11, 31}, {5, 24}, {3, 11}, {10, 10}, {16, 11}}),
         PointPoly(
             {{17, 18}, {12, 21}, {10, 26}, {7, 20}, {4, 17}, {5, 14}, {4, 9}, {11, 0}, {20, 12}})},
        {PointPoly({{26, 27}, {17, 29}, {6, 30}, {7, 14}, {16, 10}, {25, 9}}),
         PointPoly({{14, 21}, {10, 18}, {8, 13}, {11, 6}, {13, -1}, {20, 4}, {25, 11}})},
        // B's vertex 0.2 outside A's edge was taken as the crossing, A's
        // contour counted as exact and straightened through it, and the hole
        // it left crossed the outline.
        {PointPoly({{27, 16}, {15, 25}, {6, 22}, {5, 11}, {5, 1}, {10, -1}, {18, -1}}),
         PointPoly({{18, 23}, {10, 16}, {20, 7}})},
    };
    std::mt19937 rng(2718);
    for (int trial = 0; trial < 4000; ++trial) {
        pairs.emplace_back(NearCollinearStar(rng), NearCollinearStar(rng));
    }
    for (const auto& [pa, pb] : pairs) {
        const lPOLYGROUP a(pa);
        const lPOLYGROUP b(pb);
        // The test promises clean results for clean input alone. Generated outlines that are
        // degenerate or already cross themselves are passed over.
        if (lPOLYGROUP::IsDegenerate(&a) || lPOLYGROUP::IsDegenerate(&b) || EdgesCross(a) ||
            EdgesCross(b)) {
            continue;
        }
        const SUBTRACTION d = Subtract(a, b);
        for (const lPOLYGROUP* piece : d.Result()) {
            // Tests a piece with its holes, so a hole crossing the outline fails as well as an
            // outline crossing itself.
            EXPECT_FALSE(EdgesCross(*piece))
                << "A " << Dump(a) << " B " << Dump(b) << " result " << Dump(*piece);
        }
    }
}

} // namespace

} // namespace kv
