#include "view/overlays/poly_path_painting.hpp"

#include "geometry/raster/edge_scan.hpp"
#include "geometry/records/poly_record.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>

namespace kv::view {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// However far an arc reaches beyond the window, it gets no more chords.
constexpr int kMostArcChords = 4096;
// Painting works out each arc's radius from its ends; the word only has to fit.
constexpr std::int32_t kMostPixelRadius = 0x3FFFFFFF;

// The distance from the centre, exact along an axis.
double CentreDistance(lPOINT centre, lPOINT p) {
    const double dx = static_cast<double>(p.x) - centre.x;
    const double dy = static_cast<double>(p.y) - centre.y;
    if (dx == 0) {
        return std::abs(dy);
    }
    if (dy == 0) {
        return std::abs(dx);
    }
    return std::hypot(dx, dy);
}

// The arc's points after its start, its end last: chords whose height over
// the circle stays under half a pixel. Its radius is the mean of its ends'
// distances, so ends off the circle by rounding still meet.
void AppendArcPixels(const lPOLY_EDGE& edge, bool mirrored, std::vector<lPOINT>& points) {
    const lPOINT centre = edge.centre;
    const lPOINT start = edge.StartPoint();
    const lPOINT end = edge.EndPoint();
    const double radius = (CentreDistance(centre, start) + CentreDistance(centre, end)) / 2;
    const double from = std::atan2(static_cast<double>(start.y) - centre.y,
                                   static_cast<double>(start.x) - centre.x);
    const double to =
        std::atan2(static_cast<double>(end.y) - centre.y, static_cast<double>(end.x) - centre.x);
    const bool ccw = ((edge.flags & EF_CCW) != 0) != mirrored;
    double sweep = std::fmod((ccw ? to - from : from - to) + 2 * kTurn, kTurn);
    if (start == end) {
        sweep = kTurn;
    }
    const double step = radius > 1 ? 2 * std::acos(1 - 0.5 / radius) : std::numbers::pi / 2;
    const int chords = std::clamp(static_cast<int>(std::ceil(sweep / step)), 1, kMostArcChords);
    for (int i = 1; i < chords; ++i) {
        const double angle = from + (ccw ? 1 : -1) * sweep * i / chords;
        points.push_back(
            {static_cast<std::int32_t>(std::lround(centre.x + radius * std::cos(angle))),
             static_cast<std::int32_t>(std::lround(centre.y + radius * std::sin(angle)))});
    }
    points.push_back(end);
}

// The lines of the figure XORed once each; a pixel where two of them meet
// is XORed once more, so every pixel of the figure shows.
void XorFigure(const std::vector<lPOINT>& points, const PATH_PAINT& paint) {
    std::vector<lPOINT> run;
    for (const lPOINT p : points) {
        if (run.empty() || run.back() != p) {
            run.push_back(p);
        }
    }
    if (run.size() == 1) {
        paint.target.XorSpan(run[0].y, run[0].x, run[0].x, paint.colour);
        return;
    }
    for (std::size_t i = 1; i < run.size(); ++i) {
        paint.target.XorLine({run[i - 1], run[i]}, paint.colour);
    }
    const bool closed = run.size() > 2 && run.front() == run.back();
    for (std::size_t i = closed ? 0 : 1; i + 1 < run.size(); ++i) {
        paint.target.XorSpan(run[i].y, run[i].x, run[i].x, paint.colour);
    }
}

// Scanned in pixels, where the y axis may run the other way: the arcs turn
// as they look.
void FillGroup(const lPOLYGROUP& group, const PATH_PAINT& paint) {
    lPOLYGROUP scanned(group);
    for (lPOLY* poly = paint.mirrored ? scanned.polys : nullptr; poly != nullptr;
         poly = poly->next) {
        for (std::int32_t i = 0; i < poly->used; i += poly->IsArcEntry(i) ? 7 : 2) {
            if (poly->IsArcEntry(i)) {
                poly->words[i + 4] ^= AF_CCW;
            }
        }
        poly->flags &= ~(PF_CW | PF_DIR_KNOWN);
    }
    ScanFillGroup(1, scanned, [&paint](std::int32_t y, std::int32_t x1, std::int32_t x2) {
        if (x2 > x1) {
            paint.target.XorSpan(y, x1, x2 - 1, paint.colour);
        }
        return false;
    });
}

} // namespace

std::vector<lPOINT> PolygonPathPixels(const lPOLY& poly, bool mirrored, bool closeFigure) {
    std::vector<lPOINT> points;
    if (poly.used < 2) {
        return points;
    }
    points.push_back(poly.PointOf(0));
    poly.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        if (edge.IsArc()) {
            AppendArcPixels(edge, mirrored, points);
        } else {
            points.push_back(edge.EndPoint());
        }
    });
    if (closeFigure && points.back() != points.front()) {
        points.push_back(points.front());
    }
    return points;
}

void PaintPolyPath(const lPOLY& poly, const PATH_PAINT& paint) {
    XorFigure(PolygonPathPixels(poly, paint.mirrored, !poly.IsOpen()), paint);
}

void PaintPolyGroup(const lPOLYGROUP& group, const PATH_PAINT& paint, bool fill) {
    if (fill) {
        FillGroup(group, paint);
        return;
    }
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        XorFigure(PolygonPathPixels(*poly, paint.mirrored, true), paint);
    }
}

void PaintPolyGroupList(const lPOLYGROUP* list, const PATH_PAINT& paint, bool fill) {
    for (const lPOLYGROUP* group = list; group != nullptr; group = group->next) {
        PaintPolyGroup(*group, paint, fill);
    }
}

void PolygonToPixels(lPOLY& poly, const VIEW_STATE& view) {
    for (std::int32_t i = 0; i < poly.used; i += poly.IsArcEntry(i) ? 7 : 2) {
        std::int32_t* w = poly.words + i;
        if (poly.IsArcEntry(i)) {
            const lPOINT centre = UnitsToPixel(view, w[1], w[2]);
            w[1] = centre.x;
            w[2] = centre.y;
            w[3] =
                static_cast<std::int32_t>(std::min(w[3] * view.scale.x, double{kMostPixelRadius}));
            w += 5;
        }
        const lPOINT p = UnitsToPixel(view, w[0], w[1]);
        w[0] = p.x;
        w[1] = p.y;
    }
    poly.RecomputeBBox();
}

GroupListPtr GroupListToPixels(const lPOLYGROUP* list, const VIEW_STATE& view) {
    GroupListPtr pixels = CopyPolyGroupList(list);
    for (lPOLYGROUP* group = pixels.get(); group != nullptr; group = group->next) {
        for (lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            PolygonToPixels(*poly, view);
        }
    }
    return pixels;
}

} // namespace kv::view
