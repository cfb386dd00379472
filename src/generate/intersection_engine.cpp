/*
 * Picks the elements of one layer entry by how much area each shares with the elements of a
 * reference entry. The reference outlines are turned into polygon groups once, before the walk;
 * the walk then builds the outline of its current element, swells it, compares it and files it or
 * leaves it. The outlines of filed elements pile up in one list that outlives the run, so a caller
 * who wants only its own results has to clear it first.
 */
#include "generate/intersection_engine.hpp"

#include "board/elements/element_outlines.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/poly_boolean.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Boolean results put crossing points on the database grid, so an area held
// whole comes back short by rounding; a millionth of it still counts as held.
constexpr double kHeldAreaShare = 1.0 - 1e-6;

GroupListPtr& SharedResults() {
    static GroupListPtr results;
    return results;
}

// The area belongs to the groups as they stand and has to be measured again whenever they change.
struct ELEMENT_AREA {
    GroupListPtr groups;
    double area = 0.0;
    std::int32_t level = 0;
};

// An element that cannot be a polygon comes back with no groups and area 0, which both callers
// treat as nothing to compare.
ELEMENT_AREA AreaOfElement(const DBP& pair, std::int32_t level) {
    ELEMENT_AREA element;
    element.level = level;
    if (CanElementBePolygon(*pair.region)) {
        element.groups = ElementToPolyGroups(pair);
        element.area = PolyGroupListArea(element.groups.get());
    }
    return element;
}

std::vector<ELEMENT_AREA> ReferenceAreas(const LAYER_ENTRY& reference) {
    std::vector<ELEMENT_AREA> areas;
    for (const SUBLAYER* s = reference.first; s != nullptr; s = s->next) {
        for (REGION* region = s->chain; region != nullptr; region = region->next) {
            if (region->kind > kComponent) {
                continue;
            }
            for (ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                ELEMENT_AREA element = AreaOfElement({region, record}, s->number);
                if (element.area > 0.0) {
                    areas.push_back(std::move(element));
                }
            }
        }
    }
    return areas;
}

// The offset's width change that moves every boundary out by the margin.
std::int32_t SwellWidth(std::int32_t margin) {
    // Doubled in 64 bits and capped: a margin of 1,500,000,000 would need 3,000,000,000 and gets
    // 2,147,483,647.
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(2 * static_cast<std::int64_t>(margin), INT32_MAX));
}

// Sums the intersections pair by pair, so groups overlapping within one list would have their
// common area counted twice. The box test spares the costly boolean for pairs that cannot meet.
double SharedArea(const lPOLYGROUP* a, const lPOLYGROUP* b) {
    double area = 0.0;
    for (const lPOLYGROUP* ga = a; ga != nullptr; ga = ga->next) {
        for (const lPOLYGROUP* gb = b; gb != nullptr; gb = gb->next) {
            if (ga->polys->box.NoAreaOverlap(gb->polys->box)) {
                continue;
            }
            area += PolyGroupListArea(IntersectGroups(*ga, *gb).get());
        }
    }
    return area;
}

// Each reference element is judged alone; two that cover the element only together do not make it
// covered. With areas 100 (element) and 40 (reference) sharing 40, it covers but is not covered,
// so it passes kCoversReference and fails kOverlapsReference. Being apart is known only after the
// whole loop, and holds also when no reference element has the same level under kEqualLevelsOnly.
bool Qualifies(const ELEMENT_AREA& element, const std::vector<ELEMENT_AREA>& reference,
               std::uint32_t flags) {
    bool metAny = false;
    for (const ELEMENT_AREA& other : reference) {
        if ((flags & kEqualLevelsOnly) != 0 && other.level != element.level) {
            continue;
        }
        const double shared = SharedArea(element.groups.get(), other.groups.get());
        if (shared <= 0.0) {
            continue;
        }
        metAny = true;
        const bool covers = shared >= other.area * kHeldAreaShare;
        const bool covered = shared >= element.area * kHeldAreaShare;
        if (((flags & kCoversReference) != 0 && covers) ||
            ((flags & kCoveredByReference) != 0 && covered) ||
            ((flags & kOverlapsReference) != 0 && !covers && !covered)) {
            return true;
        }
    }
    return !metAny && (flags & kApartFromReference) != 0;
}

} // namespace

int RunIntersectionEngine(const INTERSECTION_PARAMS& params, const LAYER_ENTRY& reference,
                          LAYER_ENTRY& destination) {
    const ShapeCachePassScope shapeCache;
    const std::vector<ELEMENT_AREA> referenceAreas = ReferenceAreas(reference);
    int filed = 0;
    const ElementAction test = [&]() {
        BOARD_DATABASE& board = Board();
        ELEMENT_AREA element = AreaOfElement(board.currentDbp, board.currentElement.sublayer);
        if (element.area <= 0.0) {
            return ACT_KEEP;
        }
        if (params.margin != 0) {
            OffsetPolygonList(element.groups, SwellWidth(params.margin), false, nullptr);
            // With the old area, an element swelled from 100 to 144 that shares 110 would wrongly
            // count as covered.
            element.area = PolyGroupListArea(element.groups.get());
        }
        if (!Qualifies(element, referenceAreas, params.flags)) {
            return ACT_KEEP;
        }
        PrependPolyGroupListCopy(SharedResults(), element.groups.get());
        ++filed;
        return ACT_CHANGED;
    };
    const KIND_ACTION_TABLE table{test, test, test, test, test, test};
    try {
        ProcessLayerEntryForAction(false, table, destination, false);
    } catch (...) {
        // The REGION in progress may have lost records to the work bank:
        // its box and counters must agree with what it holds.
        ACTION_CONTEXT& action = Board().action;
        if (action.currentRegion != nullptr) {
            FinishRegion(action.currentRegion);
            action.currentRegion = nullptr;
        }
        throw;
    }
    return filed;
}

// Null when nothing was filed since the last clear. The list keeps ownership, so the pointer must
// not be used after ClearIntersectionResults.
const lPOLYGROUP* IntersectionResultPolygons() {
    return SharedResults().get();
}

void ClearIntersectionResults() {
    SharedResults().reset();
}

} // namespace kv
