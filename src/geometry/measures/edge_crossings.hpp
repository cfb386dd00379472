#pragma once

#include "geometry/arcs/poly_edge.hpp"

#include <array>
#include <cstdint>

namespace kv {

// The radius check of one arc: its end vectors' lengths, exact and rounded.
struct ARC_RADII {
    double startRadius;
    double endRadius;
    std::int32_t startRounded;
    std::int32_t endRounded;
    std::uint8_t roundedDiffer;

    void Measure(const lARC& arc);
};

// Collects up to two end points that lie within a tolerance of the other
// edge, keeping those that miss it least. Holds its entries in place.
struct EDGE_CROSSINGS {
    std::array<lPOINT, 2> point{kNoPoint, kNoPoint};
    std::array<double, 2> deviation{2.0, 2.0};
    std::int32_t count = 0;
    double tolerance;

    explicit EDGE_CROSSINGS(double tol) : tolerance(tol) {}

    // The end, then the start, of s1 against s2.
    void AddSegmentEnds(const END_PTS& s1, const END_PTS& s2);
    // The two points in order against the segment's line, within its slab.
    void AddPointsNearLine(const END_PTS& points, const END_PTS& segment);
    void AddSegmentPair(const END_PTS& s1, const END_PTS& s2);
    bool SortByDeviation();
    void SwapEntries();
    void AddArcCandidates(const lARC& arc, const ARC_RADII& radii, const END_PTS& arcEnds,
                          const END_PTS& candidates);
    void AddArcPair(const lARC& arc1, const END_PTS& ends1, const lARC& arc2, const END_PTS& ends2,
                    const ARC_RADII& radii1, const ARC_RADII& radii2);

    END_PTS Points() const { return {point[0], point[1]}; }

private:
    bool NearCollected(lPOINT p) const;
    void Offer(lPOINT p, double dev);
};

} // namespace kv
