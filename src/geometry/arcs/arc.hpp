#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <functional>
#include <utility>

namespace kv {

// A circular arc running clockwise from `start` to `end`, both relative to
// `centre`. Bit q of `mask` is set when the arc passes the axis point of
// quadrant q strictly between its ends; 31 marks a full circle; bit 32 records
// that the mask belongs to the clockwise twin of a counter-clockwise arc.
struct lARC {
    lPOINT start;
    lPOINT end;
    lPOINT centre;
    std::int32_t radius;
    std::uint8_t mask;

    friend bool operator==(const lARC&, const lARC&) = default;

    // A full circle of radius |r| about the centre, starting at (|r|, 0).
    static lARC SetCircle(lPOINT centre, std::int32_t r);

    void MakeAbsolute();
    void MakeRelative();
    void ComputeQuadrantMask();
    // The larger of the rounded lengths of the two ends.
    void SetRadiusFromEnds();
    lRECT BBox() const;
    // Clockwise sweep in radians; 2 pi for a full circle.
    double Sweep() const;
    // The direction (relative to the centre) lies within the clockwise sweep
    // from start to end, both boundaries included.
    bool InSweep(lPOINT direction) const;
    bool InSweepAt(lPOINT point) const;
    bool IsMoreThanHalfTurn() const;
    // Same centre and the same ends; radius and mask are not compared.
    bool Equals(const lARC& other) const;

    // Reach: d lies in the clockwise sweep from start to end.
    bool SpansDirection(lPOINT d) const;
    // The same for a direction longer than the coordinate range.
    bool SpansDirection(std::int64_t dx, std::int64_t dy) const;
    bool SpansPointAngle(std::int32_t x, std::int32_t y) const;
    bool SpansDirectionShort(lPOINT d) const;
    // cross(start or end vector, p - centre) < 0; which is 0 for start, 1 for end.
    bool IsClockwiseOfEndVector(int which, std::int32_t x, std::int32_t y) const;

    // Makes the ends consistent with one radius, moving the centre when it
    // must; true when it moved. Throws BadArcError for an impossible arc.
    bool FitArc();
    int EndLengthGap() const;
    // Finishes an arc whose relative ends and centre are set; with ccw the
    // ends are exchanged first and stay exchanged. True when the centre moved.
    bool InitArc(bool ccw);

    double Height() const;
    bool EndsConsistent() const;
    bool EndsRoundDifferently() const;
    bool SameRadius(const lARC& other) const;
    bool Overlaps(const lARC& other) const;
    int CompareDistanceToRadius(std::int32_t x, std::int32_t y) const;
    bool PointInEndQuadrants(std::int32_t x, std::int32_t y) const;
    bool CrossesVerticalLine(std::int32_t x, std::int32_t y0, std::int32_t y1) const;
    bool CrossesHorizontalLine(std::int32_t y, std::int32_t x0, std::int32_t x1) const;
    bool CrossesBoxBoundary(const lRECT& box) const;

    DPOINT PointAtRelative(double u) const;
    DPOINT PointAt(double u) const;
    lPOINT MidPoint() const;
    void Scale(double factor);
    void Transform();
    void RotateQuarterTurns(int n);
    bool Lengthen(double length);
    // Moves one end by the vector keeping the arc's shape (turned and scaled
    // about the other end); false, arc unchanged, when the result leaves the
    // valid range.
    bool StretchEnd(bool moveEnd, lPOINT by);
    // The cut points of the arc at the axis points it passes, relative to the
    // centre; returns a pointer to the last point written.
    lPOINT* SplitPoints(lPOINT* out, bool endsForCircle) const;
    std::pair<lPOINT*, lPOINT*> SplitPointsShared(bool endsForCircle) const;
    using WalkCallback = void (*)(lPOINT point, std::intptr_t user, bool last);
    void Walk(bool clockwise, double step, WalkCallback callback, std::intptr_t user) const;
    void WalkFn(bool clockwise, double step, const std::function<void(lPOINT)>& callback) const;
};

inline constexpr std::uint8_t kFullCircleMask = 31;
inline constexpr std::uint8_t kTwinMaskBit = 32;
inline constexpr double kTwoPi = 6.283185307179586;

} // namespace kv
