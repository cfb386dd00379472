/*
 * Produces corner points, outlines and round draws for rectangles and ovals centred on the origin
 * or placed on the board, and walks rings backwards. Sizes are halved in integers, so an odd unit
 * has to go to one side; the other half is found by subtraction so that the full size is kept.
 * Negations and sums that could leave 32 bits are saturated instead of wrapping. The functions
 * keep no state between calls.
 */
#include "geometry/primitives/corners.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <algorithm>
#include <cstdlib>

namespace kv {

namespace {

std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return SaturateToInt32(std::int64_t{a} - b);
}

} // namespace

std::vector<lPOINT> lROTRECT::Corners() const {
    std::vector<lPOINT> corners;
    if (width == 0) {
        return corners;
    }
    corners = {{0, 0}, {width, 0}};
    if (height != 0) {
        corners.push_back({width, height});
        corners.push_back({0, height});
    }
    // The rectangle is first centred on the origin, then turned, then moved to its centre; another
    // order would turn it about a corner or about the board's origin. A width of 5 runs from -2 to
    // 3.
    const lPOINT shift{SaturatedNegation(width >> 1), SaturatedNegation(height >> 1)};
    for (lPOINT& corner : corners) {
        corner = corner + shift;
        corner.Rotate(angle);
        corner = corner + centre;
    }
    return corners;
}

lRECT lROTRECT::BBox() const {
    // With zero width there are no corners, and the empty rectangle is returned as it is.
    lRECT box = kEmptyRect;
    for (const lPOINT& corner : Corners()) {
        box.IncludePoint(corner.x, corner.y);
    }
    return box;
}

std::array<lPOINT, 4> CentredRectCorners(std::int32_t w, std::int32_t h) {
    const std::int32_t l = SaturatedNegation(w / 2);
    const std::int32_t b = SaturatedNegation(h / 2);
    // The remainder after the left half, so w = 5 gives -2 and 3, and the sides stay 5 apart.
    const std::int32_t r = Sub(w, w / 2);
    const std::int32_t t = SaturateToInt32(std::int64_t{b} + h);
    return {{{l, b}, {r, b}, {r, t}, {l, t}}};
}

std::array<lPOINT, 4> RectCornersFromHalfSize(std::int32_t a, std::int32_t b) {
    return {{{a, b},
             {a, SaturatedNegation(b)},
             {SaturatedNegation(a), SaturatedNegation(b)},
             {SaturatedNegation(a), b}}};
}

int ForEachHalfSizeRectCorner(const std::function<int(lPOINT)>& callback, std::uint32_t w,
                              std::uint32_t h) {
    const lPOINT half = HalfSize(w, h);
    // The sums are made in 64 bits because w and h are unsigned; in 32 bits a negative result
    // would wrap.
    const lRECT box{SaturateToInt32(std::int64_t{half.x} - w),
                    SaturateToInt32(std::int64_t{half.y} - h), half.x, half.y};
    return box.ForEachCorner(callback);
}

lPOINT* BoxCornerChain(std::span<lPOINT, 4> out, const lRECT& box) {
    const bool flatX = box.minx == box.maxx;
    const bool flatY = box.miny == box.maxy;
    out[0] = {box.minx, box.miny};
    if (flatX && flatY) {
        // The result points into the caller's array, so the number of corners written is its
        // distance from out plus one.
        return &out[0];
    }
    if (flatX || flatY) {
        out[1] = {box.maxx, box.maxy};
        return &out[1];
    }
    const std::array<lPOINT, 4> corners = box.Corners(true);
    std::copy(corners.begin(), corners.end(), out.begin());
    return &out[3];
}

