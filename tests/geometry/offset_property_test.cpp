// Offsets of random simple polygons with arcs, round corners, against the
// distance they must keep from the input, against each other as the change
// grows, and against Boost.Geometry's buffer of chord copies.
#include "boost_polygons.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/simplify.hpp"
#include "geometry/records/poly_builder.hpp"
#include "poly_test_shapes.hpp"
#include "polygon_checks.hpp"

#include <algorithm>
#include <boost/geometry/algorithms/within.hpp>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr double kSharpestCorner = std::numbers::pi * 15.0 / 180.0;
constexpr double kTurnLimit = std::numbers::pi - kSharpestCorner;
// Result points lie this close to |d| / 2 from the input boundary, but for
// a few: the clean-up of each curve (tolerance 10) reshapes pieces of a few
// units, and an arc stored with integer centre and radius may have its centre
// moved to hold both rounded ends. Those stay within the clean-up's reach,
// except that it may turn the corner arc of a small offset into the meeting
// point of its neighbours.
constexpr double kDistanceSlack = 2.0;
constexpr double kCleanUpReach = 10.0;
constexpr std::int32_t kFewPerMille = 20;

double NearestFor(std::int32_t h) {
    return h - kCleanUpReach;
}
double FarthestFor(std::int32_t h) {
    return std::max(h + kCleanUpReach, h / std::sin(kSharpestCorner / 2) + kDistanceSlack);
}

struct OFFSET_MAKER {
    std::mt19937 rng;

    double Uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(rng); }
    std::int32_t Pick(std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
    }

    // Corners in angular order about the origin, made counter-clockwise; some
    // edges bulge out or in as arcs of a rise up to a third of their chord.
    lPOLY Candidate() {
        const std::int32_t n = Pick(3, 10);
        const double size = Uniform(200, 5000);
        std::vector<double> angles;
        for (std::int32_t i = 0; i < n; ++i) {
            angles.push_back(Uniform(0, 2 * std::numbers::pi));
        }
        std::sort(angles.begin(), angles.end());
        std::vector<lPOINT> pts;
        for (double a : angles) {
            const double r = size * Uniform(0.4, 1.0);
            pts.push_back({static_cast<std::int32_t>(std::lround(r * std::cos(a))),
                           static_cast<std::int32_t>(std::lround(r * std::sin(a)))});
        }
        std::vector<std::int32_t> words;
        for (std::int32_t i = 0; i < n; ++i) {
            const lPOINT a = pts[static_cast<std::size_t>(i)];
            const lPOINT b = pts[static_cast<std::size_t>((i + 1) % n)];
            if (Pick(0, 2) == 0) {
                AddArcEntry(words, a, b);
            } else {
                words.insert(words.end(), {a.x, a.y});
            }
        }
        lPOLY poly;
        poly.SetVertexWords(words, 0);
        poly.RecomputeBBox();
        // Arcs split where they pass an axis direction, as the builder
        // stores them: the box of the vertices is the polygon's box.
        lPOLY_EDGE_LIST edges;
        MakeEdgeList(edges, poly, false);
        POLY_BUILDER builder;
        builder.Start(nullptr);
        for (const lPOLY_EDGE_NODE* node = edges.first; node != nullptr; node = node->next) {
            builder.AddEdge(node->edge);
        }
        lPOLY stored = builder.ToPoly(0);
        if (stored.ComputeOrientation() != 0) {
            stored.Reverse();
        }
        return stored;
    }

    // An outward bulge is a counter-clockwise arc, its centre left of the
    // chord.
    void AddArcEntry(std::vector<std::int32_t>& words, lPOINT a, lPOINT b) {
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double chord = std::hypot(dx, dy);
        const double rise = chord * Uniform(0.03, 0.33);
        const bool out = Pick(0, 1) == 0;
        const double r = (chord * chord / 4 + rise * rise) / (2 * rise);
        const double toCentre = (r - rise) / chord * (out ? 1.0 : -1.0);
        const lPOINT c{static_cast<std::int32_t>(std::lround((a.x + b.x) / 2.0 - dy * toCentre)),
                       static_cast<std::int32_t>(std::lround((a.y + b.y) / 2.0 + dx * toCentre))};
        const auto radius = static_cast<std::int32_t>(std::lround(c.DistanceToD(a.x, a.y)));
        words.insert(words.end(),
                     {ARC_MARK, c.x, c.y, radius, AF_ARC | (out ? AF_CCW : 0), a.x, a.y});
    }

    // No edge of 10 or less, no corner of 15 degrees or less, no crossing,
    // and nothing the offset's own clean-up would change.
    lPOLY Polygon() {
        for (;;) {
            lPOLY poly = Candidate();
            if (Acceptable(poly)) {
                return poly;
            }
        }
    }

    static bool Acceptable(const lPOLY& poly) {
        lPOLY_EDGE_LIST list;
        MakeEdgeList(list, poly, true);
        if (list.count < 3 || lPOLY::IsDegenerate(&poly) || PolySelfIntersects(poly, 0)) {
            return false;
        }
        for (lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
            const lPOLY_EDGE& e = node->edge;
            const lPOLY_EDGE& f = list.NextOf(node)->edge;
            if (e.Length() <= 10.0 || std::abs(Turn(EndTangent(e), StartTangent(f))) > kTurnLimit) {
                return false;
            }
        }
        lPOLYGROUP group(poly);
        return !CleanPolyGroupEdges(group, 1, 10);
    }

    static DPOINT Direction(const lPOLY_EDGE& e, lPOINT at) {
        if (!e.IsArc()) {
            const lPOINT s = e.StartPoint();
            const lPOINT t = e.EndPoint();
            return {static_cast<double>(t.x - s.x), static_cast<double>(t.y - s.y)};
        }
        const DPOINT r{static_cast<double>(at.x - e.centre.x),
                       static_cast<double>(at.y - e.centre.y)};
        return (e.flags & EF_CCW) != 0 ? DPOINT{-r.y, r.x} : DPOINT{r.y, -r.x};
    }
    static DPOINT StartTangent(const lPOLY_EDGE& e) { return Direction(e, e.StartPoint()); }
    static DPOINT EndTangent(const lPOLY_EDGE& e) { return Direction(e, e.EndPoint()); }
    static double Turn(DPOINT a, DPOINT b) {
        return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    }
};

