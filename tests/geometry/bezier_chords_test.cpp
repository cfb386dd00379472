/*
 * Measures how far a cubic curve strays from the chords that replace it. The test samples the
 * curve from its definition, finds the nearest chord for each sample and compares the largest
 * distance with the tolerance. The curve formula and the distance are computed here, independently
 * of the code being tested.
 */
#include "geometry/arcs/bezier_chords.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace kv {
namespace {

DPOINT CurvePoint(const DPOINT (&p)[4], double t) {
    const double u = 1 - t;
    return {
        u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
        u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
}

double DistanceToSegment(DPOINT p, DPOINT a, DPOINT b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // The parameter is clamped so that the nearest point stays on the segment and not on the line
    // beyond it. A zero-length segment uses its first end, which avoids a division by zero.
    const double t =
        length2 == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Every point of the curve lies within the tolerance of the chords, which
// end exactly at the curve's end; a straight curve is one chord.
TEST(BezierChordsTest, ChordsStayWithinTheTolerance) {
    const double k = 0.5522847498;
    const struct {
        const char* what;
        DPOINT p[4];
        double tolerance;
    } cases[] = {
        {"quarter circle of radius 72", {{72, 0}, {72, 72 * k}, {72 * k, 72}, {0, 72}}, 0.0072},
        {"s-bend", {{0, 0}, {100, 0}, {-100, 50}, {0, 50}}, 0.01},
        {"cusp", {{0, 0}, {100, 100}, {0, 100}, {100, 0}}, 0.001},
        {"tiny", {{0, 0}, {0.001, 0}, {0.002, 0.001}, {0.003, 0}}, 0.0072},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The start must be put in first, because the call appends only the points after it.
        std::vector<DPOINT> chords{c.p[0]};
        AppendCubicBezierChords(c.p[0], c.p[1], c.p[2], c.p[3], c.tolerance, chords);
        // Compared exactly, so that a following curve can begin at this very point without a gap.
        EXPECT_EQ(chords.back().x, c.p[3].x);
        EXPECT_EQ(chords.back().y, c.p[3].y);
        double worst = 0;
        for (int i = 0; i <= 4000; ++i) {
            const DPOINT q = CurvePoint(c.p, i / 4000.0);
            double nearest = std::numeric_limits<double>::max();
            for (std::size_t s = 0; s + 1 < chords.size(); ++s) {
                nearest = std::min(nearest, DistanceToSegment(q, chords[s], chords[s + 1]));
            }
            worst = std::max(worst, nearest);
        }
        EXPECT_LE(worst, c.tolerance);
    }
    std::vector<DPOINT> line;
    // The control points lie evenly on a line, so the only point appended is the end (3, 3).
    AppendCubicBezierChords({0, 0}, {1, 1}, {2, 2}, {3, 3}, 0.01, line);
    EXPECT_EQ(line.size(), 1U);
}

} // namespace
} // namespace kv
