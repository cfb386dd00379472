/*
 * Finds the pads that hold given points, and the pads of two layers that overlap but sit off
 * centre. Both searches load the outlines of a layer into a tree and return copies, so the results
 * do not depend on that tree. PlatedHolePoints gathers hole positions from drill and via layers,
 * in a form that PadOutlinesHolding accepts.
 */
#include "checks/pads/pad_selections.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/pads/pad_outlines.hpp"
#include "foundation/layer_types.hpp"
#include "geometry/polygon/polygon_set.hpp"

#include <algorithm>
#include <cstdlib>

namespace kv {

namespace {

// Centres closer than this in x and in y coincide.
constexpr std::int32_t kCentreTolerance = 2;
// Areas this close (relative) are one pad size: the same aperture at two
// places sums its outline with different rounding.
constexpr double kAreaTieTolerance = 1e-9;

// Squared distance in 64 bits; comparing needs no root. An offset of 3 and 4 gives 25.
std::int64_t CentreOffset(lPOINT a, lPOINT b) {
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

// Both ends belong to the span: 1 to 4 holds board layers 1, 2, 3 and 4. A name that parses to a
// start above its end spans nothing.
bool SpansBoardLayer(int drillLayer, int boardLayer) {
    const LYDESC& desc = LayerDesc(drillLayer);
    const DrillSpan span = ParseDrillSpanName(desc.name, desc.cfg.type);
    return span.from <= span.to && span.from <= boardLayer && boardLayer <= span.to;
}

// The link of the copy is cleared so that it ends the new list, whatever the source group was
// linked to.
void AddGroupCopy(GroupListPtr& list, lPOLYGROUP*& tail, const lPOLYGROUP& group) {
    auto* copy = new lPOLYGROUP(group);
    copy->next = nullptr;
    if (tail == nullptr) {
        list.reset(copy);
    } else {
        tail->next = copy;
    }
    tail = copy;
}

} // namespace

std::vector<lPOINT> PlatedHolePoints(int copperLayer) {
    std::vector<lPOINT> points;
    if (!Board().dcodes) {
        return points;
    }
    // Spans in via layer names are compared with board layer numbers, so the copper layer is
    // translated first.
    const int boardLayer = LayerDesc(copperLayer).cfg.bnum;
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        if (!IsPlatedDrillLayer(layer) &&
            !(IsViaLayerType(LayerDesc(layer).cfg.type) && SpansBoardLayer(layer, boardLayer))) {
            continue;
        }
        ForEachRegionInBankLayers(kUnselectedBank, SingleLayerSet(layer), [&](REGION* region) {
            // The range test has to stay ahead of the table lookup that uses the D-code.
            if (region->kind != kFlash || region->dcode >= kMaxDCodes ||
                !IsToolShapeType0or3(Board().dcodes->Record(region->dcode).shape)) {
                return;
            }
            for (ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                points.push_back(GetElementAnchor(DBP{region, record}));
            }
        });
    }
    return points;
}

GroupListPtr PadOutlinesHolding(int layer, std::span<const lPOINT> points) {
    GRP_QT pads(PadOutlinesOfLayer(layer).release(), true);
    pads.BuildTree();
    GroupListPtr hits;
    lPOLYGROUP* tail = nullptr;
    for (const lPOINT p : points) {
        // A point that no outline holds adds nothing, so the result can be shorter than the points
        // and cannot be matched to them by position.
        if (const GRP_QT_ENTRY* entry = FindGroupContainingPoint(pads.Root(), p.x, p.y)) {
            AddGroupCopy(hits, tail, *entry->Group());
        }
    }
    return hits;
}

OFF_CENTRE_PADS FindOffCentrePads(int first, int second) {
    GRP_QT firstPads(PadOutlinesOfLayer(first).release(), true);
    firstPads.BuildTree();
    const GroupListPtr secondPads = PadOutlinesOfLayer(second);
    OFF_CENTRE_PADS noted;
    lPOLYGROUP* firstTail = nullptr;
    lPOLYGROUP* secondTail = nullptr;
    for (const lPOLYGROUP* p = secondPads.get(); p != nullptr; p = p->next) {
        // Must come before the box of the first polygon is read.
        if (lPOLYGROUP::IsDegenerate(p)) {
            continue;
        }
        const lPOLYGROUP* smallest = nullptr;
        double smallestArea = 0;
        std::int64_t smallestOffset = 0;
        const lRECT box = p->polys->box;
        const lPOINT centre = box.Centre();
        // The callback returns false even for a match, so the search goes on through the remaining
        // candidates instead of ending at the first overlap.
        FindInGroupTree(
            firstPads.Root(),
            [&](GRP_QT_ENTRY& entry) {
                const lPOLYGROUP* q = entry.Group();
                if (!GroupsOverlap(q, p)) {
                    return false;
                }
                // Among equal pads in a row an opening that meets its
                // neighbours too is judged by its own pad.
                const double area = PolyGroupArea(q);
                const std::int64_t offset = CentreOffset(q->polys->box.Centre(), centre);
                // Relative to the larger area: at 1,000,000 the tie is 0.001. A pad of
                // 1,000,000.0005 then counts as equal to one of 1,000,000, and the nearer centre
                // decides.
                const double tie = kAreaTieTolerance * std::max(area, smallestArea);
                if (smallest == nullptr || area < smallestArea - tie ||
                    (area <= smallestArea + tie && offset < smallestOffset)) {
                    smallest = q;
                    smallestArea = area;
                    smallestOffset = offset;
                }
                return false;
            },
            &box);
        if (smallest == nullptr) {
            continue;
        }
        const lPOINT a = centre;
        const lPOINT b = smallest->polys->box.Centre();
        // Each axis is tested alone: an offset of 2 in both x and y still coincides, while 3 in
        // either one is noted.
        if (std::abs(std::int64_t{a.x} - b.x) > kCentreTolerance ||
            std::abs(std::int64_t{a.y} - b.y) > kCentreTolerance) {
            // Both lists grow together, so entries at the same position form a pair. A pad of the
            // first layer that matches several of the second is copied for each.
            AddGroupCopy(noted.first, firstTail, *smallest);
            AddGroupCopy(noted.second, secondTail, *p);
        }
    }
    return noted;
}

} // namespace kv
