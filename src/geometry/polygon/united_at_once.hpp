#pragma once

#include "geometry/records/poly_group.hpp"
#include "geometry/search/group_trees.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

// A group united with many neighbours in one pass instead of one at a time,
// so that a large pour is rebuilt once for all of them: the list union's
// passes that grow a group by what it meets.

// Wider than the engine's tolerances, so that a union outside a hole's box
// so widened cannot move its edges.
inline constexpr std::int32_t kQuietHoleMargin = 10;

// Whether an edge of the outline comes into the box or the outline holds
// it: the box of a large sprawling outline meets many holes its edges pass
// far from.
bool OutlineReaches(const lPOLY& outline, const lRECT& box);

// The hole as an outline minus the neighbours' outlines, cut in one pass as
// the hole within a frame holed by them; where the neighbours ring a hole of
// their own, what of that hole lies in the hole is left too. None when a
// piece keeps a hole (a neighbour inside it, which must stay an island of
// its own) or the cut cannot be made.
std::optional<GroupListPtr> HoleLessNeighbours(const lPOLY& hole,
                                               const std::vector<const lPOLYGROUP*>& neighbours);

struct MEETING_AT_ONCE {
    // The union, its trees built.
    std::unique_ptr<GROUP_EDGE_TREES> united;
    // The candidates it took.
    std::vector<GROUP_EDGE_TREES*> taken;
    // Taken neighbours that ring a hole of their own, united among
    // themselves but not with the entry: each still to be united with it.
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>> rings;
};

// The entry united in one pass with the candidates whose edges meet its own
// or that hold one of its holes, and whose own holes keep clear of its edges
// and of the other neighbours (those holes are put back unless the entry
// fills them). None, nothing changed, when fewer than two qualify or the
// pass cannot be made; the entry and the candidates are only read.
std::optional<MEETING_AT_ONCE> UniteMeetingAtOnce(GROUP_EDGE_TREES& entry,
                                                  const std::vector<GROUP_EDGE_TREES*>& candidates);

} // namespace kv
