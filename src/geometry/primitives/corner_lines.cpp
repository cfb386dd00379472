/*
 * Builds a rotated rectangle from three picked points and the line that halves an angle. Both go
 * through rounded integer points before a line or angle is taken, so results are exact only to
 * about a unit.
 */
#include "geometry/primitives/corners.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <cmath>

namespace kv {

lROTRECT lROTRECT::FromThreePoints(lPOINT p1, lPOINT p2, lPOINT p3) {
    const lPOINT centre = MidPoint(p1, p3);
    if (PointsCollinear(p1, p2, p3)) {
        const lPOINT diagonal = p3 - p1;
        return {centre, PointLength(diagonal), 0, std::atan2(diagonal.y, diagonal.x)};
    }
    // The longer of p1-p2 and p2-p3 gives the side's direction, as rounding turns it less. For (0,
    // 0), (8, 0), (10, 4) it is the first; the foot of p3 is q = (10, 0), giving width 10, height
    // 4 and angle 0.
    const bool footOfThird = p1.DistanceTo(p2.x, p2.y) > p3.DistanceTo(p2.x, p2.y);
    dLINE side = footOfThird ? LineThroughPoints(p1, p2) : LineThroughPoints(p2, p3);
    const lPOINT from = footOfThird ? p3 : p1;
    const lPOINT q = RoundPoint(side.FootD(from.x, from.y));
    return {centre, static_cast<std::int32_t>(p1.DistanceTo(q.x, q.y)),
            static_cast<std::int32_t>(p3.DistanceTo(q.x, q.y)),
            std::atan2(static_cast<double>(q.y) - p1.y, static_cast<double>(q.x) - p1.x)};
}

dLINE AngleBisectorLine(lPOINT p, lPOINT q, lPOINT r, int flag) {
    // Both arms start at q. If they are parallel the direction is p - q turned left, so a straight
    // angle still has a bisector.
    const lPOINT direction = BisectorDirection(p - q, r - q);
    const lPOINT ahead = q + direction;
    return flag == 1 ? LineEquationFromSegment({q, ahead}) : PerpendicularLineAt(q, ahead, ahead);
}

} // namespace kv