void ForEachRingEdgeReversed(std::span<const lPOINT> points,
                             const std::function<void(lPOINT, lPOINT)>& fn, std::int32_t dx,
                             std::int32_t dy) {
    if (points.empty()) {
        return;
    }
    const lPOINT offset{dx, dy};
    // Starting from the first point closes the ring: A, B, C gives A-C, C-B, B-A. A single point
    // gives no call.
    lPOINT prev = points[0] + offset;
    for (std::size_t i = points.size(); i-- > 0;) {
        const lPOINT cur = points[i] + offset;
        if (cur != prev) {
            fn(prev, cur);
        }
        prev = cur;
    }
}

void ForEachRingSegmentReversed(std::span<const lPOINT> points,
                                const std::function<void(const END_PTS&)>& fn) {
    ForEachRingEdgeReversed(
        points,
        [&fn](lPOINT prev, lPOINT cur) {
            fn({prev, cur});
        },
        0, 0);
}

std::array<lPOINT, 6> RectDrawHexagon(END_PTS draw, lPOINT halfSize) {
    OrderSegmentEnds(draw);
    const lPOINT p0 = draw.start;
    const lPOINT p1 = draw.end;
    const std::int32_t hx = halfSize.x;
    const std::int32_t hy = halfSize.y;
    const std::int32_t mx = SaturatedNegation(hx);
    const std::int32_t my = SaturatedNegation(hy);
    // The two corners that the sweep covers depend on whether the draw rises or falls, so each
    // case leaves out its own pair. A draw from (0, 0) to (10, 5) with half size (1, 2) gives (9,
    // 7), (11, 7), (11, 3), (1, -2), (-1, -2), (-1, 2).
    if (p0.y <= p1.y) {
        return {p1 + lPOINT{mx, hy}, p1 + lPOINT{hx, hy}, p1 + lPOINT{hx, my},
                p0 + lPOINT{hx, my}, p0 + lPOINT{mx, my}, p0 + lPOINT{mx, hy}};
    }
    return {p1 + lPOINT{hx, hy}, p1 + lPOINT{hx, my}, p1 + lPOINT{mx, my},
            p0 + lPOINT{mx, my}, p0 + lPOINT{mx, hy}, p0 + lPOINT{hx, hy}};
}

ROUND_DRAW OvalAsDraw(std::int32_t w, std::int32_t h) {
    // The round ends are counted within the size: 10 x 5 gives diameter 5 and a segment from (-2,
    // 0) to (3, 0), 10 long overall. Equal sides give a segment of no length.
    const std::int32_t d = SaturateToInt32(std::llabs(std::int64_t{w} - h));
    const std::int32_t half = d >> 1;
    const std::int32_t rest = d - half;
    if (w >= h) {
        return {h, {SaturatedNegation(half), 0}, {rest, 0}};
    }
    return {w, {0, SaturatedNegation(half)}, {0, rest}};
}

ROUND_DRAW ObroundAsDraw(std::int32_t w, std::int32_t h) {
    if (h <= w) {
        // Here the longer size is the segment itself and the round ends come on top: 10 x 5 runs
        // from (-5, 0) to (5, 0) with diameter 5, 15 long overall.
        return {h, {SaturatedNegation(w / 2), 0}, {Sub(w, w / 2), 0}};
    }
    return {w, {0, SaturatedNegation(h / 2)}, {0, Sub(h, h / 2)}};
}

lPOINT BisectorDirection(lPOINT u, lPOINT w) {
    // This also takes zero vectors, so those scaled below have a length.
    if (Cross(u, w) == 0) {
        RotateLPoint90(u);
        return u;
    }
    const double lu = AxisExactLength(u);
    const double lw = AxisExactLength(w);
    // The midpoint of two vectors halves their angle only if they are equally long. The shorter is
    // stretched, not the longer cut, to keep integer precision: (10, 0) and (0, 4) become (10, 0)
    // and (0, 10), giving (5, 5). The result is a direction, not a unit vector.
    if (lu < lw) {
        ScaleVectorToLength(u, lw);
    } else {
        ScaleVectorToLength(w, lu);
    }
    return MidPoint(u, w);
}

} // namespace kv
