#pragma once

#include "geometry/search/group_trees.hpp"
#include "geometry/search/picker_bases.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// Flag bits of hole polygons that the pair walk marks; clear outside a walk.
inline constexpr std::uint32_t PF_HOLE_DELETE = 0x01000000;
inline constexpr std::uint32_t PF_HOLE_UNTREE = 0x02000000;

// What a pair functor answers: 0 go on, 1 stop, 2 delete the hole of the
// pair, 3 take it out of the hole tree. ClassifyPolyGroupPair answers 0 no
// interaction, 1 the first group inside the second, 2 the second inside the
// first, 3 the boundaries meet.
using INTERACTION_RESULT = int;
using PairFunctor = std::function<INTERACTION_RESULT(pkPOLY_PG*, pkPOLY_PG*)>;

// The pair tests' module state, read by callers right after a call.
struct PAIR_STATE {
    int verdict = 0;
    // The point the last probe found; the no-point marker when none.
    lPOINT found = kNoPoint;
    std::uint8_t selfMode = 0;
};

PAIR_STATE& PairState();
lPOINT FoundPoint();

// Up to two points where two edges meet, as the pair tests see them.
END_PTS PairIntersection(const lPOLY_EDGE& a, const lPOLY_EDGE& b);

// 0 no contact, 1 the last contact at shared vertices, 2 the last a touch
// elsewhere, 3 a crossing.
int ClassifyEdgeTreePair(const pkPOLY_PG* a, const pkPOLY_PG* b);
int ClassifyEdgeTrees(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b);
bool EdgesCrossAt(const END_PTS& points, const lpEDGE_PTR& a, const lpEDGE_PTR& b);
// a relative to b: 0 inside, 1 inside touching, 2 apart, 3 outside touching,
// 4 coincident, 5 crossing.
int PolyRelation(const pkPOLY_PG* a, const pkPOLY_PG* b);
bool PolyContainsPoly(const pkPOLY_PG* a, const pkPOLY_PG* b, bool strict);

INTERACTION_RESULT ClassifyPolyGroupPair(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b);
// Neither group meets or holds the other (a degenerate one meets nothing).
bool PolyGroupsDisjoint(const lPOLYGROUP& a, const lPOLYGROUP& b);
// 1 g lies in o, 0 not, -1 they coincide within the tolerance.
int ClassifyPolyGroupPairDetailed(GROUP_EDGE_TREES* o, GROUP_EDGE_TREES* g,
                                  std::uint32_t tolerance);
bool PolyGroupsCoincide(GROUP_EDGE_TREES* a, std::uint32_t tolerance, GROUP_EDGE_TREES* b,
                        lPOINT& out);
bool PolysCoincide(const pkPOLY_PG* a, std::uint32_t tolerance, const pkPOLY_PG* b);
// The coincidence tests' tolerance: the one given, at least 5.
std::uint32_t CoincidenceTolerance(std::uint32_t tolerance);
// The boxes' low corners within t of each other, and their high corners.
bool BoxCornersNear(const lRECT& a, const lRECT& b, std::uint32_t t);
bool AllPointsNear(const lPOLY* chain, GROUP_EDGE_TREES* other, std::uint32_t tolerance,
                   lPOINT& out);
bool AllPointsNearTree(const lPOLY* chain, const EDGE_TREE& other, std::uint32_t tolerance,
                       lPOINT& out);

// Pairs the outlines, then each group's holes with the other's outline, then
// the holes of both; removes the holes the functor marked. Exceptions from
// the functor pass through with the marks cleared.
bool PolyPairWalk(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b, const PairFunctor& f);
INTERACTION_RESULT PolyEdgesMeet(pkPOLY_PG* a, pkPOLY_PG* b);
INTERACTION_RESULT PolyEdgesCross(pkPOLY_PG* a, pkPOLY_PG* b);
bool GroupsEdgesMeet(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b);
bool GroupsEdgesCross(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b);
// The pair walk of two groups; false when their outline boxes are apart.
bool GroupTreesInteract(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b, const PairFunctor& f);
void RemoveMarkedHoles(GROUP_EDGE_TREES* g, const lRECT& box);

class REMOVE_MARKED_PK : public ELEMENT_PICKER_FRAME<pkPOLY_PG> {
public:
    std::int32_t removed = 0;

    explicit REMOVE_MARKED_PK(const lRECT& box) : ELEMENT_PICKER_FRAME(box) {}
    bool operator()(pkPOLY_PG& item) override;
};

// 0 unrelated, 1 the same edge, 2 a follows b, 3 b follows a.
int EdgeAdjacency(const lpEDGE_PTR& a, const lpEDGE_PTR& b);
inline int EdgeHandleRelation(const lpEDGE_PTR& a, const lpEDGE_PTR& b) {
    return EdgeAdjacency(a, b);
}
// The point lies nearer than the distance to the edge before the given one
// or to the edge after it in its polygon (the one before tried first).
bool NearNeighbourEdge(lPOINT point, const lpEDGE_PTR& edge, std::uint32_t distance);

// Descends two edge trees where their boxes meet, splitting the first
// tree's inner nodes first; the leaf function returns true to stop.
template <typename Leaf>
bool DescendEdgeTreePair(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b, Leaf& leaf) {
    if (a == nullptr) {
        return false;
    }
    for (;;) {
        if (b == nullptr || a->box.IsDisjoint(b->box)) {
            return false;
        }
        if (!a->IsLeaf()) {
            if (DescendEdgeTreePair(a->left.get(), b, leaf)) {
                return true;
            }
            a = a->right.get();
        } else if (!b->IsLeaf()) {
            if (DescendEdgeTreePair(a, b->left.get(), leaf)) {
                return true;
            }
            b = b->right.get();
        } else {
            return leaf(*a, *b);
        }
        if (a == nullptr) {
            return false;
        }
    }
}

// The first meeting (crossing) pair of edges; the point goes to FoundPoint.
bool FirstEdgeContact(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b);
bool FirstEdgeCrossing(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b);
bool BoxesEqual(const lRECT& a, const lRECT& b);

} // namespace kv
