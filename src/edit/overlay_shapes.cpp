/*
 * Turns a few picked points into the geometry of an arc, a frame, a box or a bent trace. The arc
 * path runs from ToolArc through ToolArcCentre for the centre to ArcAbout, which fits the ends.
 * Input that spans no shape yields an empty optional or an empty vector, so callers must test the
 * result before using it.
 */
#include "edit/overlay_shapes.hpp"

#include "geometry/arcs/arc_fit.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <cmath>
#include <utility>

namespace kv {

namespace {

dLINE Bisector(lPOINT a, lPOINT b) {
    return PerpendicularBisector(a.x, a.y, b.x, b.y);
}

// Widened before multiplying, so 32-bit coordinates do not overflow. Positive when v lies
// counter-clockwise of u.
std::int64_t Cross(lPOINT u, lPOINT v) {
    return std::int64_t{u.x} * v.y - std::int64_t{u.y} * v.x;
}

// The arc about the centre from one point to the other, finished as stored
// arcs are; none when its ends cannot lie on one circle.
std::optional<lARC> ArcAbout(lPOINT centre, lPOINT from, lPOINT to, bool ccw) {
    // The ends are held relative to the centre, not as board positions.
    lARC arc{from - centre, to - centre, centre, 0, 0};
    try {
        arc.InitArc(ccw);
    } catch (const BadArcError&) {
        return std::nullopt;
    }
    if (arc.radius == 0) {
        return std::nullopt;
    }
    return arc;
}

} // namespace

// A chord tangent takes the normal at the chord's end to the line towards p, so the arc leaves
// that end along p. The default is the centre of the circle through both chord ends and p.
lPOINT ToolArcCentre(ArcTool tool, const END_PTS& chord, lPOINT p) {
    switch (tool) {
    case ArcTool::kCentre:
        return chord.start;
    case ArcTool::kChordTangent:
        return IntersectLines(Bisector(chord.start, chord.end),
                              PerpendicularLineAt(chord.end, p, chord.end));
    default:
        return IntersectLines(Bisector(chord.start, chord.end), Bisector(chord.start, p));
    }
}

std::optional<lARC> ToolArc(ArcTool tool, const END_PTS& chord, lPOINT p, bool ccw) {
    if (p == chord.end || chord.start == chord.end) {
        return std::nullopt;
    }
    const lPOINT centre = ToolArcCentre(tool, chord, p);
    // Three points on one line, or a tangent along the chord, give parallel lines that never
    // cross.
    if (!HasPoint(centre)) {
        return std::nullopt;
    }
    switch (tool) {
    case ArcTool::kThreePoint:
        return ArcAbout(centre, chord.start, p, ccw);
    case ArcTool::kChordTangent:
        return ArcAbout(centre, chord.start, chord.end, ccw);
    case ArcTool::kChordPoint: {
        const lPOINT s = chord.start - centre;
        const lPOINT e = chord.end - centre;
        const std::int64_t turn = Cross(s, e);
        // The arc must pass through p, so the caller's ccw is ignored. With centre (0,0), start
        // (10,0) and end (0,10), turn is 100; p at (7,7) lies across the chord from the centre,
        // which picks the short counter-clockwise arc. A zero turn means the chord is a diameter,
        // and the side of p decides alone.
        const bool throughCcw =
            turn != 0
                ? LineThroughPoints(chord.start, chord.end).NotSeparated(p, centre) == (turn < 0)
                : Cross(s, p - centre) >= 0;
        return ArcAbout(centre, chord.start, chord.end, throughCcw);
    }
    case ArcTool::kCentre: {
        const double toP = chord.start.DistanceToD(p.x, p.y);
        if (toP == 0) {
            return std::nullopt;
        }
        const double radius = chord.start.DistanceToD(chord.end.x, chord.end.y);
        // p gives only the direction: with centre (0,0), chord end (10,0) and p (0,5), the other
        // end is (0,10).
        const lPOINT end =
            RoundPoint(DPOINT{centre.x + (static_cast<double>(p.x) - centre.x) * radius / toP,
                              centre.y + (static_cast<double>(p.y) - centre.y) * radius / toP});
        // The direction is expressed by swapping the ends, so the flag passed on stays false.
        return ccw ? ArcAbout(centre, end, chord.end, false)
                   : ArcAbout(centre, chord.end, end, false);
    }
    }
    return std::nullopt;
}

std::vector<lPOINT> FrameRectangle(const END_PTS& edge, lPOINT p) {
    const double dx = static_cast<double>(edge.end.x) - edge.start.x;
    const double dy = static_cast<double>(edge.end.y) - edge.start.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) {
        return {};
    }
    // The height of p across the edge, along the edge's left normal.
    const double nx = -dy / length;
    const double ny = dx / length;
    const double height = (static_cast<double>(p.x) - edge.start.x) * nx +
                          (static_cast<double>(p.y) - edge.start.y) * ny;
    // A p right of the edge gives a negative height and a frame on that side. A height that rounds
    // to nothing gives no frame.
    const lPOINT up = RoundPoint(DPOINT{height * nx, height * ny});
    if (up.x == 0 && up.y == 0) {
        return {};
    }
    return {edge.start, edge.end, edge.end + up, edge.start + up};
}

std::vector<lPOINT> BoxCorners(lPOINT a, lPOINT p) {
    if (a.x == p.x || a.y == p.y) {
        return {};
    }
    return {a, {p.x, a.y}, p, {a.x, p.y}};
}

std::vector<lPOINT> ElbowPath(const END_PTS& trace, lPOINT p, bool ortho) {
    std::vector<lPOINT> corners;
    if (!ortho) {
        corners = {trace.start, p, trace.end};
    } else {
        // From the lower end up, so a trace drawn down gives the same legs.
        const bool swapped = trace.start.y > trace.end.y;
        const lPOINT s = swapped ? trace.end : trace.start;
        const lPOINT e = swapped ? trace.start : trace.end;
        // For s (0,0), e (10,10) and p (4,6) the corners are (0,0), (4,0), (4,6), (4,10), (10,10).
        corners = {s, p.y >= s.y ? lPOINT{p.x, s.y} : lPOINT{s.x, p.y}, p,
                   p.y <= e.y ? lPOINT{p.x, e.y} : lPOINT{e.x, p.y}, e};
        // Restores the order from trace.start to trace.end.
        if (swapped) {
            corners = {corners.rbegin(), corners.rend()};
        }
    }
    std::vector<lPOINT> path;
    for (const lPOINT c : corners) {
        // Drops legs of no length, as when p sits on an end.
        if (path.empty() || path.back() != c) {
            path.push_back(c);
        }
    }
    return path;
}

} // namespace kv
