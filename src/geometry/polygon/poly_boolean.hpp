#pragma once

#include "geometry/records/poly_group.hpp"
#include "geometry/search/group_trees.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace kv {

// Union, difference and intersection of two groups (an outline with its
// holes, arcs kept as arcs). Operands are ensured: union and intersection
// operands and the minuend with flag 1, the subtrahend of a difference with
// flag 0. Nothing here changes an operand until its result is complete, so
// after an exception both operands are as they were.

enum class UNION_KIND {
    // The groups are apart or touch at points only.
    NoMerge,
    // The first, respectively the second operand is the union as it stands.
    OperandA,
    OperandB,
    NewGroup,
};

struct UNION_RESULT {
    UNION_KIND kind = UNION_KIND::NoMerge;
    // For NewGroup: the union, trees built; its tag takes A's bits above the low six.
    std::unique_ptr<GROUP_EDGE_TREES> group;
};

// Gives the union the bits of A's tag above the low six, as a union does.
void TakeUnionTag(lPOLYGROUP& united, std::int32_t tagOfA);

// Outlines that only touch get the touching points as vertices of both.
UNION_RESULT BooleanUnionGroups(GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b);
// The same answer for a group that is not searched: for OperandB and NewGroup
// A becomes the union; otherwise A is left as it was (touching points added).
UNION_KIND UnionTwoGroups(lPOLYGROUP& a, const lPOLYGROUP& b);

// Pieces of a difference that A does not keep; their trees are not built.
using SUBTRACT_STACK = std::vector<std::unique_ptr<GROUP_EDGE_TREES>>;

// A minus B. 0: B does not change A. 1: nothing remains; A is freed (left to
// the caller when A and B coincide). 2: A holds the result. 3: the result is
// on the stack, the group that holds A's outline on top; A is unchanged.
int BooleanSubtractGroups(SUBTRACT_STACK& stack, std::unique_ptr<GROUP_EDGE_TREES>& a,
                          GROUP_EDGE_TREES& b);

// A and B as a list, possibly empty; a copy of A when they coincide.
GroupListPtr BooleanIntersectGroups(GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b);
// The same, out receiving the list.
void BooleanIntersectGroups(GROUP_EDGE_TREES& a, lPOLYGROUP*& out, GROUP_EDGE_TREES& b);
// The same on copies of two groups.
GroupListPtr IntersectGroups(const lPOLYGROUP& a, const lPOLYGROUP& b);
// The same, out's earlier list freed.
void IntersectGroups(lPOLYGROUP*& out, const lPOLYGROUP& a, const lPOLYGROUP& b);

} // namespace kv