double DistanceToEdge(const lPOLY_EDGE& e, DPOINT p) {
    const lPOINT s = e.StartPoint();
    const lPOINT t = e.EndPoint();
    const double toStart = std::hypot(p.x - s.x, p.y - s.y);
    const double toEnd = std::hypot(p.x - t.x, p.y - t.y);
    if (e.IsArc()) {
        const double a0 = std::atan2(s.y - e.centre.y, s.x - e.centre.x);
        const double a = std::atan2(p.y - e.centre.y, p.x - e.centre.x);
        double along = (e.flags & EF_CCW) != 0 ? a - a0 : a0 - a;
        along = std::fmod(along + 4 * std::numbers::pi, 2 * std::numbers::pi);
        if (along <= e.Sweep()) {
            const double r = std::hypot(s.x - e.centre.x, s.y - e.centre.y);
            return std::abs(std::hypot(p.x - e.centre.x, p.y - e.centre.y) - r);
        }
        return std::min(toStart, toEnd);
    }
    const double dx = t.x - s.x;
    const double dy = t.y - s.y;
    const double k = ((p.x - s.x) * dx + (p.y - s.y) * dy) / (dx * dx + dy * dy);
    if (k <= 0 || k >= 1) {
        return std::min(toStart, toEnd);
    }
    return std::hypot(p.x - s.x - k * dx, p.y - s.y - k * dy);
}

double DistanceToBoundary(const lPOLY_EDGE_LIST& boundary, lPOINT p) {
    double best = std::numeric_limits<double>::max();
    for (const lPOLY_EDGE_NODE* node = boundary.first; node != nullptr; node = node->next) {
        best = std::min(best, DistanceToEdge(node->edge, {double(p.x), double(p.y)}));
    }
    return best;
}

// Vertices and arc midpoints of every result polygon.
std::vector<lPOINT> ProbePoints(const lPOLYGROUP* head) {
    std::vector<lPOINT> probes;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            std::int32_t i = 0;
            do {
                const lPOLY_EDGE e = p->GetEdgeUnnormalized(i);
                probes.push_back(e.StartPoint());
                if (e.IsArc()) {
                    probes.push_back(p->EdgeMidPoint(i));
                }
                i = p->NextVertex(i);
            } while (i != 0);
        }
    }
    return probes;
}

TEST(OffsetProperty, RandomPolygonsWithArcsKeepTheirDistance) {
    OFFSET_MAKER maker{std::mt19937(20261214)};
    const std::int32_t changes[] = {-1600, -300, -30, -2, 2, 30, 300, 1600};
    std::int32_t probes = 0;
    std::int32_t off = 0;
    for (int round = 0; round < 60; ++round) {
        const lPOLY input = maker.Polygon();
        lPOLY chords = input;
        ArcsToChordsWithin(chords, 40);
        lPOLY_EDGE_LIST boundary;
        MakeEdgeList(boundary, chords, false);
        BPoly oracleInput = ToBoost(chords);
        bg::correct(oracleInput);
        double previousArea = 0;
        for (std::int32_t base : changes) {
            const std::int32_t d = base + maker.Pick(-std::abs(base) / 4, std::abs(base) / 4);
            const std::int32_t h = std::abs(d / 2);
            const std::string what = "round " + std::to_string(round) + " d " + std::to_string(d) +
                                     " input " + Dump(lPOLYGROUP(input));
            GroupListPtr result = OffsetPolygon(input, d, false);
            ExpectWellFormed(result.get(), what);
            for (const lPOINT p : ProbePoints(result.get())) {
                const double distance = DistanceToBoundary(boundary, p);
                ASSERT_TRUE(distance >= NearestFor(h) && distance <= FarthestFor(h))
                    << what << " at " << p.x << "," << p.y << " distance " << distance << " result "
                    << Dump(*result);
                if (h > kCleanUpReach) {
                    ++probes;
                    off += std::abs(distance - h) > kDistanceSlack ? 1 : 0;
                }
                // The oracle's chords lie within a unit of the arcs.
                if (h > kDistanceSlack + 1) {
                    ASSERT_EQ(bg::within(BPoint(p.x, p.y), oracleInput), d < 0)
                        << what << " at " << p.x << "," << p.y << " result " << Dump(*result);
                }
            }
            const double area = SignedAreaOfList(result.get());
            EXPECT_GE(area, previousArea - 1.0) << what;
            previousArea = area;
            // Rounding and integer arcs move the boundary by a unit or so,
            // the oracle's chords and joins by another; corner arcs whose
            // ends lie within 10 units become chords.
            const double reference = BoostBufferArea(chords, d < 0 ? -h : h);
            const double tolerance =
                2.0 * (boundary.TotalLength() + 2 * std::numbers::pi * h) + 50.0 * input.count;
            EXPECT_NEAR(area, reference, tolerance) << what;
        }
    }
    EXPECT_LE(off * 1000, probes * kFewPerMille) << off << " of " << probes;
}

} // namespace

} // namespace kv
