/*
 * Picks at most two end points of a pair of edges that come within a tolerance of the other edge,
 * ranked by how far they miss it. The Add methods skip a candidate close to an entry already held,
 * test its distance to the other edge, and hand the rest to Offer, which fills the free slots
 * first. Segment candidates can still displace an entry once both slots are taken, while arc
 * candidates stop there. Arc tests need an ARC_RADII that Measure has filled from the same arc.
 */
#include "geometry/measures/edge_crossings.hpp"

#include "geometry/measures/distances.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kv {

void ARC_RADII::Measure(const lARC& arc) {
    startRadius = AxisExactLength(arc.start);
    endRadius = AxisExactLength(arc.end);
    startRounded = PointLength(arc.start);
    endRounded = PointLength(arc.end);
    roundedDiffer = startRounded != endRounded ? 1 : 0;
}

bool EDGE_CROSSINGS::NearCollected(lPOINT p) const {
    for (std::int32_t i = 0; i < count; ++i) {
        if (PointsNear(p, 1, point[static_cast<std::size_t>(i)])) {
            return true;
        }
    }
    return false;
}

void EDGE_CROSSINGS::Offer(lPOINT p, double dev) {
    if (count < 2) {
        point[static_cast<std::size_t>(count)] = p;
        deviation[static_cast<std::size_t>(count)] = dev;
        ++count;
        return;
    }
    // Ties pick slot 0, and an equal deviation leaves the held point in place. With 0.05 and 0.15
    // held, a candidate at 0.1 replaces slot 1.
    const std::size_t larger = deviation[1] > deviation[0] ? 1 : 0;
    if (dev < deviation[larger]) {
        point[larger] = p;
        deviation[larger] = dev;
    }
}

void EDGE_CROSSINGS::AddPointsNearLine(const END_PTS& points, const END_PTS& segment) {
    for (const lPOINT p : {points.start, points.end}) {
        if (NearCollected(p)) {
            continue;
        }
        const double dev = SegmentLineDistanceToPoint(p.x, p.y, segment);
        if (dev <= tolerance && SegmentSlabContains(p, segment)) {
            Offer(p, dev);
        }
    }
}

void EDGE_CROSSINGS::AddSegmentEnds(const END_PTS& s1, const END_PTS& s2) {
    AddPointsNearLine({s1.end, s1.start}, s2);
}

void EDGE_CROSSINGS::AddSegmentPair(const END_PTS& s1, const END_PTS& s2) {
    AddSegmentEnds(s1, s2);
    AddSegmentEnds(s2, s1);
    SortByDeviation();
}

bool EDGE_CROSSINGS::SortByDeviation() {
    if (count != 2) {
        return false;
    }
    if (deviation[0] > deviation[1]) {
        SwapEntries();
    }
    return true;
}

void EDGE_CROSSINGS::SwapEntries() {
    std::swap(point[0], point[1]);
    std::swap(deviation[0], deviation[1]);
}

void EDGE_CROSSINGS::AddArcCandidates(const lARC& arc, const ARC_RADII& radii,
                                      const END_PTS& arcEnds, const END_PTS& candidates) {
    for (const lPOINT p : {candidates.start, candidates.end}) {
        if (count == 2) {
            return;
        }
        if (NearCollected(p) || !arc.SpansPointAngle(p.x, p.y)) {
            continue;
        }
        const double g = arc.centre.DistanceToD(p.x, p.y);
        double dev = std::fabs(g - arc.radius);
        // Rounded end lengths that differ also admit a circle one unit smaller. With radius 100
        // and g at 99.1 the deviation drops from 0.9 to 0.1.
        if (radii.roundedDiffer != 0) {
            dev = std::min(dev, std::fabs(g - arc.radius + 1));
        }
        if (dev <= tolerance) {
            // An arc's own end is ranked as exact, but only after it has passed the tolerance;
            // IntersectArcSegment lets a zero deviation replace its first point.
            Offer(p, p == arcEnds.start || p == arcEnds.end ? 0.0 : dev);
        }
    }
}

void EDGE_CROSSINGS::AddArcPair(const lARC& arc1, const END_PTS& ends1, const lARC& arc2,
                                const END_PTS& ends2, const ARC_RADII& radii1,
                                const ARC_RADII& radii2) {
    AddArcCandidates(arc1, radii1, ends1, ends2);
    AddArcCandidates(arc2, radii2, ends2, ends1);
}

} // namespace kv
