#pragma once

#include "board/walks/read_pass.hpp"
#include "geometry/primitives/element_ref.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/group_trees.hpp"

#include <array>
#include <cstdint>

namespace kv {

// The clip pass: cuts the elements of an input layer by a clip polygon,
// filing what lies inside and what lies outside on the output layer in the
// two work banks, so that the command commits one side selected and the
// other unselected. The per-element inspection is the clip command's; these
// members are the boundary tests and the filing of pieces it rests on.
class CLIP_PRIMITIVES : public INSPECT_DATABASE {
public:
    using INSPECT_DATABASE::INSPECT_DATABASE;

    // Sides index sideRegions.
    static constexpr std::uint8_t kOutsideSide = 0;
    static constexpr std::uint8_t kInsideSide = 1;
    // The point classification's answer for a point on the boundary.
    static constexpr int kOnBoundary = 0x7FFFFFFF;

    // The element's start, end and middle each on the clip polygon's
    // boundary (within the classification's tolerance).
    bool LiesOnClipBoundary(const DBP& element);
    // The same three points each at most distance from that boundary.
    bool LiesNearClipBoundary(const DBP& element, std::uint32_t distance);
    // Each group intersected with the side's region; non-empty results filed
    // as polygons on the output layer in the sub-layer given, in work bank 2
    // when the side equals selectOutside, else in bank 3. The groups are
    // read, never changed.
    void AddClippedPieces(std::int32_t sublayer, std::uint8_t side, const lPOLYGROUP* groups);

    // Pieces of the side whose number equals this go to work bank 2.
    std::uint8_t selectOutside = 0;
    std::int32_t outputLayer = 1;
    // The distance the inspection hands to LiesNearClipBoundary.
    std::uint32_t boundaryTolerance = 0;
    // The clip polygon, one outline without holes, with its edge trees.
    GROUP_EDGE_TREES clipTrees;
    // Side 0 a rectangle with the reduced clip polygon as its hole; side 1 the
    // reduced clip polygon.
    std::array<lPOLYGROUP, 2> sideRegions;
};

} // namespace kv
