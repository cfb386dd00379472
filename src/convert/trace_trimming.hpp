#pragma once

#include "geometry/primitives/clist.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstdint>

namespace kv {

// A connect distance that searches the whole plane, or a clipped length
// without limit.
inline constexpr std::uint32_t kTrimNoLimit = 0xFFFFFFFF;

// End flags a trimmed edge carries in its spare word.
inline constexpr std::int32_t kStartJoined = 1;
inline constexpr std::int32_t kEndJoined = 2;
inline constexpr std::int32_t kEdgeChanged = 4;

// Tidies the free ends of the straight and arc draws of the list: exact
// duplicates are dropped, free ends closer than connectDistance joined (both
// moved to the crossing of their carriers when they meet at 88 degrees or
// more, else bridged by a new straight draw), and the overshoot of a free end
// past a crossing clipped when it is at most largestClip long and at most
// largestClipFraction of its draw. A distance of 0 turns that part off. Full
// circles are never touched. The board is not changed: on return result holds
// the new geometry of every changed draw (with its element) and every new
// connector (with the REGION of the draw it starts from and no element), and
// elements holds every changed draw and every duplicate, for the caller to
// delete. Ends that already coincide are never connected or clipped.
void TrimTraceEnds(CListE<DBP>& elements, std::uint32_t connectDistance, std::uint32_t largestClip,
                   double largestClipFraction, EdgeList& result);

} // namespace kv
