#include "geometry/search/quadtree.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/line_fit.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

std::int32_t QTMAIN::DepthForCount(std::int64_t n) {
    if (n <= 0) {
        return 7;
    }
    const double levels = std::log(static_cast<double>(n) * 0.5) / std::log(4.0);
    return std::min(RoundToInt(levels) + 1, 7);
}

std::int32_t QTMAIN::SetDepthForCount(std::int64_t n) {
    depth = DepthForCount(n);
    return depth;
}

void QTMAIN::SetFrame(const lRECT& box) {
    frame = box;
    centre = MidPoint({box.minx, box.miny}, {box.maxx, box.maxy});
}

lRECT QuadrantFrameAbout(const lRECT& box, lPOINT centre, int q) {
    lRECT f = box;
    switch (q) {
    case 0:
        f.minx = centre.x;
        f.miny = centre.y;
        break;
    case 1:
        f.minx = centre.x;
        f.maxy = centre.y;
        break;
    case 2:
        f.maxx = centre.x;
        f.maxy = centre.y;
        break;
    default:
        f.miny = centre.y;
        f.maxx = centre.x;
        break;
    }
    return f;
}

void QTMAIN::DescendToQuadrant(int q) {
    SetFrame(QuadrantFrameAbout(frame, centre, q));
}

int QTMAIN::DescendToPoint(lPOINT p) {
    const int q = QuadrantOfPoint(p.x, p.y);
    DescendToQuadrant(q);
    return q;
}

int QTMAIN::QuadrantOfPoint(std::int32_t x, std::int32_t y) const {
    return QuadrantOfVector(lPOINT{x, y} - centre);
}

int QTMAIN::QuadrantMaskOfPoint(std::int32_t x, std::int32_t y) const {
    if (x == centre.x || y == centre.y) {
        return 31;
    }
    return 1 << QuadrantOfPoint(x, y);
}

int QTMAIN::QuadrantOfRect(const lRECT& box) const {
    const int a = QuadrantOfPoint(box.minx, box.miny);
    return a == QuadrantOfPoint(box.maxx, box.maxy) ? a : -1;
}

lRECT QTMAIN::QuadrantFrame(int q) const {
    return QuadrantFrameAbout(frame, centre, q);
}

namespace {

lPOINT BoxMidPoint(const lRECT& box) {
    return MidPoint({box.minx, box.miny}, {box.maxx, box.maxy});
}

} // namespace

int QuadrantAboutRectCentre(std::int32_t x, std::int32_t y, const lRECT& box) {
    return QuadrantOfVector(lPOINT{x, y} - BoxMidPoint(box));
}

int QuadrantOfRectInRect(const lRECT& box, const lRECT& outer) {
    const int a = QuadrantAboutRectCentre(box.minx, box.miny, outer);
    return a == QuadrantAboutRectCentre(box.maxx, box.maxy, outer) ? a : -1;
}

lRECT QuadrantOfBox(const lRECT& box, int q) {
    return QuadrantFrameAbout(box, BoxMidPoint(box), q);
}

namespace {

std::uint32_t GridCell(std::int32_t v, std::int32_t lo, std::int32_t hi) {
    const std::int64_t span = std::max<std::int64_t>(std::int64_t{hi} - lo, 1);
    const std::int64_t cell = (std::int64_t{v} - lo) * 65535 / span;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(cell, 0, 65535));
}

} // namespace

std::uint32_t HilbertKey(lPOINT p, const lRECT& frame) {
    std::uint32_t x = GridCell(p.x, frame.minx, frame.maxx);
    std::uint32_t y = GridCell(p.y, frame.miny, frame.maxy);
    std::uint32_t key = 0;
    for (std::uint32_t s = 1U << 15; s > 0; s >>= 1) {
        const std::uint32_t rx = (x & s) != 0 ? 1 : 0;
        const std::uint32_t ry = (y & s) != 0 ? 1 : 0;
        key += s * s * ((3 * rx) ^ ry);
        // Turn the quadrant so that the curve inside it runs the same way.
        if (ry == 0) {
            if (rx == 1) {
                x = s - 1 - (x & (s - 1));
                y = s - 1 - (y & (s - 1));
            }
            std::swap(x, y);
        }
    }
    return key;
}

void FromEdgeList(QT1P<EDGE>& tree, const EdgeList& list) {
    lRECT all = kEmptyRect;
    for (const EDGE& e : list.edges) {
        all.Include(e.edge.BBox());
    }
    BuildOrClear(tree, all, static_cast<std::int64_t>(list.Count()), [&] {
        for (const EDGE& e : list.edges) {
            tree.InsertBoxed(e, e.edge.BBox());
        }
    });
}

void FromPointList(QT1P<lPOINT>& tree, std::span<const lPOINT> points) {
    BuildOrClear(tree, PointListBBox(points), static_cast<std::int64_t>(points.size()), [&] {
        for (const lPOINT p : points) {
            tree.InsertBoxed(p, lRECT{p.x, p.y, p.x, p.y});
        }
    });
}

constinit thread_local lRECT QT_SEARCH_BOX = kEmptyRect;
constinit thread_local lRECT QT_FRAME = kEmptyRect;
constinit thread_local lPOINT QT_CENTRE{0, 0};
constinit thread_local lRECT QT_ROOT_FRAME = kEmptyRect;

namespace GlobalQT {

void SetFrame(const lRECT& box) {
    QT_FRAME = box;
    QT_CENTRE = BoxMidPoint(box);
}

void DescendToQuadrant(int q) {
    SetFrame(QuadrantFrameAbout(QT_FRAME, QT_CENTRE, q));
}

int DescendToMaskQuadrant(int mask) {
    const int q = mask == 1 ? 0 : mask == 2 ? 1 : mask == 4 ? 2 : 3;
    DescendToQuadrant(q);
    return q;
}

int SearchMask() {
    const lPOINT lo = lPOINT{QT_SEARCH_BOX.minx, QT_SEARCH_BOX.miny} - QT_CENTRE;
    const lPOINT hi = lPOINT{QT_SEARCH_BOX.maxx, QT_SEARCH_BOX.maxy} - QT_CENTRE;
    if (lo.x == 0 || lo.y == 0 || hi.x == 0 || hi.y == 0) {
        return 31;
    }
    const int qa = QuadrantOfVector(lo);
    const int qb = QuadrantOfVector(hi);
    if (qa == qb) {
        return 1 << qa;
    }
    if ((qa - qb) % 2 == 0) {
        return 31;
    }
    return (1 << qa) | 16 | (1 << qb);
}

} // namespace GlobalQT

} // namespace kv
