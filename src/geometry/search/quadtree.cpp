/*
 * Holds the parts of the quadtree that do not depend on the item type. A descent starts with
 * SetFrame and then shrinks the frame one quadrant at a time, with the centre recomputed at each
 * step because every quadrant choice is made against it. QTMAIN keeps that state in the tree,
 * while GlobalQT runs the same steps on thread-local variables. The list builders measure the
 * whole box before filing items, and HilbertKey supplies the sort order for packing buckets.
 */
#include "geometry/search/quadtree.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/line_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kv {

std::int32_t QTMAIN::DepthForCount(std::int64_t n) {
    if (n <= 0) {
        return 7;
    }
    // Aims at about two items per deepest cell: 128 items give log4(64) = 3, so depth 4, whose
    // last level has 64 cells. Counts of zero or less have no logarithm and were handled above.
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
    // The new frame is computed from the old frame and centre before SetFrame overwrites both.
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
    // Opposite corners in one quadrant put the whole box there. A one-point box has equal corners,
    // so it never yields -1 and InsertBoxed does not stop it at a centre line.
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
    // A frame without width would divide by zero, hence the span of at least 1. In a frame from 0
    // to 100, 50 lands in cell 32767; values outside are clamped to the border cells.
    const std::int64_t span = std::max<std::int64_t>(std::int64_t{hi} - lo, 1);
    const std::int64_t cell = (std::int64_t{v} - lo) * 65535 / span;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(cell, 0, 65535));
}

// Inside a quadrant the curve runs as in the whole square turned by one of
// four turns: none, swapped axes, both axes mirrored and swapped, both
// mirrored. They compose as their numbers 0-3 XOR. A quadrant's turn comes
// from the bits of the cell in it (x, y): (0, 0) swaps, (1, 0) mirrors and
// swaps, the upper two keep.
constexpr std::uint32_t kSwap = 1;
constexpr std::uint32_t kMirror = 2;

// Table entry: the key's digits for a cell's two bits of x and two of y
// under a turn (low 4 bits), and the turn below them (the next 2).
constexpr std::array<std::uint8_t, 64> MakeHilbertSteps() {
    std::array<std::uint8_t, 64> steps{};
    for (std::uint32_t turn = 0; turn < 4; ++turn) {
        for (std::uint32_t x2 = 0; x2 < 4; ++x2) {
            for (std::uint32_t y2 = 0; y2 < 4; ++y2) {
                std::uint32_t t = turn;
                std::uint32_t digits = 0;
                // The high bits go first, since the turn they produce applies to the low bits. For
                // turn 0, x2 = 2 and y2 = 0 the first pair (1, 0) gives digit 3 and turn 3; the
                // second pair (0, 0) becomes (1, 1) under that turn and gives digit 2. Entry 8 is
                // therefore 14 | (3 << 4) = 62.
                for (std::uint32_t shift = 2; shift-- > 0;) {
                    std::uint32_t rx = (x2 >> shift) & 1;
                    std::uint32_t ry = (y2 >> shift) & 1;
                    if ((t & kSwap) != 0) {
                        std::swap(rx, ry);
                    }
                    if ((t & kMirror) != 0) {
                        rx ^= 1;
                        ry ^= 1;
                    }
                    digits = (digits << 2) | ((3 * rx) ^ ry);
                    t ^= ry == 1 ? 0 : (rx == 1 ? kSwap | kMirror : kSwap);
                }
                steps[(turn << 4) | (x2 << 2) | y2] = static_cast<std::uint8_t>(digits | (t << 4));
            }
        }
    }
    return steps;
}

constexpr std::array<std::uint8_t, 64> kHilbertSteps = MakeHilbertSteps();

} // namespace

std::uint32_t HilbertKey(lPOINT p, const lRECT& frame) {
    const std::uint32_t x = GridCell(p.x, frame.minx, frame.maxx);
    const std::uint32_t y = GridCell(p.y, frame.miny, frame.maxy);
    // Two levels of the curve per step, from the top.
    std::uint32_t key = 0;
    std::uint32_t turn = 0;
    // Eight steps use up the 16 bits of each axis and add 4 key bits each, filling the 32-bit key
    // exactly. The curve starts at the corner (minx, miny) with key 0 and ends at (maxx, miny)
    // with 0xFFFFFFFF.
    for (std::uint32_t shift = 16; shift > 0;) {
        shift -= 2;
        const std::uint8_t step =
            kHilbertSteps[(turn << 4) | (((x >> shift) & 3) << 2) | ((y >> shift) & 3)];
        key = (key << 4) | (step & 15U);
        turn = step >> 4;
    }
    return key;
}

void FromEdgeList(QT1P<EDGE>& tree, const EdgeList& list) {
    // The box must be complete before the first insertion, because each descent starts from the
    // tree's box and stored node frames are not adjusted later.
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

// Each thread has its own copy, so descents on different threads do not disturb each other, but
// two interleaved on one thread overwrite each other's frame and centre.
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
    // Anything but 1, 2 or 4 goes to quadrant 3, so a mask with several bits has to be split by
    // the caller first.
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
    // The difference may be negative, and comparing the remainder with 0 works for either sign.
    // About centre (0, 0) the search box (-5, 2) to (5, 8) has corners in 3 and 0, giving 8 | 16 |
    // 1 = 25. The mask holds for the current centre only and must be taken again after a descent.
    if ((qa - qb) % 2 == 0) {
        return 31;
    }
    return (1 << qa) | 16 | (1 << qb);
}

} // namespace GlobalQT

} // namespace kv
