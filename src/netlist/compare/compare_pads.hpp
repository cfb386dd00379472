#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/primitives/rect.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

// Whether elements of the layer type carry nets for the compare: signal,
// outer pads, planes and inner layers, drill and padmaster, via layers.
bool IsNetCompareLayerType(int type);

// One pad of the compare. Copies share the outline.
struct NCMP_EL {
    // As adjusted for the compare: 0 matches every board layer.
    std::int32_t boardLayer = -1;
    std::int32_t layer = -1;
    lRECT box = kEmptyRect;
    std::int32_t net = kNoNet;
    std::shared_ptr<const lPOLYGROUP> outline;
    // The flash it was made from.
    DBP element{nullptr, nullptr};
};

// A flash of the layer's paint sub-layers (both banks) whose aperture takes
// part. A "?" aperture asks warning 37 (once per warnings scope; No throws
// USER_CANCEL_EXCEPTION) unless quiet.
using PadVisit = std::function<void(REGION* region, FLASH_RECORD& flash)>;
void VisitComparePads(int layer, bool quiet, const PadVisit& visit);

// The pad with its outline (computed once here).
NCMP_EL MakeComparePad(REGION* region, FLASH_RECORD& flash, int boardLayer, int layer);

// The REF pads by their boxes.
class REF_PAD_TREE {
public:
    // Depth 7 over the box: the root and at most six levels below it.
    explicit REF_PAD_TREE(const lRECT& box);
    const lRECT& Box() const { return tree_.treeBox; }
    // The stored pads whose box meets the pad's, on a board layer it meets.
    void VisitNear(const NCMP_EL& pad, const lRECT& box,
                   const std::function<bool(const NCMP_EL&)>& fn);
    // The stored pads of the cell the pad would be filed in.
    void VisitSameCell(const NCMP_EL& pad, const std::function<bool(const NCMP_EL&)>& fn);
    void Insert(NCMP_EL pad);

private:
    struct STORED {
        NCMP_EL pad;
        std::uint64_t cell;
    };
    // The cell a box stops at: descend while both corners lie strictly inside
    // one quadrant, at most six levels; the level and the quadrants taken.
    std::uint64_t CellOf(const lRECT& box) const;

    QT1P<STORED> tree_;
};

// Board layers meet when equal or when either is 0.
inline bool BoardLayersMeet(std::int32_t a, std::int32_t b) {
    return a == b || a == 0 || b == 0;
}

// The REF pads a NUT pad meets: with byCentre those whose box centre is the
// pad's, else, with a nonzero tolerance, those whose centre lies within it
// (only the nearest when nearestOnly); without byCentre those whose outline
// meets the pad's.
std::vector<NCMP_EL> FindRefMatches(REF_PAD_TREE& tree, const NCMP_EL& pad, bool byCentre,
                                    std::int32_t tolerance, bool nearestOnly);

} // namespace kv
