/*
 * Answers side, turn and direction questions by the sign of a 128-bit cross or dot product, so 0
 * means exactly on the line, parallel or perpendicular. CrossSignIfNotParallel alone applies a
 * tolerance, measuring the angle before it takes the exact sign.
 */
#include "geometry/primitives/orientation.hpp"

#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <numbers>

namespace kv {

namespace {

Wide VectorDot(const END_PTS& vectors) {
    return Dot(vectors.start.x, vectors.start.y, vectors.end.x, vectors.end.y);
}

} // namespace

// The tested point comes first here but last in CrossAbout. For p (0, 1), a (0, 0), b (1, 0) the
// product is 1, so p is on the left.
int ThreePointCrossSign(lPOINT p, lPOINT a, lPOINT b) {
    return SignOf(CrossAbout(a, b, p));
}

int PointSideOfSegment(std::int32_t x, std::int32_t y, const END_PTS& segment) {
    return SignOf(CrossAbout(segment.start, segment.end, {x, y}));
}

int VectorPairCrossSign(const END_PTS& vectors) {
    return SignOf(Cross(vectors.start, vectors.end));
}

bool VectorPairCrossIsPositive(const END_PTS& vectors) {
    return Cross(vectors.start, vectors.end) > 0;
}

bool VectorPairCrossIsNegative(const END_PTS& vectors) {
    return Cross(vectors.start, vectors.end) < 0;
}

int SegmentDirectionDotSign(const END_PTS& s1, const END_PTS& s2) {
    return SignOf(DirectionDot(s1, s2));
}

int VectorPairDotSign(const END_PTS& vectors) {
    return SignOf(VectorDot(vectors));
}

bool VectorPairDotIsNegative(const END_PTS& vectors) {
    return VectorDot(vectors) < 0;
}

bool PointsCollinear(lPOINT p, lPOINT a, lPOINT q) {
    // The shared point a is the middle argument; when p or q equals it, the result is true.
    return CrossAbout(a, p, q) == 0;
}

int CrossSign(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by) {
    return SignOf(Cross(ax, ay, bx, by));
}

int CrossSignIfNotParallel(const END_PTS& vectors, double tolerance) {
    const double angle = AngleBetweenDirections(vectors);
    if (angle <= tolerance || angle >= std::numbers::pi - tolerance) {
        return 0;
    }
    return VectorPairCrossSign(vectors);
}

} // namespace kv
