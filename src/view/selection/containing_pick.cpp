/*
 * Finds the element whose outline encloses a point and whose edge is nearest to it.
 * PickPolygonContaining resets the shared pick search, then walks each layer's two banks with
 * OfferContainingElements as the visitor, which keeps the single best candidate in that search.
 * ChooseCandidate finally turns the candidate into the caller's record, so it has to run after the
 * walk.
 */
#include "view/selection/containing_pick.hpp"

#include "board/elements/element_bbox.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_queries.hpp"
#include "board/walks/guarded_visits.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_group.hpp"
#include "view/render/element_walker.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/pick_state.hpp"

namespace kv::view {

namespace {

// Measures the REGION's elements that contain the point; false once one
// lies at distance 0.
bool OfferContainingElements(REGION* region, lPOINT point, PICK_SEARCH& search) {
    if (region->kind > kComponent || region->records == nullptr) {
        return true;
    }
    if (!CanElementBePolygon(*region)) {
        return true;
    }
    // The point is brought into the stored coordinates of the step copy being visited: with an
    // offset of (1000, 0), the point (1500, 200) is tested as (500, 200).
    const lPOINT offset = StepCopyOffset;
    const lPOINT local{point.x - offset.x, point.y - offset.y};
    // The tests go from cheap to costly: REGION box, element box, outline, and only then the
    // distance.
    const lRECT extent =
        region->kind <= kArc ? InflateByAperture(region->dcode, region->box) : region->box;
    if (!extent.ContainsPoint(local)) {
        return true;
    }
    for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
        const DBP pair{region, record};
        if (!ElementBBox(pair, true).ContainsPoint(local)) {
            continue;
        }
        const GroupListPtr outline = ElementToPolyGroups(pair);
        if (!PolyGroupListContainsPoint(outline.get(), local)) {
            continue;
        }
        const std::uint32_t d = DistanceToElement(pair, local.x, local.y, true);
        // Strictly less, so of two elements at equal distance the first visited stays. Within a
        // layer that is the one in the unselected bank.
        if (d < search.best) {
            search.best = d;
            // The offset is stored with the pair, since the candidate may be a step copy away from
            // its stored position.
            search.candidates.assign(1, PICK_CANDIDATE{pair, offset});
            if (d == 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool PickPolygonContaining(lPOINT point, const SET_OF_SMALL_INTS& layers, unsigned walkMode,
                           ELEMENT_REC& rec) {
    PICK_SEARCH& search = ThePickState().search;
    search.candidates.clear();
    search.best = kNoPickDistance;
    ThePickState().pickPoint = point;
    {
        const ShapeCachePassScope cache;
        const bool includeClear = (walkMode & kWalkClearLevels) != 0;
        const auto visit = [&](REGION* region) {
            return OfferContainingElements(region, point, search);
        };
        bool stopped = false;
        // Next moves layer on to the following member of the set and ends the loop when there is
        // none.
        for (int layer = 0; !stopped && layers.Next(layer);) {
            for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
                const LAYER_ENTRY& entry =
                    Board().banks[bank].entries[static_cast<std::size_t>(layer)];
                if (!VisitRegionGuarded(entry, false, includeClear, visit)) {
                    // The break leaves only the bank loop; stopped ends the layer loop as well.
                    stopped = true;
                    break;
                }
            }
        }
    }
    const bool found = ChooseCandidate(rec, nullptr, false).has_value();
    Board().currentDbp = DBP{nullptr, nullptr};
    return found;
}

} // namespace kv::view
