/*
 * Gives polygon edges boxes that include the bulge of arcs, and files those boxes for searching. A
 * group's edges are walked polygon by polygon, edges that cannot meet the reach are dropped, and
 * the rest are listed with their extents. The trees are then built over that list and hold
 * pointers into it, while the list itself points into the group's polygons. So the group must
 * outlive the list, and the list must outlive the trees without growing or moving its elements.
 */
#include "geometry/polygon/boxed_edges.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

// Starts from the chord box and adds each of the circle's four axis points that the sweep passes,
// since an arc can only leave its chord box there.
lRECT ArcExtent(const lPOLY_EDGE& e, lRECT box) {
    constexpr double kQuarter = std::numbers::pi / 2.0;
    const lPOINT s = e.StartPoint();
    const double start =
        std::atan2(static_cast<double>(s.y) - e.centre.y, static_cast<double>(s.x) - e.centre.x);
    const bool ccw = (e.flags & EF_CCW) != 0;
    const double sweep = e.Sweep();
    const lPOINT axis[4] = {{e.radius, 0}, {0, e.radius}, {-e.radius, 0}, {0, -e.radius}};
    for (int q = 0; q < 4; ++q) {
        // The angle travelled from the arc's start to this axis point, wrapped into one full turn.
        // A counter-clockwise arc from 45 degrees sweeping 90 reaches the top after 45, so it
        // counts; the right-hand point gives -45, wrapped to 315, and does not.
        double turn = std::fmod(ccw ? q * kQuarter - start : start - q * kQuarter, 4.0 * kQuarter);
        turn = turn < 0.0 ? turn + 4.0 * kQuarter : turn;
        if (turn < sweep) {
            const lPOINT p = e.centre + axis[q];
            box.IncludePoint(p.x, p.y);
        }
    }
    return box;
}

} // namespace

lRECT EdgeExtent(const lPOLY_EDGE& edge, const lRECT& chord) {
    return edge.IsArc() ? ArcExtent(edge, chord) : chord;
}

std::vector<BOXED_EDGE> BoxedEdges(const lPOLYGROUP* group, const lRECT* reach) {
    std::vector<BOXED_EDGE> edges;
    // Room for every edge at once: a layer's edges take megabytes, and each
    // regrowth would copy them to fresh pages.
    std::size_t most = 0;
    for (const lPOLY* p = group != nullptr ? group->polys : nullptr; p != nullptr; p = p->next) {
        most += static_cast<std::size_t>(std::max(p->count, 0));
    }
    edges.reserve(most);
    for (const lPOLY* p = group != nullptr ? group->polys : nullptr; p != nullptr; p = p->next) {
        if (lPOLY::IsDegenerate(p)) {
            continue;
        }
        std::int32_t index = 0;
        do {
            const lPOLY_EDGE e = p->GetEdgeUnnormalized(index);
            const lRECT chord = lRECT::FromCorners({e.StartPoint(), e.EndPoint()});
            // An arc is tested by its whole circle, because its chord box may miss a reach that
            // the bulge enters.
            const bool apart =
                reach != nullptr &&
                (e.IsArc()
                     ? lRECT::FromCorners({e.centre, e.centre}).IsDisjointMargin(*reach, e.radius)
                     : chord.IsDisjoint(*reach));
            if (!apart) {
                edges.push_back({{p, index}, EdgeExtent(e, chord)});
            }
            index = p->NextVertex(index);
        } while (index != 0);
    }
    return edges;
}

// An empty list gives kEmptyRect.
lRECT ExtentOfEdges(const std::vector<BOXED_EDGE>& edges) {
    lRECT extent = kEmptyRect;
    for (const BOXED_EDGE& e : edges) {
        extent.Include(e.extent);
    }
    return extent;
}

lRECT PolygonExtent(const lPOLY& poly) {
    if ((poly.flags & PF_ARCS) == 0) {
        return poly.box;
    }
    lRECT extent = poly.box;
    std::int32_t index = 0;
    do {
        if (poly.IsArcEntry(index)) {
            const lPOLY_EDGE e = poly.GetEdgeUnnormalized(index);
            extent.Include(EdgeExtent(e, lRECT::FromCorners({e.StartPoint(), e.EndPoint()})));
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    return extent;
}

BOXED_EDGE_TREES::BOXED_EDGE_TREES(const std::vector<BOXED_EDGE>& edges) {
    lRECT box = kEmptyRect;
    std::int64_t arcCount = 0;
    for (const BOXED_EDGE& e : edges) {
        box.Include(e.extent);
        arcCount += e.IsArc() ? 1 : 0;
    }
    // Both trees span the box of all the edges, so the counts and the box are gathered in a pass
    // before any insertion.
    arcs.Reset(box, arcCount);
    lines.Reset(box, static_cast<std::int64_t>(edges.size()) - arcCount);
    for (const BOXED_EDGE& e : edges) {
        (e.IsArc() ? arcs : lines).InsertBoxed(&e, e.extent);
    }
}

bool BOXED_EDGE_TREES::AnyInBox(const lRECT& box) const {
    const auto any = [](const auto&) { return true; };
    return VisitItemsInBox(arcs.root.get(), box, any) ||
           VisitItemsInBox(lines.root.get(), box, any);
}

} // namespace kv
