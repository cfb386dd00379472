/*
 * Tells whether new polygons would meet an element in the sub-layers above a given level.
 * NEW_POLYGONS keeps a box and an edge tree for each new group that has polygons. The walk narrows
 * from a REGION's box to each record's outline and then to an exact pair test, and ends at the
 * first hit.
 */
#include "view/selection/sublayer_overlap.hpp"

#include "board/elements/element_outlines.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/group_trees.hpp"

#include <memory>
#include <vector>

namespace kv::view {

namespace {

bool BoxesMeet(const lRECT& a, const lRECT& b) {
    // The comparisons include equality, so boxes that share only an edge meet: a maxx of 10
    // against a minx of 10 passes. Such a pair goes on to the exact test.
    return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy;
}

// The new polygons with their edge trees, built once per question.
struct NEW_POLYGONS {
    explicit NEW_POLYGONS(const lPOLYGROUP* polygons) {
        for (const lPOLYGROUP* group = polygons; group != nullptr; group = group->next) {
            if (group->polys != nullptr) {
                boxes.push_back(group->polys->box);
                trees.push_back(std::make_unique<GROUP_EDGE_TREES>(*group));
            }
        }
    }
    bool AnyBoxMeets(const lRECT& box) const {
        for (const lRECT& b : boxes) {
            if (BoxesMeet(b, box)) {
                return true;
            }
        }
        return false;
    }
    bool Interacts(const lPOLYGROUP& group) {
        // The element's trees are built once here and then tested against each new group in turn.
        GROUP_EDGE_TREES element(group);
        for (const auto& probe : trees) {
            if (ClassifyPolyGroupPair(&element, probe.get()) != 0) {
                return true;
            }
        }
        return false;
    }

    std::vector<lRECT> boxes;
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>> trees;
};

} // namespace

bool OverlapsLaterSublayer(std::int32_t level, const LAYER_ENTRY& entry,
                           const lPOLYGROUP* polygons) {
    NEW_POLYGONS added(polygons);
    // Inside a step-and-repeat copy the entry's elements lie at the copy's
    // offset, where the new ones are placed too.
    const lPOINT offset = StepCopyOffset;
    // The sub-layer numbered level ends the walk and is not tested itself: with sub-layers 1, 2
    // and 4 and level 2, only 4 is looked at.
    for (const SUBLAYER* sublayer = entry.last; sublayer != nullptr && sublayer->number != level;
         sublayer = sublayer->previous) {
        for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
            // The cheap box test comes first, so outlines are built only for REGIONs near the new
            // polygons.
            if (!added.AnyBoxMeets(region->box.Translated(offset)) ||
                !CanElementBePolygon(*region)) {
                continue;
            }
            for (ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                const GroupListPtr outline = ElementToPolyGroups(DBP{region, record});
                // The outline is a temporary list, freed after each record, so shifting it leaves
                // the element itself where it is.
                TranslatePolyGroupList(outline.get(), offset);
                for (const lPOLYGROUP* group = outline.get(); group != nullptr;
                     group = group->next) {
                    if (added.Interacts(*group)) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

} // namespace kv::view
