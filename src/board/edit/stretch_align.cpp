/*
 * Moves selected board elements, either dragging what lies inside an area by a set distance or
 * shifting each element until one side or centre of its box meets a picked element's. Both entry
 * points open an edit command, walk the used layers of the selected bank with a table of actions
 * per kind, and pass the walk's outcome to FinishEditCommand. The actions work on
 * Board().currentDbp and share Board().moveOffset, which stretching reads as given and aligning
 * overwrites for each element it moves.
 */
#include "board/edit/stretch_align.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/element_moves.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/records/poly_group.hpp"

#include <optional>

namespace kv {

namespace {

// The selected bank's layers 1 to its highest used.
SET_OF_SMALL_INTS SelectedLayers() {
    SET_OF_SMALL_INTS layers;
    for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
        layers.Set(layer, true);
    }
    return layers;
}

bool PointInArea(lPOINT p) {
    return IsBoxInArea({p.x, p.y, p.x, p.y});
}

// The cast is unchecked, so the type named must match the kind whose slot in the action table the
// calling action fills.
template <typename Record>
Record& CurrentRecord() {
    return static_cast<Record&>(*Board().currentDbp.element);
}

ACT_V StretchFlash() {
    lPOINT& point = CurrentRecord<FLASH_RECORD>().point;
    if (!PointInArea(point)) {
        return ACT_KEEP;
    }
    RecordUndoCurrentElement(1);
    point = point + Board().moveOffset;
    return ACT_CHANGED;
}

// With both ends inside, each gets the same offset and the draw moves whole; with one inside, the
// other stays put and the draw changes length or direction.
ACT_V StretchStraight() {
    END_PTS& segment = CurrentRecord<STRAIGHT_RECORD>().segment;
    const bool start = PointInArea(segment.start);
    const bool end = PointInArea(segment.end);
    if (!start && !end) {
        return ACT_KEEP;
    }
    RecordUndoCurrentElement(1);
    if (start) {
        segment.start = segment.start + Board().moveOffset;
    }
    if (end) {
        segment.end = segment.end + Board().moveOffset;
    }
    return ACT_CHANGED;
}

ACT_V StretchArc() {
    lARC& arc = CurrentRecord<ARC_RECORD>().arc;
    lRECT box = kEmptyRect;
    box.IncludeArcBox(arc);
    // An arc whose whole box is inside moves by its centre alone, since its ends are stored
    // relative to that.
    if (IsBoxInArea(box)) {
        RecordUndoCurrentElement(1);
        arc.centre = arc.centre + Board().moveOffset;
        return ACT_CHANGED;
    }
    // The ends are made absolute on a copy, so they can be tested as board points while the record
    // keeps its own form.
    lARC absolute = arc;
    absolute.MakeAbsolute();
    const bool start = PointInArea(absolute.start);
    if (!start && !PointInArea(absolute.end)) {
        return ACT_KEEP;
    }
    RecordUndoCurrentElement(1);
    return arc.StretchEnd(!start, Board().moveOffset) ? ACT_CHANGED : ACT_DELETE;
}

ACT_V StretchRegion() {
    lPOLYGROUP& group = CurrentRecord<REGION_RECORD>().group;
    // Regions are not stretched by single corners: the box of the whole group must lie inside, or
    // the region stays.
    if (!IsBoxInArea(PolyGroupListBBox(&group))) {
        return ACT_KEEP;
    }
    RecordUndoCurrentElement(1);
    TranslatePolyChain(&group, Board().moveOffset);
    return ACT_CHANGED;
}

// The box of the element's outline polygons; the element's own box with its
// aperture where it has no outline.
lRECT OutlineBox(const DBP& element) {
    if (const GroupListPtr outline = ElementToPolyGroups(element)) {
        return PolyGroupListBBox(outline.get());
    }
    return ElementBBox(element, true);
}

// The coordinate the mode leaves out is 0 in both points and cancels. Aligning left to x 500, a
// box starting at 200 gives {500, 0} - {200, 0} = {300, 0}. A picked element that is itself
// selected gives a zero offset and stays.
ACT_V AlignCurrentElement(lPOINT target, std::uint8_t mode) {
    const DBP current = Board().currentDbp;
    const lPOINT offset = target - AlignReferencePoint(OutlineBox(current), mode);
    if (offset == ORIGIN) {
        return ACT_KEEP;
    }
    Board().moveOffset = offset;
    RecordUndoCurrentElement(1);
    TranslateElement(current);
    return ACT_CHANGED;
}

} // namespace

lPOINT AlignReferencePoint(const lRECT& box, std::uint8_t mode) {
    const lPOINT middle = MidPoint({box.minx, box.miny}, {box.maxx, box.maxy});
    switch (mode) {
    case kAlignTop:
        return {0, box.maxy};
    case kAlignMiddleY:
        return {0, middle.y};
    case kAlignBottom:
        return {0, box.miny};
    case kAlignLeft:
        return {box.minx, 0};
    case kAlignMiddleX:
        return {middle.x, 0};
    default:
        return {box.maxx, 0};
    }
}

bool StretchSelection(const lRECT* box) {
    if (box != nullptr) {
        FileService().RecordMacroStatementCode(
            kMacroStretchTraces, {MacroBox{{box->minx, box->miny}, {box->maxx, box->maxy}}});
    }
    const AreaFilterScope area(box, kAreaWhole);
    const CBusyScope busy(1);
    EditCommandScope command;
    int result = -1;
    command.Run([&] {
        const KIND_ACTION_TABLE table{
            StretchFlash, StretchStraight, StretchArc, StretchRegion, {}, {}};
        const bool walked = ForEachLayerOfSetInBank(false, table, kSelectedBank, kNewSelectedBank,
                                                    SelectedLayers());
        result = FinishEditCommand(walked, nullptr, "moved");
        return walked;
    });
    // Zero counts as success too; only a negative result means failure, such as the -1 kept when
    // the command body never sets it.
    return result >= 0;
}

int AlignSelectionToElement(const DBP* picked, std::uint8_t mode) {
    if (picked == nullptr || picked->element == nullptr) {
        ReportError(kErrCannotPickElements);
        return -1;
    }
    // Taken once before the walk, so the target stays fixed while elements move.
    const lPOINT target = AlignReferencePoint(OutlineBox(*picked), mode);
    const CBusyScope busy(1);
    EditCommandScope command;
    int result = -1;
    command.Run([&] {
        const ElementAction align = [&] { return AlignCurrentElement(target, mode); };
        const KIND_ACTION_TABLE table{align, align, align, align, {}, {}};
        const bool walked = ForEachLayerOfSetInBank(false, table, kSelectedBank, kNewSelectedBank,
                                                    SelectedLayers());
        result = FinishEditCommand(walked, nullptr, "aligned");
        return walked;
    });
    return result;
}

} // namespace kv
