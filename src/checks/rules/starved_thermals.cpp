/*
 * Finds spots whose copper comes away from the rest when the area around them is shrunk. Each area
 * with holes is offset inwards, and the spots inside it are assigned to the pieces that result. A
 * spot passes if its piece holds another spot or keeps enough of the expected area. The spots sit
 * in one tree shared by all areas, and failures are appended to the caller's data.
 */
#include "checks/rules/starved_thermals.hpp"

#include "geometry/polygon/offset.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/group_trees.hpp"
#include "geometry/search/quadtree.hpp"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace kv {

namespace {

// Narrower connections than the width by this much still pass: the shrink
// is measured on polygons whose arcs are chords.
constexpr std::int32_t kWidthAllowance = 5;
constexpr std::int32_t kSmallestShrink = 2;
constexpr double kKeptAreaShare = 0.6;
// Spots with a coordinate beyond this size either way are never reported.
constexpr std::int64_t kCoordinateLimit = 1'000'000'000;

// One part of the shrunk area, with the number of spots that landed in it.
struct PIECE {
    std::unique_ptr<pkPOLY_D> trees;
    double area = 0;
    int spots = 0;
};

std::vector<lPOINT> SpotsInside(QT1P<lPOINT>& tree, pkPOLY_D& area, const lRECT& box) {
    std::vector<lPOINT> inside;
    VisitItemsInBox(tree.root.get(), box, [&](BBNODE<lPOINT>& item) {
        if (area.ContainsPoint(item.item.x, item.item.y)) {
            inside.push_back(item.item);
        }
        return false;
    });
    return inside;
}

bool WithinLimits(lPOINT p) {
    return std::llabs(p.x) <= kCoordinateLimit && std::llabs(p.y) <= kCoordinateLimit;
}

// The spots of one area with holes that are starved, in collected order.
void CheckArea(const lPOLYGROUP& group, QT1P<lPOINT>& spotTree, std::int32_t d,
               std::vector<lPOINT>& violations) {
    pkPOLY_D area(group);
    if (!area.IsBuilt()) {
        return;
    }
    const std::vector<lPOINT> spots = SpotsInside(spotTree, area, group.polys->box);
    if (spots.empty()) {
        return;
    }
    const GroupListPtr shrunk = OffsetPolyGroup(group, -d, false, nullptr);
    // Copper that stays in one piece has no connection that gave way, so none of its spots is
    // starved. No result at all is treated the same way.
    if (!shrunk || shrunk->next == nullptr) {
        return;
    }
    // Estimates the outer outline's area after shrinking, leaving the holes out. A 1000 by 1000
    // outline with d = 10 gives 1,000,000 - 4000 * 10 = 960,000, so a piece with a single spot
    // needs more than 576,000.
    const double expected = std::abs(group.polys->SignedArea()) - group.polys->Perimeter() * d;
    std::vector<PIECE> pieces;
    for (const lPOLYGROUP* piece = shrunk.get(); piece != nullptr; piece = piece->next) {
        auto trees = std::make_unique<pkPOLY_D>(*piece);
        if (trees->IsBuilt()) {
            pieces.push_back({std::move(trees), std::abs(piece->polys->SignedArea()), 0});
        }
    }
    // Points into pieces, which must not grow from here on.
    std::vector<PIECE*> home(spots.size(), nullptr);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        for (PIECE& piece : pieces) {
            if (piece.trees->OutlinePoly()->box.ContainsPoint(spots[i]) &&
                piece.trees->ContainsPoint(spots[i].x, spots[i].y)) {
                home[i] = &piece;
                ++piece.spots;
                break;
            }
        }
    }
    // A separate pass, because the verdict needs the final spot count of each piece.
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const PIECE* piece = home[i];
        // A spot in no piece lost its copper to the shrinking and counts as starved. The test on
        // expected avoids dividing by zero or a negative estimate.
        const bool fine =
            piece != nullptr &&
            (piece->spots > 1 || (expected > 0.001 && piece->area / expected > kKeptAreaShare));
        if (!fine && WithinLimits(spots[i])) {
            violations.push_back(spots[i]);
        }
    }
}

} // namespace

void FindStarvedThermals(THERMAL_CHECK_DATA& data) {
    const std::int32_t d = data.minimumWidth - kWidthAllowance;
    if (d < kSmallestShrink || data.spots.empty()) {
        return;
    }
    QT1P<lPOINT> spotTree;
    FromPointList(spotTree, data.spots);
    for (const lPOLYGROUP* group : data.outlines) {
        // The first polygon is the outline and the following ones are holes, so areas without a
        // hole are passed over.
        if (group->polys != nullptr && group->polys->next != nullptr) {
            CheckArea(*group, spotTree, d, data.violations);
        }
    }
}

} // namespace kv
