/*
 * Fits a line to a list of points by least squares and cuts it to the points' bounding box to get
 * a segment. FitSegmentToPoints drives this: it takes the box, fits the line and passes both to
 * ClipLineToRect. The box also decides which axis the regression runs along.
 */
#include "geometry/primitives/line_fit.hpp"

#include "foundation/numbers/numeric.hpp"

#include <array>

namespace kv {

lRECT PointListBBox(std::span<const lPOINT> points) {
    lRECT box = kEmptyRect;
    for (const lPOINT& p : points) {
        box.IncludePoint(p.x, p.y);
    }
    return box;
}

dLINE FitLineToPoints(std::span<const lPOINT> points) {
    if (points.size() < 2) {
        return {0, 0, 0, 0};
    }
    if (points.size() == 2) {
        return LineEquationFromSegment({points.front(), points.back()});
    }
    const lRECT box = PointListBBox(points);
    // Regressing along the longer side keeps sq above 0 unless all points coincide, so steep and
    // vertical sets work too.
    const bool wide = std::int64_t{box.maxx} - box.minx >= std::int64_t{box.maxy} - box.miny;
    double mx = 0;
    double my = 0;
    for (const lPOINT& p : points) {
        mx += p.x;
        my += p.y;
    }
    mx /= static_cast<double>(points.size());
    my /= static_cast<double>(points.size());
    double sxy = 0;
    double sq = 0;
    for (const lPOINT& p : points) {
        const double dx = p.x - mx;
        const double dy = p.y - my;
        sxy += dx * dy;
        sq += wide ? dx * dx : dy * dy;
    }
    // For (0, 0), (2, 1), (4, 2) the means are 2 and 1, sxy is 4 and sq is 8, so k is 0.5 and the
    // line is 0.5x - y = 0.
    const double k = sxy / sq;
    return wide ? dLINE{k, -1, my - k * mx, 0} : dLINE{-1, k, mx - k * my, 0};
}

END_PTS FitSegmentToPoints(std::span<const lPOINT> points) {
    const lRECT box = PointListBBox(points);
    // A flat box already is the segment, and returning here keeps coinciding points away from the
    // fit's division.
    if (box.minx == box.maxx || box.miny == box.maxy) {
        return {{box.minx, box.miny}, {box.maxx, box.maxy}};
    }
    return ClipLineToRect(FitLineToPoints(points), box);
}

END_PTS ClipLineToRect(const dLINE& line, const lRECT& box) {
    const auto inRange = [](double v, std::int32_t lo, std::int32_t hi) {
        return v >= lo && v <= hi;
    };
    std::array<lPOINT, 2> found{};
    int count = 0;
    const auto offer = [&](bool inside, lPOINT p) {
        // A line through a corner meets two sides at the same point; without the comparison that
        // corner would fill both places.
        if (count < 2 && inside && (count == 0 || !(p == found[0]))) {
            found[static_cast<std::size_t>(count++)] = p;
        }
    };
    // The sides are tried in the order right, top, left, bottom, so the ends do not follow the
    // order of the fitted points.
    const double yRight = line.YAtX(box.maxx);
    offer(inRange(yRight, box.miny, box.maxy), {box.maxx, RoundToInt(yRight)});
    const double xTop = line.XAtY(box.maxy);
    offer(inRange(xTop, box.minx, box.maxx), {RoundToInt(xTop), box.maxy});
    const double yLeft = line.YAtX(box.minx);
    offer(inRange(yLeft, box.miny, box.maxy), {box.minx, RoundToInt(yLeft)});
    const double xBottom = line.XAtY(box.miny);
    offer(inRange(xBottom, box.minx, box.maxx), {RoundToInt(xBottom), box.miny});
    if (count < 2) {
        return {kNoPoint, {0, 0}};
    }
    return {found[0], found[1]};
}

} // namespace kv
