#include "board/landings/landing_tree.hpp"

namespace kv {

void BuildLandingTree(LANDING_TREE& tree, const std::list<LANDING>& landings) {
    lRECT box = kEmptyRect;
    for (const LANDING& landing : landings) {
        box.IncludePoint(landing.centre.x, landing.centre.y);
    }
    BuildOrClear(tree, box, static_cast<std::int64_t>(landings.size()), [&] {
        for (const LANDING& landing : landings) {
            InsertPointItem<const LANDING*>(tree, &landing, landing.centre);
        }
    });
}

const LANDING* LandingTreeNearest(LANDING_TREE& tree, lPOINT p, std::uint32_t limit,
                                  const LandingAcceptance& accept) {
    // The tree skips nodes no nearer than the best distance so far, so it
    // starts one beyond the limit, or a landing at the limit on the edge of
    // a node's frame would be missed; the acceptance keeps to the limit.
    const std::uint32_t start = limit == 0xFFFFFFFFU ? limit : limit + 1;
    PointAcceptance<const LANDING*> acceptItem =
        [&accept, limit](const BBNODE<const LANDING*>& node, std::uint32_t d) {
            return d <= limit && (!accept || accept(*node.item, d));
        };
    const BBNODE<const LANDING*>* found = FindNearestItem(tree, p, start, std::move(acceptItem));
    return found == nullptr ? nullptr : found->item;
}

void LandingTreeForEachInBox(LANDING_TREE& tree, const lRECT& box,
                             const std::function<void(const LANDING&)>& visit) {
    VisitItemsInBox(tree.root.get(), box, [&](const BBNODE<const LANDING*>& node) {
        visit(*node.item);
        return false;
    });
}

void LandingTreeRemove(LANDING_TREE& tree, const lRECT& box,
                       const std::function<bool(const LANDING&)>& pick) {
    auto pickItem = [&](const LANDING* landing) { return pick(*landing); };
    BBNODE<const LANDING*>* current = nullptr;
    PickAndRemoveItems(tree.root.get(), box, pickItem, current);
    if (tree.root && tree.root->IsEmpty()) {
        tree.root.reset();
    }
}

bool LandingTreeIsEmpty(const LANDING_TREE& tree) {
    return !TreeHoldsItems(tree);
}

} // namespace kv
