#pragma once

#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kv {

// A rotated rectangle: centre, size and angle in radians.
struct lROTRECT {
    lPOINT centre;
    std::int32_t width;
    std::int32_t height;
    double angle;

    // No corner for zero width; two for zero height; else four.
    std::vector<lPOINT> Corners() const;
    lRECT BBox() const;
    // From two opposite corners p1 and p3 and a point p2 on the side between.
    static lROTRECT FromThreePoints(lPOINT p1, lPOINT p2, lPOINT p3);
};

// A round draw: its diameter and a segment centred on the origin.
struct ROUND_DRAW {
    std::int32_t diameter;
    lPOINT start;
    lPOINT end;

    friend bool operator==(const ROUND_DRAW&, const ROUND_DRAW&) = default;
};

// Counter-clockwise from the lower left of a w x h box centred on the origin
// (the odd unit going right and up).
std::array<lPOINT, 4> CentredRectCorners(std::int32_t w, std::int32_t h);
// (a, b), (a, -b), (-a, -b), (-a, b).
std::array<lPOINT, 4> RectCornersFromHalfSize(std::int32_t a, std::int32_t b);
// lRECT::ForEachCorner of the box from HalfSize(w, h) - (w, h) to HalfSize(w, h).
int ForEachHalfSizeRectCorner(const std::function<int(lPOINT)>& callback, std::uint32_t w,
                              std::uint32_t h);
// Writes the distinct corners of the box: one for a point box, two for a box
// of zero width or height, else four counter-clockwise. Returns the last one.
lPOINT* BoxCornerChain(std::span<lPOINT, 4> out, const lRECT& box);
// Calls the function for the ring's edges in reverse order, each point moved by
// (dx, dy), skipping zero-length steps.
void ForEachRingEdgeReversed(std::span<const lPOINT> points,
                             const std::function<void(lPOINT, lPOINT)>& fn, std::int32_t dx,
                             std::int32_t dy);
void ForEachRingSegmentReversed(std::span<const lPOINT> points,
                                const std::function<void(const END_PTS&)>& fn);
// The clockwise outline swept by a rectangle of the half size moved along the draw.
std::array<lPOINT, 6> RectDrawHexagon(END_PTS draw, lPOINT halfSize);
ROUND_DRAW OvalAsDraw(std::int32_t w, std::int32_t h);
ROUND_DRAW ObroundAsDraw(std::int32_t w, std::int32_t h);
// The direction halving the angle between u and w; u turned left when they
// are parallel.
lPOINT BisectorDirection(lPOINT u, lPOINT w);
// The bisector of the angle p-q-r through q (flag 1), or the line through
// q + direction perpendicular to it (flag 0).
dLINE AngleBisectorLine(lPOINT p, lPOINT q, lPOINT r, int flag);

} // namespace kv
