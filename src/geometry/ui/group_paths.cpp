/*
 * Turns a linked list of polygon groups into a single Qt painter path. Each polygon is traced edge
 * by edge into an outline of its own, closed, moved by the offset and added to the result. Lines
 * and arcs follow on from the outline's current point, so the edges must come in order round the
 * polygon.
 */
#include "geometry/ui/group_paths.hpp"

#include <cmath>
#include <numbers>

namespace kv {

namespace {

double DegreesOf(double dx, double dy) {
    return std::atan2(dy, dx) * 180.0 / std::numbers::pi;
}

// The edge from the path's current point, board units, y upward. Qt counts
// angles counter-clockwise with y downward, so board angles go in negated.
void AddEdge(QPainterPath& path, const lPOLY_EDGE& edge) {
    const lPOINT end = edge.EndPoint();
    if (!edge.IsArc()) {
        path.lineTo(end.x, end.y);
        return;
    }
    const lPOINT start = edge.StartPoint();
    const double cx = edge.centre.x;
    const double cy = edge.centre.y;
    const double r = std::hypot(start.x - cx, start.y - cy);
    const bool ccw = (edge.flags & EF_CCW) != 0;
    double sweep = edge.IsFullCircle()
                       ? 360.0
                       : DegreesOf(end.x - cx, end.y - cy) - DegreesOf(start.x - cx, start.y - cy);
    if (!edge.IsFullCircle()) {
        // The difference of two atan2 angles can have the wrong sign for the direction, and one
        // full turn mends it. From 0 to 90 degrees the sweep is 90 counter-clockwise, but 90 - 360
        // = -270 clockwise.
        if (ccw && sweep <= 0) {
            sweep += 360.0;
        } else if (!ccw && sweep >= 0) {
            sweep -= 360.0;
        }
    } else if (!ccw) {
        sweep = -360.0;
    }
    path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -DegreesOf(start.x - cx, start.y - cy),
               -sweep);
}

void AddPolygon(QPainterPath& path, const lPOLY& poly, lPOINT offset) {
    QPainterPath outline;
    bool first = true;
    poly.ForEachEdge([&outline, &first](const lPOLY_EDGE& edge, std::int32_t) {
        if (first) {
            const lPOINT start = edge.StartPoint();
            outline.moveTo(start.x, start.y);
            first = false;
        }
        AddEdge(outline, edge);
    });
    // A polygon without edges adds nothing to the path.
    if (!first) {
        outline.closeSubpath();
        path.addPath(outline.translated(offset.x, offset.y));
    }
}

} // namespace

QPainterPath GroupsPainterPath(const lPOLYGROUP* groups, lPOINT offset) {
    QPainterPath path;
    // Under this rule an outline inside another cuts a hole, whichever way either one runs.
    path.setFillRule(Qt::OddEvenFill);
    for (const lPOLYGROUP* group = groups; group != nullptr; group = group->next) {
        for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            AddPolygon(path, *poly, offset);
        }
    }
    return path;
}

} // namespace kv
