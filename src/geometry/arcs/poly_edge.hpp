#pragma once

#include "geometry/arcs/arc.hpp"

#include <array>
#include <cstdint>

namespace kv {

inline constexpr std::uint32_t EF_ARC = 1;
inline constexpr std::uint32_t EF_CCW = 2;
inline constexpr std::uint32_t EF_NORMALIZED = 16;

// The word that leads an arc entry among polygon vertex words.
inline constexpr std::int32_t ARC_MARK = 0x7FFFFFFF;

// One straight or circular edge. A straight edge keeps absolute ends, `centre`
// ORIGIN and zero radius and mask. An arc edge keeps its ends relative to the
// centre, in stated order, except that a normalised counter-clockwise arc
// (flags & 19 == 19) stores its clockwise twin, its ends exchanged. The mask
// always describes the clockwise twin. Accessors return the stated ends.
struct lPOLY_EDGE : lARC {
    std::uint32_t flags;

    friend bool operator==(const lPOLY_EDGE&, const lPOLY_EDGE&) = default;

    // An arc edge from the first five words of a polygon arc entry {ARC_MARK,
    // centre x, centre y, radius, 1 clockwise or 3 counter-clockwise} and the
    // absolute ends; no mask is computed.
    static lPOLY_EDGE FromArcWords(const std::array<std::int32_t, 5>& words, const END_PTS& ends) {
        const auto arcFlags = static_cast<std::uint32_t>(words[4]);
        const lPOINT centre{words[1], words[2]};
        const auto mask = static_cast<std::uint8_t>((arcFlags & EF_CCW) != 0 ? kTwinMaskBit : 0);
        return {{ends.start - centre, ends.end - centre, centre, words[3], mask}, arcFlags};
    }
    static lPOLY_EDGE Straight(lPOINT start, lPOINT end) { return {{start, end, ORIGIN, 0, 0}, 0}; }
    std::array<std::int32_t, 5> ToArcWords() const;

    bool IsArc() const { return (flags & EF_ARC) != 0; }
    // The stored ends are the clockwise twin's of a counter-clockwise arc.
    bool IsStoredSwapped() const { return (flags & 19U) == 19U; }

    void SetArcDirection(bool ccw);
    void NormalizeDirection();
    bool DenormalizeDirection();
    void Reverse();
    // An arc becomes the straight edge between its stated ends.
    void ArcToChord();
    // A zero-length straight edge at the stored end.
    void CollapseToEnd();
    bool IsDegenerate() const;
    bool IsFullCircle() const;
    lRECT BBox() const;

    // Inline, as every pass over a polygon's edges asks them.
    lPOINT StartPoint() const { return IsArc() ? StartWords() + centre : start; }
    lPOINT EndPoint() const { return IsArc() ? EndWords() + centre : end; }
    END_PTS EndPoints() const { return {StartPoint(), EndPoint()}; }
    // The stored words of the stated start and end, relative for an arc.
    lPOINT StartWords() const { return IsStoredSwapped() ? end : start; }
    lPOINT EndWords() const { return IsStoredSwapped() ? start : end; }
    lPOINT ChordVector() const;

    double Length() const;
    double Sweep() const;
    lPOINT MidPoint() const;
    DPOINT MidPointD() const;
    // The point at the fraction t (clamped to 0..1) of the way from the stated start.
    DPOINT PointAt(double t) const;

    // The point (relative for an arc) is one of the stored ends.
    bool IsEndPoint(std::int32_t x, std::int32_t y) const;
    // A straight edge moves both ends, an arc its centre.
    void Translate(lPOINT offset);
    void TranslateBack(lPOINT offset);

    // The edge through three points: an arc, a full circle when the first and
    // last coincide, a straight edge when they are collinear.
    lPOLY_EDGE(lPOINT first, lPOINT through, lPOINT last);
    lPOLY_EDGE() = default;
    lPOLY_EDGE(const lARC& arc, std::uint32_t edgeFlags) : lARC(arc), flags(edgeFlags) {}
    bool Refit();
    // Moves the start (which 0) or end (which 1) to the absolute point.
    void SetEndPoint(int which, lPOINT p);
    // Moves an end of an arc to a point of its circle; centre and radius stay.
    void MoveEndOnCircle(int which, lPOINT p);

    lPOINT NearestPoint(std::int32_t x, std::int32_t y);
    lPOINT RadialProjection(std::int32_t x, std::int32_t y);
    bool IsInReach(lPOINT p) const;
    lPOINT PointAtLength(double s) const;
    lPOINT PointAtLengthFromEnd(double s) const;
    // The point of the edge with the query's coordinate on the axis (0 x,
    // 1 y); the no-point marker when the edge's box does not cover it.
    lPOINT AxisAlignedPoint(int axis, std::int32_t x, std::int32_t y) const;

    lPOINT TangentAt(std::int32_t x, std::int32_t y) const;
    END_PTS TangentLineAt(std::int32_t x, std::int32_t y) const;
    lPOINT NormalAt(std::int32_t x, std::int32_t y, bool right) const;
    double Height() const;
    bool IsMajorArc() const;
    bool IsAtLeastHalfTurn() const;
    // Moves the edge d to the right of its direction; false, edge unchanged,
    // when an arc would get a negative radius.
    bool Offset(std::int32_t d);
    bool Lengthen(std::int32_t length);
    void Transform(bool keepDirection);
    void TransformWords();
    void RotateQuarterTurns(int n);
    bool SpansPoint(std::int32_t x, std::int32_t y) const;
    bool SpansRelativePoint(std::int32_t x, std::int32_t y) const;
    int NearEnd(std::int32_t x, std::int32_t y, std::int32_t tolerance) const;
    bool IsPointNear(std::int32_t x, std::int32_t y, double tolerance) const;
    int CompareAlong(lPOINT p, lPOINT q) const;
    bool SameGeometry(const lPOLY_EDGE& other) const;
    bool Identical(const lPOLY_EDGE& other) const;
    bool SameCarrier(const lPOLY_EDGE& other) const;
    bool Less(const lPOLY_EDGE& other) const;
};

} // namespace kv
