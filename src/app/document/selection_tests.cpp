/*
 * Turns each select command into two filters, one asked per REGION and one per element, and runs
 * them through a single shared pass. RunSelectionPass clears the old selection, moves matching
 * elements of the active layers out of the unselected bank into a pending one, and commits them
 * together, so the count it shows and returns covers the whole command. SelectByRegionTest and
 * SelectByElementTest build the filters, and the other commands only supply kinds and a predicate.
 * TraceLength and ElementArea do the measuring for the length and area commands.
 */
#include "app/document/selection_tests.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/records/poly_group.hpp"
#include "platform/wait_cursor.hpp"
#include "view/selection/criterion_codes.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/selection_criteria.hpp"
#include "view/selection/selection_moves.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv {

namespace {

// The range check comes before the shift because shifting a 32-bit value by 32 or more is
// undefined. With kTestDraws (binary 110), kinds 1 and 2 pass and kind 3 fails.
bool TestsKind(std::uint32_t kinds, const REGION& region) {
    return region.kind <= kComponent && (kinds & (1U << region.kind)) != 0;
}

int RunSelectionPass(Job& job, const view::REGION_FILTER& regionFilter,
                     const view::ELEMENT_FILTER& elementFilter) {
    const CurrentJobScope current(job);
    const WaitCursorScope wait;
    {
        // This block ends the busy and shape-cache scopes before the commit and the status text,
        // while the wait cursor and the current job last until the return.
        const CBusyScope busy(1);
        const ShapeCachePassScope shapes;
        // Must come before the walk, which takes elements from the unselected bank only; what was
        // selected before has to be tested again like the rest.
        SetAllSelected(false);
        view::GetActiveLayers(job).ForEach([&](int layer) {
            view::MoveMatchingInLayer(
                Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)],
                kNewUnselectedBank, regionFilter, elementFilter);
        });
    }
    const int count = view::CommitPendingSelection(true);
    SetStatusText(CountText(count, "element", "selected", false));
    return count;
}

// Sorts the two extents, so apertures 30 by 50 and 50 by 30 both give larger 50 and smaller 30,
// and a test need not care about orientation. A REGION without a D-code record gives no size.
std::optional<APERTURE_SIZE> ApertureSizeOf(const REGION& region) {
    const DIX_DESC* record = view::ReferenceDCodeRecord(region);
    if (record == nullptr) {
        return std::nullopt;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(record->shape, true);
    return APERTURE_SIZE{std::max(extent.width, extent.height),
                         std::min(extent.width, extent.height)};
}

// CanElementBePolygon prepares the REGION's aperture polygons for its
// elements' areas.
int SelectByArea(Job& job, const std::function<bool(double)>& test) {
    return SelectByElementTest(
        job, {.kinds = kTestAllKinds,
              .requireCriterion = true,
              .regionTest = [](const REGION& region) { return CanElementBePolygon(region); },
              .elementTest = [&test](const DBP& element) { return test(ElementArea(element)); }});
}

} // namespace

int SelectByRegionTest(Job& job, std::uint32_t kinds,
                       const std::function<bool(const REGION&)>& test) {
    return RunSelectionPass(
        job,
        [kinds, &test](const REGION* region) {
            // The cheap kind and visibility checks run first, so the caller's test sees only shown
            // REGIONs of the wanted kinds.
            return TestsKind(kinds, *region) && IsRegionShown(region) && test(*region);
        },
        [](const DBP&) { return true; });
}

int SelectByElementTest(Job& job, const ELEMENT_TEST& test) {
    return RunSelectionPass(
        job,
        [&job, &test](const REGION* region) {
            // The criterion is asked before regionTest, so work done inside that test, such as
            // preparing aperture polygons, is spent only on REGIONs that can still match. The
            // emptiness check is needed because calling an empty std::function throws.
            return TestsKind(test.kinds, *region) && IsRegionShown(region) &&
                   (!test.requireCriterion || view::RegionPassesCriteria(job, *region)) &&
                   (!test.regionTest || test.regionTest(*region));
        },
        [&job, &test](const DBP& element) {
            // Unlike regionTest, elementTest is called without an emptiness check, so each
            // ELEMENT_TEST must set it.
            return (!test.requireCriterion ||
                    view::ElementMatchesCriterion(job, {element, false})) &&
                   test.elementTest(element);
        });
}

int SelectByApertureSize(Job& job, std::uint32_t kinds,
                         const std::function<bool(const APERTURE_SIZE&)>& test) {
    return SelectByRegionTest(job, kinds, [&test](const REGION& region) {
        const std::optional<APERTURE_SIZE> size = ApertureSizeOf(region);
        return size && test(*size);
    });
}

int SelectTracesShorterThan(Job& job, double length) {
    return SelectByElementTest(job, {.kinds = kTestDraws,
                                     .requireCriterion = true,
                                     .regionTest = {},
                                     .elementTest = [length](const DBP& element) {
                                         // The limit to kTestDraws matters here: TraceLength gives
                                         // 0 for other kinds, which would pass for any positive
                                         // length.
                                         return TraceLength(element) < length;
                                     }});
}

int SelectAreaSmallerThan(Job& job, double limit) {
    return SelectByArea(job, [limit](double area) { return area < limit; });
}

int SelectAreaInRange(Job& job, double low, double high) {
    // With low above high nothing can match, and the pass still clears the previous selection.
    return SelectByArea(job, [low, high](double area) { return low <= area && area <= high; });
}

int SelectScratchElements(Job& job) {
    return SelectByRegionTest(job, kTestAllKinds,
                              [](const REGION& region) { return IsRegionClear(&region); });
}

int SelectSelfIntersectingPolygons(Job& job) {
    return SelectByElementTest(
        job,
        {.kinds = kTestPolygons,
         .requireCriterion = true,
         .regionTest = {},
         .elementTest = [](const DBP& element) {
             // The element has already passed the current selection criterion; this second
             // question uses a fixed code, so both must hold.
             return view::MatchesCriterionCode(view::kCriterionInvalidPolygons, {element, false});
         }});
}

double TraceLength(const DBP& element) {
    switch (element.region->kind) {
    case kStraight: {
        const END_PTS& s = static_cast<const STRAIGHT_RECORD*>(element.element)->segment;
        // Converting to double before subtracting keeps far-apart coordinates from overflowing
        // integer arithmetic. Offsets of 3 and 4 give a length of 5.
        return std::hypot(double(s.end.x) - s.start.x, double(s.end.y) - s.start.y);
    }
    case kArc: {
        const lARC& arc = static_cast<const ARC_RECORD*>(element.element)->arc;
        // The sign of the radius is dropped so that the length cannot turn negative because of it.
        return std::abs(double(arc.radius)) * arc.Sweep();
    }
    default:
        return 0;
    }
}

double ElementArea(const DBP& element) {
    if (element.region->kind == kFlash) {
        // Every flash of a REGION shares the aperture's cached polygons.
        return PolyGroupListArea(GetFlashShapePolygons(element));
    }
    // The list is held here until its area has been summed, whereas the flash branch only borrows
    // the cached polygons.
    const GroupListPtr groups = ElementToPolyGroups(element);
    return PolyGroupListArea(groups.get());
}

} // namespace kv
