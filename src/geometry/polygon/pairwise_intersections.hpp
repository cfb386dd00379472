#pragma once

#include "foundation/reporting/progress.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/pickers.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace kv {

class GRP_QT;

// A routine of the polygon conversion code that long operations switch off.
using GeometryOperationHook = void (*)();

// This thread's operation words. The option word's bit 0 says that a long
// operation with progress is running; the other bits belong to the callers.
GeometryOperationHook CurrentOperationHook();
void SetOperationHook(GeometryOperationHook hook);
std::uint32_t OperationOptions();
void SetOperationOptions(std::uint32_t options);

// Saves the hook, the option word and the current polygon set. With
// progress it installs a reporter when none is current, clears the hook and
// sets the option word to 1; on the way out it removes its reporter and puts
// the three words back. Without progress it touches nothing.
class OperationScope {
public:
    OperationScope(ProgressTextFunction callback, std::uint8_t showProgress);
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;
    ~OperationScope();

private:
    std::uint8_t showProgress_;
    GeometryOperationHook savedHook_;
    std::uint32_t savedOptions_;
    GRP_QT* savedSet_;
    std::unique_ptr<PROGRESS_REPORTER> reporter_;
};

// Replaces the list by the intersections of every pair of its groups that
// overlap, pairs taken by their places in the list (a before b), each result
// linked at the head. Degenerate groups are dropped first; fewer than two
// groups leave the list as it is. On an exception the list is as it was
// after that drop.
void PairwiseOverlaps(GroupListPtr& list);

// The same without the drop of degenerate groups: the list becomes the
// intersections of the pairs of its groups whose boxes meet (a single group
// gives an empty list).
void IntersectPairsInList(GroupListPtr& list);
// a becomes the union of a's groups each intersected with b.
void CombineEachGroupWith(GroupListPtr& a, const lPOLYGROUP& b);
// a becomes the pairwise intersection of a's and b's groups; progress goes to
// the status bar, which also checks for a user abort.
void IntersectPolyGroupLists(GroupListPtr& a, const lPOLYGROUP* b);

// Walks the tree below node where the box meets, the four children before
// the node's own items; each item met becomes tree.current and the callback
// is called; true from it stops the walk (true).
bool FindInQuadTree(pkPOLY_D_QT& tree, pkPOLY_D_QT::NODE* node, const lRECT& box,
                    const std::function<bool()>& callback);

} // namespace kv
