/*
 * Computes the straight traces that fill the wedge between a trace and a round pad, and hands each
 * one to a callback in board coordinates. AddTeardropFan works in a frame with the pad's centre at
 * the origin and the fan's apex on the x axis; FAN_FRAME turns the results back. For a trace that
 * passes beside the centre, IntersectLineWithCircle finds the apex on the trace's own line, and
 * this must settle the frame's direction before the first fan trace is made.
 */
#include "edit/pads/teardrop_fan.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/quadratic.hpp"
#include "geometry/primitives/rotations.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/primitives/segment_records.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace kv {

namespace {

// Neighbouring fan traces overlap by this many microns.
constexpr std::int32_t kFanOverlapMicrons = 10;

std::int32_t Round(double v) {
    return RoundToInt(v);
}

double Distance(lPOINT a, lPOINT b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// The points where a line at coordinate c along one axis meets the circle,
// (c, +leg) and (c, -leg); false when it misses.
bool AxisCrossings(std::int32_t c, std::int32_t radius, lPOINT& first, lPOINT& second) {
    // A line that just touches the circle still counts: the leg is then zero and both points are
    // the same.
    if (std::abs(c) > radius) {
        return false;
    }
    const std::int32_t leg = RightTriangleLeg(radius, std::abs(c));
    first = {c, leg};
    second = {c, -leg};
    return true;
}

// The fan's frame: origin at the pad's centre, x along the direction.
struct FAN_FRAME {
    lPOINT origin;
    SIN_COS direction;

    // The turn comes before the shift because the frame turns about the pad's centre. Rounding
    // after the turn yields whole board units.
    lPOINT ToBoard(lPOINT p) const {
        DPOINT q{static_cast<double>(p.x), static_cast<double>(p.y)};
        RotateDPointBySinCos(direction, q);
        return lPOINT{Round(q.x), Round(q.y)} + origin;
    }
};

} // namespace

// Works relative to the centre. Lines parallel to an axis are handled apart, since the general
// case divides by dx; it solves for the x of both crossings and takes each y from the circle.
bool IntersectLineWithCircle(lPOINT centre, std::int32_t radius, END_PTS& segment) {
    const double x1 = static_cast<double>(segment.start.x) - centre.x;
    const double y1 = static_cast<double>(segment.start.y) - centre.y;
    const double dx = static_cast<double>(segment.end.x) - segment.start.x;
    const double dy = static_cast<double>(segment.end.y) - segment.start.y;
    const double r = radius;
    lPOINT a{0, 0};
    lPOINT b{0, 0};
    bool found = false;
    if (dx == 0) {
        found = AxisCrossings(Round(x1), radius, a, b);
    } else if (dy == 0) {
        found = AxisCrossings(Round(y1), radius, a, b);
        // For a line along x the fixed coordinate is y, so the points come back with their axes
        // exchanged.
        std::swap(a.x, a.y);
        std::swap(b.x, b.y);
    } else {
        // From y * dx = x * dy + k, put into x² + y² = r² and multiplied by dx², comes (dx² +
        // dy²)x² + 2·dy·k·x + k² - r²dx² = 0. The last term is passed as a product of two factors.
        const double k = y1 * dx - x1 * dy;
        std::array<double, 2> roots{};
        if (!SolveQuadratic(dx * dx + dy * dy, 2 * dy * k, (k - r * dx) * (k + r * dx), roots)) {
            return false;
        }
        const std::int32_t u = Round(roots[0]);
        const std::int32_t v = Round(roots[1]);
        // When both roots round to the same x, the two points are told apart by the sign of y
        // alone, as for a line along y.
        if (u == v) {
            found = AxisCrossings(u, radius, a, b);
        } else {
            found = true;
            for (const auto& [x, p] : {std::pair{u, &a}, std::pair{v, &b}}) {
                if (std::abs(x) > radius) {
                    return false;
                }
                const std::int32_t leg = RightTriangleLeg(radius, std::abs(x));
                // The line only decides the sign of y; its size comes from the circle, so rounding
                // x on a steep line does not throw the point far off the circle.
                const std::int32_t lineY = Round((x - x1) * dy / dx + y1);
                *p = {x, lineY < 0 ? -leg : leg};
            }
        }
    }
    if (!found) {
        return false;
    }
    segment = {a + centre, b + centre};
    return true;
}

lPOINT ScalePointUniform(lPOINT point, double factor) {
    return {Round(point.x * factor), Round(point.y * factor)};
}

// A trace no wider than the overlap keeps its full width as the step, so a positive width never
// gives a step of zero or less.
std::int32_t TeardropStepWidth(std::int32_t traceWidth) {
    const std::int32_t overlap = kFanOverlapMicrons * ResolutionFactor();
    return traceWidth > overlap ? traceWidth - overlap : traceWidth;
}

int AddTeardropFan(const TEARDROP_END& end, const std::function<void(const END_PTS&)>& add) {
    const std::int32_t h = end.halfWidth;
    const std::int32_t w = 2 * h;
    // A trace centre line ending at this distance from the centre has its rounded end just
    // touching the pad's edge from inside.
    const std::int32_t reach = end.padRadius - h;
    const std::int32_t length = end.length;
    if (length <= 0 || reach <= 0) {
        return 0;
    }
    FAN_FRAME frame{end.centre, DirectionSinCos(end.point - end.centre)};
    int added = 0;
    const auto fanTrace = [&](lPOINT a, lPOINT b) {
        // Pieces shorter than half the trace width are neither handed over nor counted.
        if (Round(Distance(a, b)) < h) {
            return;
        }
        add({frame.ToBoard(a), frame.ToBoard(b)});
        ++added;
    };
    // The tangents from (length, 0) to the circle of radius reach touch it at x = reach² / length.
    // For reach 60 and length 100 that is 36, and the leg computed below gives y = 48.
    const std::int32_t q = Round(static_cast<double>(reach) * reach / length);
    const lPOINT s = end.trace.start - end.centre;
    const lPOINT e = end.trace.end - end.centre;
    // Zero when the trace's line runs through the pad's centre; the direction to the end's point
    // then stays in use.
    const double cross = static_cast<double>(s.x) * e.y - static_cast<double>(s.y) * e.x;
    if (cross != 0) {
        // The trace passes the centre aside: the fan's apex lies on its line.
        END_PTS crossings = end.trace;
        if (IntersectLineWithCircle(end.centre, length, crossings)) {
            const lPOINT apex =
                Distance(crossings.start, end.point) <= Distance(crossings.end, end.point)
                    ? crossings.start
                    : crossings.end;
            END_PTS lengthened = end.trace;
            // The crossing may lie a little beyond the trace's end, by the amount the segment is
            // lengthened. One farther off is not taken as the apex, and the first direction is
            // kept.
            LengthenSegment(lengthened, w);
            if (SegmentBoxContainsPoint(lengthened, apex)) {
                frame.direction = DirectionSinCos(apex - end.centre);
                if (length > reach + h) {
                    fanTrace({length, 0}, {q, 0});
                }
            }
        }
    }
    if (length > reach) {
        std::int32_t a = RightTriangleLeg(reach, q);
        const std::int32_t step = TeardropStepWidth(w);
        // Both steps move the tangent sideways by the same step width, so the traces stay
        // parallel. With reach 60, length 100 and step 12, dx is 20 and da is 12 * 60 / 48 = 15:
        // the pairs run from 100 to (36, ±48) and from 80 to (36, ±33), and the loop stops at x =
        // 60.
        const std::int32_t dx = Round(static_cast<double>(length) * step / reach);
        const std::int32_t da = a > 0 ? Round(static_cast<double>(step) * reach / a) : 0;
        // A step that rounds to zero would leave x or a standing still, so no pairs are made then.
        if (dx != 0 && da != 0) {
            std::int32_t x = length;
            do {
                fanTrace({x, 0}, {q, a});
                fanTrace({x, 0}, {q, -a});
                x -= dx;
                a -= da;
            } while (x > reach && a >= 0);
        }
    }
    return added;
}

} // namespace kv
