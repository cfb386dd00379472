/*
 * Shortens the travel through the elements of a region by a greedy nearest-neighbour walk. The end
 * points of a region are listed in chain order and filed in a spatial index. The walk takes points
 * out of that index until it is empty, and the list then serves to measure the walk and relink the
 * chain. List positions and index numbers must agree, as the walk's result is used to look up
 * both. Over a whole job, the before and after lengths are summed and reported once at the end.
 */
#include "rout/element_order.hpp"

#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "rout/end_point_index.hpp"
#include "rout/region_merge.hpp"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

namespace kv {

namespace {

bool IsReorderableKind(std::uint8_t kind) {
    return kind == kFlash || kind == kStraight || kind == kRegionKind;
}

lRECT EndPointBox(const std::vector<END_POINT>& points) {
    lRECT box = kEmptyRect;
    for (const END_POINT& p : points) {
        box.IncludePoint(p.point.x, p.point.y);
    }
    return box;
}

// The walk: each node taken is followed by its partner, the search goes on
// from the last node taken.
std::vector<std::uint32_t> WalkNearestEndPoints(END_POINT_INDEX& index, std::uint32_t first) {
    std::vector<std::uint32_t> order;
    order.reserve(index.Count());
    std::uint32_t current = first;
    for (;;) {
        order.push_back(current);
        std::uint32_t last = current;
        // Both ends of a straight leave the index together, otherwise the search could come back
        // to its far end as a separate stop.
        if (const std::optional<std::uint32_t> partner = index.Node(current).partner) {
            index.Remove(current);
            last = *partner;
            order.push_back(last);
        }
        index.Remove(last);
        if (index.IsEmpty()) {
            return order;
        }
        // The search cannot come back empty here, as the index was just found to hold nodes. A
        // removed node's point can still be read, because removal only takes it out of the tree.
        current = *index.FindNearest(index.Node(last).point);
    }
}

// Partners stand side by side in the order, so a straight is linked once, at the end it is entered
// by, and its second entry is skipped.
void RelinkInWalkOrder(REGION& region, const std::vector<END_POINT>& points,
                       const std::vector<std::uint32_t>& order) {
    ELEMENT_RECORD* head = nullptr;
    ELEMENT_RECORD** tail = &head;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const END_POINT& node = points[order[i]];
        if (node.partner) {
            // Entering at the end means drawing backwards, so the ends are swapped to make the
            // stored start the point reached first.
            if (node.end) {
                END_PTS& segment = static_cast<STRAIGHT_RECORD*>(node.element.element)->segment;
                std::swap(segment.start, segment.end);
            }
            ++i;
        }
        *tail = node.element.element;
        tail = &node.element.element->next;
    }
    *tail = nullptr;
    region.records = head;
}

// The steps along the straights themselves are counted too. They are the same in the old and new
// order, so any difference comes from the moves between elements.
double PathLength(PointMetric metric, const std::vector<END_POINT>& points,
                  const std::vector<std::uint32_t>& order) {
    double length = 0;
    for (std::size_t i = 1; i < order.size(); ++i) {
        length += MetricDistance(metric, points[order[i - 1]].point, points[order[i]].point);
    }
    return length;
}

// The job is marked modified only when the total got shorter. A drop from 200 to 150 gives (1 -
// 0.75) * 100, shown as 25%.
void ReportElementOrder(const PATH_TOTALS& totals) {
    if (totals.before == 0 || std::isnan(totals.before)) {
        InfoBox("There were no active elements to sort!");
    } else if (totals.before > totals.after) {
        const int percent = RoundToInt((1 - totals.after / totals.before) * 100);
        InfoBox("Path lengths: Old=%s, New=%s %s\nImproved by %s",
                FormatLengthDouble(totals.before), FormatLengthDouble(totals.after),
                CurrentUnitsName(), FormatString("%d%%", percent));
        Board().dataChanged = 1;
        BoardViewService().JobDataChanged();
    } else {
        InfoBox("Could not find a better reordering!");
    }
}

} // namespace

