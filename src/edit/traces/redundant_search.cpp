/*
 * Finds elements made superfluous by others on the same sub-layer. Each shown layer first has its
 * zero-width elements searched separately; then every sub-layer's remaining elements are turned
 * into polygons with edge trees and filed in a quadtree, and each element is tested against its
 * neighbours there. Finds are listed while a layer is searched and handed back after its last
 * sub-layer. One commit after all layers produces the count returned.
 */
#include "edit/traces/redundant_search.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/sorted_dbp_list.hpp"
#include "edit/traces/zero_width_repeats.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/search/group_trees.hpp"
#include "geometry/search/quadtree.hpp"

#include <memory>
#include <vector>

namespace kv {

namespace {

// One polygon of an element, with its edge trees; `owner` indexes the
// sub-layer's elements, whose order is the search order.
struct CANDIDATE {
    std::size_t owner = 0;
    std::unique_ptr<GROUP_EDGE_TREES> trees;
};

// The tree stores indices into groups, and a group's owner leads back to elements, so the three
// are filled together and not reordered afterwards.
struct SUBLAYER_CANDIDATES {
    std::vector<DBP> elements;
    // Each element's polygons, contiguous: element i owns [first[i], first[i + 1]).
    std::vector<std::size_t> first;
    std::vector<CANDIDATE> groups;
    QT1P<std::size_t> tree;
};

// Regions always take part; other elements need an aperture with width and
// height, and a flash one that gives a polygon.
bool TakesPart(REGION& region) {
    if (region.kind == kRegionKind) {
        return true;
    }
    if (region.kind > kRoutingPath) {
        return false;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(RegionShape(region), true);
    return extent.width > 0 && extent.height > 0 && CanElementBePolygon(region);
}

// An element is recorded even when it yields no polygon, which keeps elements and first in step.
// Elements with 1, 0 and 2 polygons give first = 0, 1, 1, 3, where the middle one owns the empty
// range [1, 1).
void CollectCandidates(SUBLAYER& sublayer, SUBLAYER_CANDIDATES& set) {
    lRECT box = kEmptyRect;
    for (REGION* region = sublayer.chain; region != nullptr; region = region->next) {
        if (!TakesPart(*region)) {
            continue;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            const DBP element{region, record};
            GroupListPtr groups = ElementToPolyGroups(element);
            set.first.push_back(set.groups.size());
            set.elements.push_back(element);
            for (const lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
                auto trees = std::make_unique<GROUP_EDGE_TREES>(*g);
                if (trees->IsBuilt()) {
                    box.Include(trees->OutlinePoly()->box);
                    set.groups.push_back({set.elements.size() - 1, std::move(trees)});
                }
            }
        }
    }
    // The closing entry lets first[i + 1] be read for the last element too.
    set.first.push_back(set.groups.size());
    BuildOrClear(set.tree, box, static_cast<std::int64_t>(set.groups.size()), [&set] {
        for (std::size_t i = 0; i < set.groups.size(); ++i) {
            set.tree.InsertBoxed(i, set.groups[i].trees->OutlinePoly()->box);
        }
    });
}

// Whether the other polygon makes g superfluous. For equal polygons the owner order breaks the
// tie: with owners 0 and 1, g of owner 0 matches because 1 comes later, while g of owner 1 does
// not, so the two never remove each other. A polygon that truly holds g counts from either side of
// the order.
bool Matches(CANDIDATE& g, CANDIDATE& other, RedundantMode mode, std::uint32_t coincidence) {
    const bool later = other.owner > g.owner;
    if (mode == kRedundantDuplicate) {
        lPOINT at{};
        return later && PolyGroupsCoincide(g.trees.get(), coincidence, other.trees.get(), at);
    }
    const int held = ClassifyPolyGroupPairDetailed(other.trees.get(), g.trees.get(), 0);
    return held == 1 || (held == -1 && later);
}

bool IsRedundant(SUBLAYER_CANDIDATES& set, std::size_t element, RedundantMode mode,
                 std::uint32_t coincidence) {
    const std::size_t begin = set.first[element];
    const std::size_t end = set.first[element + 1];
    // Without this test the loop below would have nothing to refute, and an element without
    // polygons would be reported as redundant.
    if (begin == end) {
        return false;
    }
    for (std::size_t i = begin; i < end; ++i) {
        CANDIDATE& g = set.groups[i];
        lRECT reach = g.trees->OutlinePoly()->box;
        // Widened by the tolerance, so that the tree also yields polygons whose boxes are slightly
        // off but may still coincide.
        reach.InflateD(static_cast<double>(coincidence));
        const bool matched =
            VisitItemsInBox(set.tree.root.get(), reach, [&](BBNODE<std::size_t>& node) {
                CANDIDATE& other = set.groups[node.item];
                // True ends the visit and makes matched true. Polygons of the element itself lie
                // in the same tree and must be left out, or it could match itself.
                return other.owner != element && Matches(g, other, mode, coincidence);
            });
        // One unmatched polygon settles it: the element still contributes area of its own and
        // stays.
        if (!matched) {
            return false;
        }
    }
    return true;
}

int SearchLayerForRedundant(LAYER_ENTRY& entry, RedundantMode mode, std::uint32_t coincidence) {
    int found = mode == kRedundantDuplicate ? FindDuplicateZeroWidth(entry, coincidence)
                                            : FindCoveredZeroWidth(entry);
    // Collects across all sub-layers of the layer, so that elements are handed back only when no
    // candidate set refers to them any more.
    SORTED_DBP_LIST redundant;
    for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        const ShapeCachePassScope shapes;
        SUBLAYER_CANDIDATES set;
        CollectCandidates(*s, set);
        for (std::size_t e = 0; e < set.elements.size(); ++e) {
            if (IsRedundant(set, e, mode, coincidence)) {
                redundant.Add(set.elements[e]);
            }
        }
    }
    found += HandBackFoundElements(entry, redundant);
    return found;
}

} // namespace

int FindRedundantElements(const SET_OF_SMALL_INTS& layers, RedundantMode mode, bool select,
                          std::int32_t coincidence) {
    ResetElementActionState();
    // Clamped before the cast, since a negative tolerance would turn into a huge unsigned one: -1
    // would become 4294967295.
    const auto tolerance = static_cast<std::uint32_t>(std::max(coincidence, 0));
    for (int layer = 0; layers.Next(layer);) {
        LAYER_ENTRY& entry = BankLayerEntry(kUnselectedBank, layer);
        // Layer numbers below 1 and layers that are not shown are passed over, even when they are
        // in the set.
        if (layer < 1 || !IsLayerEntryShown(entry)) {
            continue;
        }
        WorkingStatus("Searching layer %d for redundant elements", layer);
        SearchLayerForRedundant(entry, mode, tolerance);
    }
    // Committed once, after the loop, so that the finds of all layers form a single step.
    return CommitAndReportCount(0, select, true);
}

} // namespace kv
