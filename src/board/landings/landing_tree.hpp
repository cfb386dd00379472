#pragma once

#include "board/landings/landing.hpp"
#include "geometry/search/point_tree.hpp"

#include <cstdint>
#include <functional>
#include <list>

namespace kv {

// Landings filed by centre. The tree refers to the landings of the list it
// was built from, which must outlive it and keep them in place.
using LANDING_TREE = QT1P<const LANDING*>;

// Offered each candidate with its distance from the query point.
using LandingAcceptance = std::function<bool(const LANDING&, std::uint32_t)>;

// The tree of all the landings, over the box of their centres.
void BuildLandingTree(LANDING_TREE& tree, const std::list<LANDING>& landings);
// The nearest accepted landing no farther than the limit (the limit itself
// included), or null. At one distance a landing above the point beats one
// level with it, which beats one below; of two level ones the right one wins;
// of two above or two below the first met stays.
const LANDING* LandingTreeNearest(LANDING_TREE& tree, lPOINT p, std::uint32_t limit,
                                  const LandingAcceptance& accept);
// visit for every landing whose centre lies in the box, borders included.
void LandingTreeForEachInBox(LANDING_TREE& tree, const lRECT& box,
                             const std::function<void(const LANDING&)>& visit);
// Takes out the landings in the box that pick accepts.
void LandingTreeRemove(LANDING_TREE& tree, const lRECT& box,
                       const std::function<bool(const LANDING&)>& pick);
bool LandingTreeIsEmpty(const LANDING_TREE& tree);

} // namespace kv