// Three flashes on one level at x = 0, 10 and 1 travel 10 + 9 = 19 in chain order. The walk from x
// = 0 visits 1 and then 10, which is 10 in all, so the chain is relinked as first, third, second.
PATH_TOTALS OptimizeRegionOrder(REGION& region, PointMetric metric) {
    if (!IsReorderableKind(region.kind) || region.records == nullptr) {
        return {};
    }
    const std::vector<END_POINT> points = RegionEndPoints(region);
    END_POINT_INDEX index(EndPointBox(points), metric, static_cast<std::int64_t>(points.size()));
    PATH_TOTALS totals;
    std::uint32_t first = 0;
    for (std::uint32_t i = 0; i < points.size(); ++i) {
        // The index starts empty and is filled in list order, so node i is points[i] and the
        // partner numbers from the list hold without shifting.
        index.Add(points[i]);
        if (i > 0) {
            totals.before += MetricDistance(metric, points[i - 1].point, points[i].point);
        }
        // Of equal points the earlier one stays the start, as only a strictly smaller point
        // replaces it.
        if (ComparePoints(points[i].point, points[first].point) < 0) {
            first = i;
        }
    }
    const std::vector<std::uint32_t> order = WalkNearestEndPoints(index, first);
    totals.after = PathLength(metric, points, order);
    if (totals.after < totals.before) {
        RelinkInWalkOrder(region, points, order);
    } else {
        // A greedy walk can turn out longer than the old order. Such a region keeps its chain and
        // adds equal amounts to both sums, so it cannot spoil the gain made elsewhere.
        totals.after = totals.before;
    }
    return totals;
}

SET_OF_SMALL_INTS ElementOrderLayers() {
    SET_OF_SMALL_INTS layers;
    auto offer = [&layers](int layer) {
        if ((LayerDesc(layer).cfg.state & kLayerVisible) != 0 && LayerHasData(layer)) {
            layers.Set(layer, true);
        }
    };
    if (AllLayersMode()) {
        for (int layer = 1; layer <= 255; ++layer) {
            offer(layer);
        }
    } else {
        offer(CurrentLayer());
    }
    return layers;
}

PATH_TOTALS OptimizeElementOrder(Job& job, bool chebyshev) {
    const CurrentJobScope current(job);
    const PointMetric metric = chebyshev ? PointMetric::kChebyshev : PointMetric::kEuclidean;
    PATH_TOTALS totals;
    // Exceptions are handled inside, so the report still runs on the sums of the regions finished
    // before the stop.
    try {
        const SET_OF_SMALL_INTS layers = ElementOrderLayers();
        // Deselecting first matters because only the unselected bank is walked below.
        if (layers.HasAny()) {
            DeselectAll();
        }
        if (layers.HasAny() && IsBankShown(kUnselectedBank)) {
            for (int layer = 0; layers.Next(layer);) {
                // The abort is tested once for each layer, before that layer is merged.
                CheckUserAbort();
                WorkingStatus("Sorting layer %d", layer);
                MergeLikeRegions(BankLayerEntry(kUnselectedBank, layer));
                const LAYER_ENTRY& entry = BankLayerEntry(kUnselectedBank, layer);
                for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                    VisitRegionsDeep(s->chain, [&](REGION* region) {
                        if (IsReorderableKind(region->kind) && IsRegionShown(region)) {
                            const PATH_TOTALS one = OptimizeRegionOrder(*region, metric);
                            totals.before += one.before;
                            totals.after += one.after;
                        }
                        return true;
                    });
                }
            }
        }
    } catch (const QXT_EXC_BASE& e) {
        HandleException(e);
    } catch (const std::exception& e) {
        HandleStdException(e);
    }
    ReportElementOrder(totals);
    return totals;
}

} // namespace kv
