#include "geometry/polygon/raw_offset.hpp"

#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/offset_receiver.hpp"

#include <cmath>
#include <optional>
#include <vector>

namespace kv {

namespace {

// Joints whose tangents differ by less than this sine run straight on.
constexpr double kTangentJoint = 1e-9;
// An arc moved to within this of its centre has shrunk to a point.
constexpr double kVanishedRadius = 0.5;

DPOINT PointD(lPOINT p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

DPOINT UnitFrom(DPOINT from, DPOINT to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    return length > 0.0 ? DPOINT{dx / length, dy / length} : DPOINT{0.0, 0.0};
}

DPOINT RightOf(DPOINT t) {
    return {t.y, -t.x};
}

DPOINT PointAlong(DPOINT p, DPOINT u, double k) {
    return {p.x + u.x * k, p.y + u.y * k};
}

// One edge and its moved copy, with the tangents at its ends.
struct MOVED_EDGE {
    DPOINT vertex; // the edge's end, where it meets the next
    DPOINT start;
    DPOINT end;
    DPOINT startTangent;
    DPOINT endTangent;
    DPOINT centre;
    bool arc = false;
    bool ccw = false;
    bool vanished = false;
    // The moved copies of this edge and the next cross: both end there.
    bool joinedAtEnd = false;
};

// Where the moved copies of two straight neighbours cross: the parameters
// along each.
struct CUT {
    double along;
    double alongNext;
};

// The tangent of an arc at a point of it: the radius turned a quarter in
// the arc's sense.
DPOINT TangentOnArc(DPOINT centre, DPOINT p, bool ccw) {
    const DPOINT u = UnitFrom(centre, p);
    return ccw ? DPOINT{-u.y, u.x} : DPOINT{u.y, -u.x};
}

MOVED_EDGE MoveEdge(const lPOLY_EDGE& e, double s) {
    MOVED_EDGE m;
    const DPOINT a = PointD(e.StartPoint());
    const DPOINT b = PointD(e.EndPoint());
    m.vertex = b;
    if (!e.IsArc()) {
        m.startTangent = m.endTangent = UnitFrom(a, b);
        const DPOINT n = RightOf(m.startTangent);
        m.start = PointAlong(a, n, s);
        m.end = PointAlong(b, n, s);
        return m;
    }
    m.arc = true;
    m.ccw = (e.flags & EF_CCW) != 0;
    m.centre = ArcCentreD(e);
    m.startTangent = TangentOnArc(m.centre, a, m.ccw);
    m.endTangent = TangentOnArc(m.centre, b, m.ccw);
    // The right of a counter-clockwise arc is away from its centre.
    const double grow = m.ccw ? s : -s;
    const double ra = std::hypot(a.x - m.centre.x, a.y - m.centre.y) + grow;
    const double rb = std::hypot(b.x - m.centre.x, b.y - m.centre.y) + grow;
    m.start = PointAlong(m.centre, UnitFrom(m.centre, a), ra);
    m.end = PointAlong(m.centre, UnitFrom(m.centre, b), rb);
    m.vanished = std::abs(ra) < kVanishedRadius && std::abs(rb) < kVanishedRadius;
    return m;
}

void AddMovedEdge(const MOVED_EDGE& m, iOFFSETS_TO_POLYGONS& receiver) {
    if (m.arc && !m.vanished) {
        receiver.AddArc(m.start.x, m.start.y, m.end.x, m.end.y, m.centre.x, m.centre.y, m.ccw);
    } else {
        receiver.AddSegment(m.start.x, m.start.y, m.end.x, m.end.y);
    }
}

// From the moved end of one edge to the moved start of the next about their
// common vertex.
void AddJoint(const MOVED_EDGE& in, const MOVED_EDGE& out, double s,
              iOFFSETS_TO_POLYGONS& receiver) {
    const double cross =
        in.endTangent.x * out.startTangent.y - in.endTangent.y * out.startTangent.x;
    const double dot = in.endTangent.x * out.startTangent.x + in.endTangent.y * out.startTangent.y;
    const DPOINT p = in.end;
    const DPOINT q = out.start;
    if (std::abs(cross) < kTangentJoint && dot > 0.0) {
        receiver.AddSegment(p.x, p.y, q.x, q.y);
    } else if (s * cross > 0.0 || std::abs(cross) < kTangentJoint) {
        receiver.AddArc(p.x, p.y, q.x, q.y, in.vertex.x, in.vertex.y, s > 0.0);
    } else {
        receiver.AddSegment(p.x, p.y, in.vertex.x, in.vertex.y);
        receiver.AddSegment(in.vertex.x, in.vertex.y, q.x, q.y);
    }
}

std::optional<CUT> CrossingOfMoved(const MOVED_EDGE& in, const MOVED_EDGE& out) {
    if (in.arc || out.arc) {
        return std::nullopt;
    }
    const DPOINT d1{in.end.x - in.start.x, in.end.y - in.start.y};
    const DPOINT d2{out.end.x - out.start.x, out.end.y - out.start.y};
    const DPOINT w{out.start.x - in.start.x, out.start.y - in.start.y};
    const double den = d1.x * d2.y - d1.y * d2.x;
    if (den == 0.0) {
        return std::nullopt;
    }
    const CUT cut{(w.x * d2.y - w.y * d2.x) / den, (w.x * d1.y - w.y * d1.x) / den};
    if (cut.along < 0.0 || cut.along > 1.0 || cut.alongNext < 0.0 || cut.alongNext > 1.0) {
        return std::nullopt;
    }
    return cut;
}

// Neighbours whose moved copies cross are cut back to the crossing, as long
// as no edge is cut past itself: the loop through their vertex would only
// wind about area the curve already has or lacks, and the crossing is
// exact where the repair's would be rounded.
void JoinCrossingNeighbours(std::vector<MOVED_EDGE>& moved) {
    const std::size_t n = moved.size();
    std::vector<std::optional<CUT>> cuts(n);
    for (std::size_t i = 0; i < n; ++i) {
        cuts[i] = CrossingOfMoved(moved[i], moved[(i + 1) % n]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::optional<CUT>& before = cuts[(i + n - 1) % n];
        std::optional<CUT>& after = cuts[i];
        if (before && after && before->alongNext > after->along) {
            before.reset();
            after.reset();
        }
    }
    std::vector<DPOINT> at(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (cuts[i]) {
            const MOVED_EDGE& m = moved[i];
            at[i] = PointAlong(m.start, {m.end.x - m.start.x, m.end.y - m.start.y}, cuts[i]->along);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (cuts[i]) {
            moved[i].end = at[i];
            moved[i].joinedAtEnd = true;
            moved[(i + 1) % n].start = at[i];
        }
    }
}

} // namespace

void WalkRawOffset(const lPOLY& polygon, double s, iOFFSETS_TO_POLYGONS& receiver) {
    lPOLY_EDGE_LIST list;
    MakeEdgeList(list, polygon, false);
    std::vector<MOVED_EDGE> moved;
    moved.reserve(static_cast<std::size_t>(list.count));
    for (const lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        if (node->edge.StartPoint() != node->edge.EndPoint()) {
            moved.push_back(MoveEdge(node->edge, s));
        }
    }
    JoinCrossingNeighbours(moved);
    receiver.Reset();
    for (std::size_t i = 0; i < moved.size(); ++i) {
        AddMovedEdge(moved[i], receiver);
        if (!moved[i].joinedAtEnd) {
            AddJoint(moved[i], moved[(i + 1) % moved.size()], s, receiver);
        }
    }
    receiver.EndCurve();
}

} // namespace kv
