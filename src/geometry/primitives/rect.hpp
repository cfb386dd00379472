#pragma once

#include "geometry/primitives/point.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

struct lARC;

// An axis-parallel closed integer box. Inverted (min above max) is how an
// intersection of disjoint boxes comes out.
struct lRECT {
    std::int32_t minx;
    std::int32_t miny;
    std::int32_t maxx;
    std::int32_t maxy;

    friend bool operator==(const lRECT&, const lRECT&) = default;

    static lRECT FromCorners(const END_PTS& corners);
    // Each point rounded; the no-point marker when its x is +infinity or NaN.
    static lRECT FromDoubles(const DPOINT& a, const DPOINT& b);
    // (-(w/2), -(h/2), w/2, h/2), truncating toward zero.
    static lRECT CentredBox(std::int32_t w, std::int32_t h);
    static lRECT Union(const lRECT& a, const lRECT& b);
    static lRECT Intersection(const lRECT& a, const lRECT& b);

    void Normalize();
    // Moved by plus or minus the offset; the empty box stays empty.
    lRECT Translated(lPOINT offset) const;
    lRECT TranslatedBack(lPOINT offset) const;
    // Edges moved outward by d (inward for negative d); the empty box stays empty.
    void Inflate(std::int32_t d);
    void InflateXY(std::int32_t dx, std::int32_t dy);
    void InflateD(double d);
    // The largest box centred on the point that fits in this one; false, box
    // unchanged, when the point is outside.
    bool CentreOn(std::int32_t x, std::int32_t y);
    // The box about its centre that reaches out to the point's offsets.
    void SymmetricThrough(std::int32_t x, std::int32_t y);
    // Moves the edges nearest the point in to it, then makes the box symmetric
    // about its old centre; false, box unchanged, when that leaves no box.
    bool ShrinkToward(std::int32_t x, std::int32_t y);
    // Quarter turns about the origin, min and max kept in order.
    void TurnLeft();
    void TurnRight();

    // (minx, miny) first, then counter-clockwise or clockwise.
    std::array<lPOINT, 4> Corners(bool ccw) const;
    // Side 0 bottom, 1 right, 2 top, 3 left, counter-clockwise; any other s
    // gives four zeros.
    END_PTS Side(int s) const;
    std::array<END_PTS, 4> Sides() const;
    void ForEachSide(const std::function<void(const END_PTS&)>& callback) const;
    void VisitCorners(const std::function<void(lPOINT)>& callback) const;
    // Counter-clockwise from (minx, miny); a box of zero width or height gives
    // only (minx, miny), a point box nothing (result 0). The last call's result.
    int ForEachCorner(const std::function<int(lPOINT)>& callback) const;
    // The side a boundary point lies on (a corner counts to the side that
    // starts there), -1 when none.
    int SideOfPoint(std::int32_t x, std::int32_t y) const;
    END_PTS SideThroughPoint(std::int32_t x, std::int32_t y) const;
    // The segment, in either direction, is one of the four sides.
    bool HasSide(const END_PTS& segment) const;

    void IncludePoint(std::int32_t x, std::int32_t y);
    // Ignores a box inverted in x or in y.
    void Include(const lRECT& other);
    void IncludeArcBox(const lARC& arc);

    bool IsInverted() const { return minx > maxx || miny > maxy; }
    // Halves truncated toward zero, without overflow at the int32 limits.
    lPOINT Centre() const { return MidPoint({minx, miny}, {maxx, maxy}); }
    bool ContainsPoint(lPOINT p) const;
    bool ContainsPointD(const DPOINT& p) const;
    bool OnBoundary(lPOINT p) const;
    // Both points of the record lie in the box.
    bool Contains(const END_PTS& record) const;
    bool IsInside(const lRECT& outer) const;
    bool IsStrictlyInside(const lRECT& outer) const;
    // No common point: touching boxes are not disjoint.
    bool IsDisjoint(const lRECT& other) const {
        // Without short cuts: searches test many boxes, and branches on
        // each side mispredict.
        return (maxx < other.minx) | (minx > other.maxx) | (maxy < other.miny) |
               (miny > other.maxy);
    }
    bool IsDisjointMargin(const lRECT& other, std::int32_t margin) const;
    // No common area: touching boxes share none.
    bool NoAreaOverlap(const lRECT& other) const;
    bool OverlapsArea(const lRECT& other) const { return !NoAreaOverlap(other); }
    // 0 no common area, 1 partial overlap, 2 this box lies within the other,
    // 3 the other lies within this box.
    int OverlapKind(const lRECT& other) const;

    // 4 left of, 1 right of, 8 below, 2 above the box, or-ed.
    int Outcode(std::int32_t x, std::int32_t y) const;
    std::uint32_t DistanceToPoint(std::int32_t x, std::int32_t y) const;
    // From a point of this box to the nearest point of the other.
    END_PTS GapSegment(const lRECT& other) const;
    // {(x, y), a point on a side}: flag 1 the nearest side, 0 the side
    // opposite the nearer ones.
    END_PTS SnapToSide(std::int32_t x, std::int32_t y, int flag) const;
    // Where the line through the segment meets the sides, by x then y, each once.
    std::vector<lPOINT> LineCrossings(const END_PTS& segment) const;
};

// The start value of every box accumulation.
inline constexpr lRECT kEmptyRect{0x7FFFFFFF, 0x7FFFFFFF, INT32_MIN, INT32_MIN};

// The box's width or height, whichever is smaller or larger, without
// overflow at the int32 limits.
inline std::int64_t SmallerBoxSide(const lRECT& box) {
    const std::int64_t width = std::int64_t{box.maxx} - box.minx;
    const std::int64_t height = std::int64_t{box.maxy} - box.miny;
    return width < height ? width : height;
}
inline std::int64_t LargerBoxSide(const lRECT& box) {
    const std::int64_t width = std::int64_t{box.maxx} - box.minx;
    const std::int64_t height = std::int64_t{box.maxy} - box.miny;
    return width > height ? width : height;
}

} // namespace kv
