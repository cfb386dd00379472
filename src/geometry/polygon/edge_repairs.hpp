#pragma once

#include "geometry/polygon/edge_list.hpp"

#include <cstdint>

namespace kv {

// Sides of a fold closer than this are a spike that rounding left, not part
// of the shape; the fold is cut back to where they lie this far apart.
inline constexpr double kSpikeGap = 5.0;

// The repairs of the edge clean-up pass. Each works on the edge e, its
// successor n and, where named, its predecessor p, and returns whether it
// changed the list; an edge it removes is unlinked from the list.

// e ends and n starts at a sharp tip: both are cut back to where they lie 5
// apart, a straight edge joining the cut ends when they differ.
void CutSpike(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n, double angle);
// The angle at the shared vertex between e run backwards and n: 0 for a
// boundary that folds straight back.
double FoldAngle(const lPOLY_EDGE& e, const lPOLY_EDGE& n);
// FoldAngle(e, n) <= limit for a limit below a right angle; joints turning
// back by less than that are told without measuring the angle.
bool FoldsWithin(const lPOLY_EDGE& e, const lPOLY_EDGE& n, double limit);
// One of e and n is an arc: a straight edge ending within 3 of the arc's
// circle and ahead of it is taken into the arc, a joint turning by at most 5
// degrees is moved onto the arc where it is tangent, a fold within 12
// degrees of a half turn is cut back.
bool RepairArcSegmentPair(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n);
// Two arcs folding back within 12 degrees of a half turn: the fold is cut back.
bool RepairArcPair(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n);
// p, e and n straight, e short: with sameTurn a narrow spike is cut or p and
// n meet where their lines cross; otherwise a zigzag is straightened.
bool FlattenZigzag(lPOLY_EDGE_LIST& list, bool sameTurn, lPOLY_EDGE_NODE* p, lPOLY_EDGE_NODE* e,
                   lPOLY_EDGE_NODE* n, std::int64_t sizeOfE, std::int32_t s);
// A small step e between p and n: when one side's joint projects onto the
// other neighbour within s, e disappears and that neighbour runs on to it.
bool FlattenStep(lPOLY_EDGE_LIST& list, lPOLY_EDGE_NODE* p, lPOLY_EDGE_NODE* e, lPOLY_EDGE_NODE* n,
                 std::int32_t s);

} // namespace kv
