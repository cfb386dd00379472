/*
 * Collects the anchor points of element records into a flat list, for one REGION, a layer, a bank
 * or the flashes of a layer set. The wider collectors differ in the walk that feeds them REGIONs,
 * and each hands these to AppendRegionAnchors. That function adds to the list it is given, so
 * several calls can fill one list.
 */
#include "board/walks/region_anchors.hpp"

#include "board/elements/element_queries.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/walks/guarded_visits.hpp"
#include "board/walks/region_visitors.hpp"

#include <cmath>

namespace kv {

void AppendRegionAnchors(std::vector<lPOINT>& points, REGION* region) {
    for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
        const lPOINT anchor = GetElementAnchorWithOffset({region, record});
        AppendValidPoint(points, anchor.x, anchor.y);
    }
}

std::vector<lPOINT> MakeRegionAnchorList(REGION* region) {
    std::vector<lPOINT> points;
    AppendRegionAnchors(points, region);
    return points;
}

std::vector<lPOINT> MakeLayerAnchorList(int layer) {
    std::vector<lPOINT> points;
    for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
        VisitRegionGuarded(Board().banks[bank].entries[static_cast<std::size_t>(layer & 0xFF)],
                           false, true, [&](REGION* region) {
                               AppendRegionAnchors(points, region);
                               // True keeps the walk going; false would end it at this REGION.
                               return true;
                           });
    }
    return points;
}

void CollectBankAnchors(std::vector<lPOINT>& points, std::uint32_t bank) {
    ForEachLayerEntryRegion(bank, false, true, [&](REGION* region) {
        AppendRegionAnchors(points, region);
        return true;
    });
}

void CollectFlashAnchors(std::vector<lPOINT>& points, const SET_OF_SMALL_INTS& layers,
                         const RegionTest& accept) {
    VisitLayerSetRegions(layers, false, true, true, [&](REGION* region) {
        // An empty predicate takes every flash REGION. It has to be tested first, since calling an
        // empty std::function throws.
        if (region->kind == kFlash && (!accept || accept(region))) {
            AppendRegionAnchors(points, region);
        }
        return true;
    });
}

double RegionAnchorPathLength(REGION* region) {
    const std::vector<lPOINT> points = MakeRegionAnchorList(region);
    double length = 0;
    // Starts at the second point, so no point or a single one gives 0. Anchors (0,0), (3,4),
    // (3,10) give 5 + 6 = 11. Where an anchor was left out of the list, its neighbours are joined
    // directly.
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += std::hypot(static_cast<double>(points[i].x) - points[i - 1].x,
                             static_cast<double>(points[i].y) - points[i - 1].y);
    }
    return length;
}

} // namespace kv
