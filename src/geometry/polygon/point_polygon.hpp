#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kv {

// Which points POINT_POLYGON::Prepare drops, by the point's kept predecessor
// and its successor.
enum class POINT_PREPARE : int {
    // Collinear and between them, or a repeat.
    Between = 0,
    // Collinear, from four points on (a spike too); Between below that.
    Collinear = 1,
    // Collinear and within the box of the segment joining them.
    SegmentBox = 2,
};

// A closed polygon as plain points, for fast point location with a known
// orientation. The storage keeps the last two points before the first and
// the first two after the last, so neighbours need no index wrap.
class POINT_POLYGON {
public:
    POINT_POLYGON() = default;
    explicit POINT_POLYGON(std::span<const lPOINT> points);

    // The points, wrap copies refreshed; not prepared.
    void SetPoints(std::span<const lPOINT> points);
    std::int32_t Count() const { return count_; }
    // i from -2 to Count() + 1: the copies answer outside 0 .. Count() - 1.
    lPOINT Point(std::int32_t i) const { return points_[static_cast<std::size_t>(i + 2)]; }
    std::span<const lPOINT> Points() const;
    const lRECT& Box() const { return box_; }
    // 1 when the turn at the rightmost vertex is clockwise.
    std::uint8_t Orientation() const { return orientation_; }
    bool IsConvex() const { return convex_ != 0; }

    // Drops points as the mode says, then sets box, orientation and convexity;
    // false when fewer than 3 points remain.
    bool Prepare(POINT_PREPARE mode);
    // Every point through the current point transform, then Prepare(Between).
    bool Transform();
    void Reverse();
    // False for fewer than 3 points.
    bool RefreshWrap();
    // Last point first, until fn refuses one.
    void ForEachPointReversed(const std::function<bool(lPOINT)>& fn) const;
    // 1 when this polygon lies inside other (boundary counted inside), 0 when
    // not or when other is this; 2 when neither has points. Quick trusts the
    // vertices; otherwise no edge may cross one of other's.
    int Contains(const POINT_POLYGON& other, bool quick) const;
    // Every edge moved out (in, for a negative distance) by the distance,
    // whatever the orientation; null when nothing is left. Prepared.
    std::unique_ptr<POINT_POLYGON> Offset(std::int32_t distance) const;

private:
    std::vector<lPOINT> points_;
    std::int32_t count_ = 0;
    lRECT box_ = kEmptyRect;
    std::uint8_t orientation_ = 0;
    std::uint8_t convex_ = 0;
};

// 0 outside, 1 inside or on an edge, 2 on a vertex.
int PointInPointPolygon(std::int32_t x, std::int32_t y, const POINT_POLYGON& poly);

// The point's x lies in the segment's x range, ends included; for a vertical
// segment its y in the y range.
bool IsPointInSegmentBox(lPOINT p, const END_PTS& segment);

} // namespace kv
