/*
 * Carries out conversion steps on the polygon a board walk currently stands on. A step typically
 * builds its result from a copy of CurrentPolygon(), then either returns ACT_KEEP with the board
 * unchanged or deletes the source with undo and files the result, giving the walk the verdict of
 * the delete. Board().insertBank decides which bank the result lands in. Regrouping takes two
 * stages: MoveCurrentPolygonContours gathers contours over several calls, and
 * StoreRegroupedContours then files them.
 */
#include "convert/polygon_steps.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/store/board_database.hpp"
#include "convert/current_polygon.hpp"
#include "foundation/numbers/database_units.hpp"
#include "geometry/polygon/corner_fillets.hpp"
#include "geometry/polygon/group_repair.hpp"
#include "geometry/polygon/grouping.hpp"
#include "geometry/polygon/hole_cutting.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/simplify.hpp"

#include <cmath>

namespace kv {

namespace {

// The D-code search of inscribed pads: look from the start number.
constexpr int kFindFromStart = 7;

// The geometry calls edit in place, so they get a copy; a step that finds no change just drops it.
GroupListPtr CopyOfCurrent() {
    return GroupListPtr(new lPOLYGROUP(CurrentPolygon().group));
}

// Files the groups beside the source, with a copy of its properties.
void AddResults(GroupListPtr groups, const EL_PROP_LIST& props) {
    AddPolygonListAtCurrentPosition(groups.release(), props);
}

// The source replaced by the groups, filed where the walk files.
ACT_V Replace(GroupListPtr groups) {
    // Copied first, since the source is deleted before the results that need its properties are
    // filed.
    const EL_PROP_LIST props = CurrentPolygon().props;
    const ACT_V verdict = DeleteCurrentWithUndo();
    AddResults(std::move(groups), props);
    return verdict;
}

// The same, the groups going to the bank given.
ACT_V ReplaceInto(std::uint32_t bank, GroupListPtr groups) {
    // Opened before insertBank is changed, so that the bank given holds for this replacement only.
    const BankBytesScope banks;
    Board().insertBank = static_cast<std::uint8_t>(bank);
    return Replace(std::move(groups));
}

} // namespace

ACT_V MakeCurrentPolygonWellFormed(FillRule rule) {
    GroupListPtr repaired = CopyOfCurrent();
    RepairPolyGroup(repaired, rule == FillRule::NonZero, PolygonRepairTolerance());
    // Only a single group equal to the source counts as unchanged. A split into several groups or
    // an empty result is a change, and the null test has to come first.
    if (repaired && repaired->next == nullptr && *repaired == CurrentPolygon().group) {
        return ACT_KEEP;
    }
    return Replace(std::move(repaired));
}

ACT_V FitArcsIntoCurrentPolygon(std::int32_t tolerance, std::uint32_t& removed) {
    GroupListPtr fitted = CopyOfCurrent();
    std::uint32_t here = 0;
    for (lPOLY* poly = fitted->polys; poly != nullptr; poly = poly->next) {
        // Clamped before the cast: a tolerance of -1 would otherwise become 4294967295.
        here += RecogniseArcs(*poly, static_cast<std::uint32_t>(std::max(tolerance, 0)), false);
    }
    if (here == 0) {
        return ACT_KEEP;
    }
    removed += here;
    return Replace(std::move(fitted));
}

ACT_V CurrentPolygonArcsToChords(const ARC_CHORD_PARAMS& params) {
    GroupListPtr chorded = CopyOfCurrent();
    bool changed = false;
    for (lPOLY* poly = chorded->polys; poly != nullptr; poly = poly->next) {
        // The call stands before ||, so contours after the first changed one are converted too.
        changed = PolygonArcsToChords(*poly, params) || changed;
    }
    if (!changed) {
        return ACT_KEEP;
    }
    return Replace(std::move(chorded));
}

// Has no test for an unchanged result: a polygon without holes is replaced as well.
ACT_V CutCurrentPolygonIntoStrips() {
    GroupListPtr strips = CopyOfCurrent();
    CutInHoles(strips, PolygonRepairTolerance());
    return Replace(std::move(strips));
}

ACT_V SeparateCurrentPolygonHoles() {
    const lPOLY* outline = CurrentPolygon().group.polys;
    if (outline == nullptr || outline->next == nullptr) {
        return ACT_KEEP;
    }
    const EL_PROP_LIST props = CurrentPolygon().props;
    // The copies are made before the delete, as outline points into the current polygon.
    // Prepending reverses the holes: A, B, C are filed as C, B, A.
    GroupListPtr outer(new lPOLYGROUP(*outline));
    GroupListPtr holes;
    for (const lPOLY* hole = outline->next; hole != nullptr; hole = hole->next) {
        lPOLYGROUP* group = new lPOLYGROUP(*hole);
        group->next = holes.release();
        holes.reset(group);
    }
    const ACT_V verdict = DeleteCurrentWithUndo();
    const BankBytesScope banks;
    Board().insertBank = kNewUnselectedBank;
    AddResults(std::move(outer), props);
    Board().insertBank = kNewSelectedBank;
    AddResults(std::move(holes), props);
    return verdict;
}

// The caller keeps the list across calls; each contour goes in front as a group of its own, and
// the properties of the source are not carried along.
ACT_V MoveCurrentPolygonContours(GroupListPtr& into) {
    for (const lPOLY* poly = CurrentPolygon().group.polys; poly != nullptr; poly = poly->next) {
        lPOLYGROUP* contour = new lPOLYGROUP(*poly);
        contour->next = into.release();
        into.reset(contour);
    }
    return DeleteCurrentWithUndo();
}

void StoreRegroupedContours(GroupListPtr contours, int layer, int sublayer) {
    GroupPolygons(contours, GROUPING_MODE::StrictSplitHoles, false);
    OpenRegion({kNewSelectedBank, layer, sublayer}, kRegionKind, kNoDCode);
    lPOLYGROUP* head = contours.release();
    AddPolygonListElements(head);
    // An empty contour list leaves the region opened above without elements, so it is taken out
    // again.
    DiscardCurrentRegionIfEmpty();
}

ACT_V ReplaceCurrentPolygonWithInscribedPad(std::int32_t dcodeStart) {
    const GroupListPtr outline = ElementToPolyGroups(Board().currentDbp);
    if (!outline) {
        return ACT_UNDO_DELETE;
    }
    const INSCRIBED_CIRCLE circle = InscribedCircleOfPolyGroup(*outline);
    // Rounded after doubling: a radius of 12.3 gives 24.6 and so 25, where rounding first would
    // give 24.
    const auto diameter = static_cast<std::int32_t>(std::lround(2 * circle.radius));
    const int resolution = ResolutionFactor();
    const std::uint32_t dcode =
        DCodeForShape(BoardDCodes(), MakeShape(kShapeRound, diameter, 0), kFindFromStart,
                      dcodeStart, 10.0 * resolution, resolution / 10, false);
    // Returns before the delete, so the source is still there when no D-code can be had.
    if (dcode == kNoDCode) {
        return ACT_ERROR;
    }
    const ELEMENT_REC& current = Board().currentElement;
    // Built before the delete, because current is a reference into the board's own state.
    const POSITION position{kNewUnselectedBank, current.layer, current.sublayer};
    const ACT_V verdict = DeleteCurrentWithUndo();
    OpenRegion(position, kFlash, dcode);
    AddFlashElement(circle.centre);
    return verdict;
}

ACT_V AddRoundChamfersToCurrentPolygon(ChamferMethod method, std::int32_t length) {
    GroupListPtr chamfered = CopyOfCurrent();
    if (!FilletPolyGroupCorners(*chamfered, method == ChamferMethod::ByRadius, length)) {
        return ACT_KEEP;
    }
    return ReplaceInto(kNewUnselectedBank, std::move(chamfered));
}

ACT_V CombineShortStraightsOfCurrentPolygon(std::int32_t tolerance, std::int32_t& removed) {
    GroupListPtr combined = CopyOfCurrent();
    std::uint32_t here = 0;
    for (lPOLY* poly = combined->polys; poly != nullptr; poly = poly->next) {
        here +=
            RemoveShortEdges(*poly, static_cast<std::uint32_t>(std::max(tolerance, 0)), false, 0);
    }
    if (here == 0) {
        return ACT_KEEP;
    }
    removed += static_cast<std::int32_t>(here);
    return ReplaceInto(kNewUnselectedBank, std::move(combined));
}

ACT_V OffsetCurrentPolygon(std::int32_t distance) {
    // The distance is the change of width: each boundary moves by half of it.
    GroupListPtr offset = OffsetPolyGroup(CurrentPolygon().group, distance, false, nullptr);
    // No groups back means there is nothing to put in the source's place, so none is filed.
    // Otherwise a distance of 200 makes a shape 1000 wide 1200 wide.
    if (!offset) {
        return ACT_UNDO_DELETE;
    }
    return ReplaceInto(kNewUnselectedBank, std::move(offset));
}

} // namespace kv
