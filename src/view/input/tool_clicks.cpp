#include "view/input/tool_clicks.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/stretch_align.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/action_context.hpp"
#include "edit/clip/element_clipping.hpp"
#include "edit/edit_overlay.hpp"
#include "edit/layer_moves.hpp"
#include "edit/text/dimension_texts.hpp"
#include "edit/traces/chamfer_commands.hpp"
#include "edit/traces/trace_repair.hpp"
#include "edit/traces/trace_replacement.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/polygon/group_repair.hpp"
#include "geometry/primitives/segment_records.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/input/absolute_origin.hpp"
#include "view/input/align_tool.hpp"
#include "view/input/check_point_tool.hpp"
#include "view/input/edge_to_edge_click.hpp"
#include "view/input/frame_tool.hpp"
#include "view/input/installed_tools.hpp"
#include "view/input/layer_set_move.hpp"
#include "view/input/measuring_clicks.hpp"
#include "view/input/move_range.hpp"
#include "view/input/pick_point_tools.hpp"
#include "view/input/rotate_mirror_tools.hpp"
#include "view/input/screen_calibration.hpp"
#include "view/input/text_tool_clicks.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/two_point_transform.hpp"
#include "view/navigate/crosshair_tools.hpp"
#include "view/navigation/view_hooks.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/crosshair_move.hpp"
#include "view/overlays/rubber_frame.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"
#include "view/selection/area_selection.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/element_insert.hpp"
#include "view/selection/element_picking.hpp"
#include "view/selection/pick_state.hpp"
#include "view/selection/point_selection.hpp"
#include "view/selection/selection_automation.hpp"
#include "view/selection/selection_transfer.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace kv::view {

namespace {

constexpr std::uint32_t kToolClipActive = 32837;
constexpr std::uint32_t kToolMoveActiveLayers = 32840;
constexpr std::uint32_t kToolInsertBlankout = 33155;
constexpr std::uint32_t kToolDeleteBlankout = 33156;
constexpr std::uint32_t kToolAbsoluteOrigin = 33215;
constexpr std::uint32_t kToolClipToPad = 33191;
constexpr std::uint32_t kToolSelectByLine = 34000;
constexpr std::uint32_t kToolTextInFrame = 34073;
constexpr std::uint32_t kToolNetsAtCrosshair = 33731;
constexpr std::uint32_t kToolShavePad = 33765;
constexpr std::uint32_t kToolSelectByPickedDCode = 34120;

constexpr int kErrFrameNeeded = 150;
constexpr int kErrCantPickTrace = 76;
// The tag of a group entered as a region polygon.
constexpr std::int32_t kRegionGroupTag = -64;
// A frame narrower or lower than this many millimetres of screen is a click.
constexpr double kSmallestFrameMm = 1.5;

constexpr MacroStatementCode kMacroMoveActiveLayers = static_cast<MacroStatementCode>(128);

bool NoModifier(const CLICK_KEYS& keys) {
    return !(keys.shift || keys.ctrl || keys.alt);
}

bool IsFrameActionTool(std::uint32_t command) {
    return command == kToolZoom || command == kToolSelect || command == kToolNewFrame ||
           command == kToolInsertBlankout || command == kToolClipToPad ||
           command == kToolSelectByLine || command == kToolTextInFrame ||
           command == kToolClipActive;
}

// A pixel extent below round(1.5 mm of screen) on either axis.
bool IsSmallFrame(const VIEW_STATE& view, const RUBBER_FRAME& rubber) {
    const lPOINT a = UnitsToPixel(view, rubber.start.x, rubber.start.y);
    const lPOINT b = UnitsToPixel(view, rubber.end.x, rubber.end.y);
    return std::abs(b.x - a.x) < std::lround(kSmallestFrameMm * view.pixelsPerMm.x) ||
           std::abs(b.y - a.y) < std::lround(kSmallestFrameMm * view.pixelsPerMm.y);
}

void SelectAtCrosshair(Job& job, const VIEW_STATE& view, const CLICK_KEYS& keys) {
    const int mode = ModifierSelectMode(keys);
    FileService().RecordMacroStatementCode(
        static_cast<MacroStatementCode>(kMacroSelectClosestRemove + mode + 1), {});
    SelectElementAtPoint(job, mode, view.crosshair, AlignAtEndpoints(CamSettings()));
}

void FrameDrawn(Job& job, VIEW_STATE& view, TOOL_STATE& state, const lRECT& box,
                const END_PTS& corners, const CLICK_KEYS& keys) {
    const std::uint32_t command = state.command;
    switch (command) {
    case kToolZoom:
        ZoomToRect(view, box, TheViewHooks().CrosshairFollowsMouse() ? 0 : 1, true);
        break;
    case kToolSelect:
        SelectByCriteria(job, ModifierSelectMode(keys), corners, kAreaFrame, true);
        break;
    case kToolSelectByLine:
        SelectByCriteria(job, ModifierSelectMode(keys), corners, kAreaLineCrossing, true);
        break;
    case kToolInsertBlankout:
        AddBlankout(box);
        break;
    case kToolNewFrame:
        NewFrameFromBox(view, state, box);
        break;
    case kToolClipActive:
    case kToolClipToPad:
        ClipActiveByBox(job, corners, NoModifier(keys), command == kToolClipToPad);
        break;
    default:
        SayToolNotAvailable(command);
        break;
    }
}

void SplitTraceClick(Job& job, VIEW_STATE& view, const CLICK_KEYS& keys);

void FrameClicked(Job& job, VIEW_STATE& view, TOOL_STATE& state, std::uint32_t command,
                  const CLICK_KEYS& keys) {
    switch (command) {
    case kToolZoom:
        ZoomStep(view, NoModifier(keys), std::nullopt, ZoomStepMode::Centre);
        break;
    case kToolSelect:
        SelectAtCrosshair(job, view, keys);
        break;
    case kToolNewFrame:
        NewFrameClick(view, state);
        break;
    case kToolSelectByLine:
        break;
    case kToolClipActive:
        SplitTraceClick(job, view, keys);
        break;
    default:
        ReportError(kErrFrameNeeded);
        break;
    }
}

void FrameToolAction(Job& job, VIEW_STATE& view, TOOL_STATE& state, const CLICK_KEYS& keys) {
    const std::uint32_t command = state.command;
    const RUBBER_FRAME rubber = TheRubberFrame();
    const lRECT box = EndRubberFrame(view);
    bool drawn = false;
    if (rubber.shown) {
        drawn = rubber.asLine ? rubber.start != rubber.end : !IsSmallFrame(view, rubber);
        if (!drawn) {
            MoveCrosshair(view, box.minx, box.miny, CrosshairPoint::Database);
        }
    }
    if (drawn) {
        FrameDrawn(job, view, state, box, {rubber.start, rubber.end}, keys);
    } else {
        FrameClicked(job, view, state,
                     command == kToolSelectByLine && rubber.shown ? kToolSelect : command, keys);
    }
}

// The chain or the contiguous elements from the element at the crosshair,
// selected by the modifier keys' mode.
void ConnectedSelectionClick(Job& job, const VIEW_STATE& view, std::uint32_t command,
                             const CLICK_KEYS& keys) {
    ThePickState().search.clickPoint = view.crosshair;
    const int mode = ModifierSelectMode(keys);
    if (command == kToolContiguous) {
        SelectContiguous(job, mode);
    } else {
        ChainSelect(job, mode, command == kToolChainBranching);
    }
}

std::optional<EditMode> ShapeModeOf(std::uint32_t command) {
    switch (command) {
    case kToolInsertOutlineRect:
        return kEditInsertOutlineRect;
    case kToolInsertRectPolygon:
        return kEditInsertRectPolygon;
    case kToolInsertRoundPolygon:
        return kEditInsertRoundPolygon;
    case kToolInsertCircle:
        return kEditInsertCircle;
    case kToolInsertArrow:
        return kEditInsertArrow;
    case kToolBreakByLine:
        return kEditBreakByLine;
    case kToolCheckPointLayer:
        return kEditCheckPointBox;
    default:
        return std::nullopt;
    }
}

std::optional<EditMode> ArcModeOf(std::uint32_t command) {
    switch (command) {
    case kToolInsertArc3Point:
        return kEditInsertArc3Point;
    case kToolInsertArcChordTangent:
        return kEditInsertArcChordTangent;
    case kToolInsertArcChordPoint:
        return kEditInsertArcChordPoint;
    case kToolInsertArcCenter:
        return kEditInsertArcCenter;
    default:
        return std::nullopt;
    }
}

// The draw (or only a straight one) nearest the crosshair.
bool PickTraceAtCrosshair(Job& job, const VIEW_STATE& view, ELEMENT_REC& picked,
                          bool straightOnly) {
    ThePickState().search.clickPoint = view.crosshair;
    return PickTraceOrArc(job, picked, false, straightOnly);
}

bool IsElbowTool(std::uint32_t command) {
    return command == kToolInsertElbow || command == kToolInsertElbow90;
}

// The arrow with its head at the first point, in one edit step.
void InsertArrow(Job& job, const END_PTS& points) {
    const CurrentJobScope current(job);
    EditCommandScope command;
    command.Run([&] {
        if (!DrawArrow(points.start, points.end, LayersForInsert(job), CamSettings())) {
            return false;
        }
        CommitNewElementsRedraw(true, true, true);
        DocumentService().NotifyJobChanged(true, false);
        return true;
    });
}

// The traces of the active layers that the line crosses cut there, in one
// edit step.
void CutAlongLine(Job& job, const END_PTS& line) {
    const CurrentJobScope current(job);
    CutElementsAlongLine(line);
}

// The rectangle from its corners as a closed chain of traces or as a
// polygon, the circle about its centre as a full-circle draw or a round
// polygon. A rectangle without area beeps; a circle of radius 0 gives nothing.
void InsertShape(Job& job, EditMode mode, const std::vector<lPOINT>& points) {
    if (mode == kEditInsertArrow) {
        InsertArrow(job, {points[0], points[1]});
        return;
    }
    if (mode == kEditBreakByLine) {
        CutAlongLine(job, {points[0], points[1]});
        return;
    }
    if (mode == kEditCheckPointBox) {
        CheckPointBoxPicked(job, points, ToolControlHooks().askBoxText);
        return;
    }
    const bool round = mode == kEditInsertRoundPolygon || mode == kEditInsertCircle;
    if (!round && points.size() != 4) {
        BeepWarning();
        return;
    }
    ELEMENT_REC rec;
    switch (mode) {
    case kEditInsertOutlineRect: {
        const lPOINT corners[] = {points[0], points[1], points[2], points[3], points[0]};
        InsertTracePath(job, ThePickState(), corners);
        return;
    }
    case kEditInsertRectPolygon:
        rec.kind = kRegionKind;
        rec.group = std::make_unique<lPOLYGROUP>(lPOLY(points.data(), 4));
        break;
    default: {
        const auto radius =
            static_cast<std::int32_t>(std::lround(points[0].DistanceToD(points[1].x, points[1].y)));
        if (radius == 0) {
            return;
        }
        if (mode == kEditInsertRoundPolygon) {
            rec.kind = kRegionKind;
            rec.group = std::make_unique<lPOLYGROUP>(lPOLY(points[0].x, points[0].y, 2 * radius));
        } else {
            rec.kind = kArc;
            rec.arc = lARC::SetCircle(points[0], radius);
        }
        break;
    }
    }
    InsertElementRecord(job, ThePickState(), rec, true);
}

// Shift at a rectangle's first click asks for three clicks: the rectangle
// turned to its first edge.
void ShapeInsertClick(Job& job, VIEW_STATE& view, EditMode mode, const CLICK_KEYS& keys) {
    if (const std::optional<std::vector<lPOINT>> shape =
            TheEditOverlay().ShapeClick(mode, GetOperationPoint(view), keys.shift)) {
        InsertShape(job, mode, *shape);
    }
}

// The third click inserts the arc the rubber band shows.
void ArcInsertClick(Job& job, VIEW_STATE& view, EditMode mode) {
    if (const std::optional<lARC> arc = TheEditOverlay().ArcClick(mode, GetOperationPoint(view))) {
        ELEMENT_REC rec;
        rec.kind = kArc;
        rec.arc = *arc;
        InsertElementRecord(job, ThePickState(), rec, true);
    }
}

// The first click picks the straight trace to bend, the second replaces it
// by the legs through the elbow in one undo step.
void ElbowClick(Job& job, VIEW_STATE& view, std::uint32_t command) {
    const EditMode mode = command == kToolInsertElbow ? kEditInsertElbow : kEditInsertElbow90;
    EDIT_OVERLAY& overlay = TheEditOverlay();
    if (overlay.Mode() != mode) {
        ELEMENT_REC picked;
        if (!PickTraceAtCrosshair(job, view, picked, true) || picked.kind != kStraight) {
            ReportError(kErrCantPickTrace, "");
            return;
        }
        overlay.StartElbow(mode, picked, GetOperationPoint(view));
        return;
    }
    const std::vector<lPOINT> path = overlay.ElbowClick(GetOperationPoint(view));
    const CurrentJobScope current(job);
    ReplaceTraceWithPath(overlay.PickedTrace(), path, false);
}

bool IsChamferTool(std::uint32_t command) {
    return command == kToolDragChamfer || command == kToolNewChamfer || command == kToolChamfer;
}

// Drag, new or (Ctrl with the all-round tool) delete, by the tool and keys.
ChamferAction ChamferActionOf(std::uint32_t command, const CLICK_KEYS& keys) {
    if (command == kToolNewChamfer || (command == kToolChamfer && keys.shift && !keys.ctrl)) {
        return ChamferAction::kNew;
    }
    if (command == kToolChamfer && keys.ctrl && !keys.shift) {
        return ChamferAction::kDelete;
    }
    return ChamferAction::kDrag;
}

// The first click picks the chamfer (a straight trace beside a corner for
// a new one) and finds its rails; a deletion is done at once, else the
// second click puts the chamfer where the rubber band shows it.
void ChamferClick(Job& job, VIEW_STATE& view, std::uint32_t command, const CLICK_KEYS& keys) {
    EDIT_OVERLAY& overlay = TheEditOverlay();
    if (overlay.Mode() == kEditDragChamfer) {
        const CurrentJobScope current(job);
        overlay.ChamferClick(GetOperationPoint(view));
        return;
    }
    const ChamferAction action = ChamferActionOf(command, keys);
    const bool straightOnly = action == ChamferAction::kNew;
    ELEMENT_REC picked;
    if (!PickTraceAtCrosshair(job, view, picked, straightOnly)) {
        ReportError(kErrCantPickTrace, straightOnly ? "linear " : "");
        return;
    }
    const CurrentJobScope current(job);
    const bool isArc = picked.kind == kArc;
    const END_PTS ends =
        isArc ? END_PTS{picked.arc.start + picked.arc.centre, picked.arc.end + picked.arc.centre}
              : picked.segment;
    std::vector<ELEMENT_REC> traces = LayerStraightTraces(picked.layer);
    CHAMFER_START start = CHAMFER_EDIT::Start(action, ends, isArc, TraceEnds(traces),
                                              view.crosshair, ChamferAsArcOption());
    if (start.edit == nullptr) {
        ErrorBoxText(start.refusal);
        return;
    }
    const auto rail = [&](std::int32_t index) { return &traces[static_cast<std::size_t>(index)]; };
    if (action == ChamferAction::kDelete) {
        CommitChamfer({rail(start.edit->RailA()), rail(start.edit->RailB()), &picked},
                      start.edit->Deleted());
        return;
    }
    overlay.StartChamfer(std::move(start.edit), std::move(picked), std::move(traces),
                         action == ChamferAction::kNew, GetOperationPoint(view));
}

// One click puts an arc of the settings' radius into the corner at the
// picked trace's end nearer the click.
void RadiusChamferClick(Job& job, const VIEW_STATE& view) {
    ELEMENT_REC picked;
    if (!PickTraceAtCrosshair(job, view, picked, true)) {
        ReportError(kErrCantPickTrace, "linear ");
        return;
    }
    const CurrentJobScope current(job);
    std::vector<ELEMENT_REC> traces = LayerStraightTraces(picked.layer);
    const CHAMFER_START start = CHAMFER_EDIT::Start(ChamferAction::kNew, picked.segment, false,
                                                    TraceEnds(traces), view.crosshair, true);
    const std::optional<CHAMFER_POINTS> arc =
        start.edit != nullptr
            ? start.edit->RadiusArc(CamSettings().Get(settings::kRoutingChamferRadius))
            : std::nullopt;
    const auto rail = [&](std::int32_t index) { return &traces[static_cast<std::size_t>(index)]; };
    if (!arc ||
        !CommitChamfer({rail(start.edit->RailA()), rail(start.edit->RailB()), nullptr}, *arc)) {
        BeepWarning();
        SetStatusText("Cannot insert arc here!");
        return;
    }
    SetStatusText("Arc inserted");
}

std::optional<GroupMove> GroupMoveOf(std::uint32_t command) {
    switch (command) {
    case kToolMoveParallel:
    case kToolMoveParallelFromEnd:
        return GroupMove::kParallel;
    case kToolMoveChamferGroup:
        return GroupMove::kChamferGroup;
    case kToolMoveTracePair:
        return GroupMove::kTracePair;
    case kToolStretchVertex:
        return GroupMove::kStretchVertex;
    case kToolMoveKeepJunctions:
        return GroupMove::kKeepJunctions;
    default:
        return std::nullopt;
    }
}

// The first click picks the straight trace and the traces joined to it; the
// second moves them by the crosshair's way from the pick, or, dragging by an
// end, from the picked trace's end nearer to the pick.
void GroupMoveClick(Job& job, VIEW_STATE& view, GroupMove move, bool byEnd) {
    EDIT_OVERLAY& overlay = TheEditOverlay();
    if (overlay.Mode() == static_cast<EditMode>(move)) {
        const CurrentJobScope current(job);
        overlay.GroupMoveClick(GetOperationPoint(view));
        return;
    }
    ELEMENT_REC picked;
    if (!PickTraceAtCrosshair(job, view, picked, true)) {
        ReportError(kErrCantPickTrace, "linear ");
        return;
    }
    const CurrentJobScope current(job);
    std::vector<ELEMENT_REC> traces = LayerStraightTraces(picked.layer);
    const MOVE_GROUP group = FindMoveGroup(move, picked.segment, view.crosshair, TraceEnds(traces));
    lPOINT from = GetOperationPoint(view);
    if (byEnd) {
        const END_PTS& ends = picked.segment;
        from = IsEndNearerToPoint(ends, view.crosshair.x, view.crosshair.y) != 0 ? ends.end
                                                                                 : ends.start;
    }
    overlay.StartGroupMove(move, std::move(picked), std::move(traces), group, from);
}

// The arc's end moved by the crosshair's way from the pick; an arc left as
// it was says so.
void MoveArcEndClick(Job& job, VIEW_STATE& view) {
    EDIT_OVERLAY& overlay = TheEditOverlay();
    const std::optional<lARC> moved = overlay.ArcEndClick(GetOperationPoint(view));
    const ELEMENT_REC& picked = overlay.PickedTrace();
    if (!moved || *moved == picked.arc) {
        BeepWarning();
        SetStatusText("Trace was not modified");
        return;
    }
    const CurrentJobScope current(job);
    ReplaceArc(picked, *moved);
}

// The first click picks the trace by its nearer end, the second puts that
// end at the crosshair (an arc's turning and scaling about its other end);
// a trace left as it was says so.
void StretchClick(Job& job, VIEW_STATE& view) {
    EDIT_OVERLAY& overlay = TheEditOverlay();
    if (!IsStretchMode(overlay.Mode()) && overlay.Mode() != kEditMoveArcEnd) {
        ELEMENT_REC picked;
        if (!PickTraceAtCrosshair(job, view, picked, false)) {
            ReportError(kErrCantPickTrace, "");
            return;
        }
        if (picked.kind == kArc) {
            overlay.StartArcEndMove(picked, view.crosshair);
        } else {
            overlay.StartStretch(picked, view.crosshair, OrthogonalStretchOption());
        }
        return;
    }
    if (overlay.Mode() == kEditMoveArcEnd) {
        MoveArcEndClick(job, view);
        return;
    }
    const END_PTS stretched = overlay.StretchClick(GetOperationPoint(view));
    const ELEMENT_REC& picked = overlay.PickedTrace();
    if (SameSegment(stretched, picked.segment)) {
        BeepWarning();
        SetStatusText("Trace was not modified");
        return;
    }
    const CurrentJobScope current(job);
    const ELEMENT_REC* old[] = {&picked};
    ReplaceTraces(old, std::span<const END_PTS>(&stretched, 1));
}

bool IsOverlayPending() {
    const EditMode mode = TheEditOverlay().Mode();
    return mode != kEditIdle && mode != kEditReady;
}

// The click of a stretch or parallel-move tool on the trace at the
// crosshair.
void EndpointDragPick(Job& job, VIEW_STATE& view, const TOOL_STATE& state) {
    if (state.command == kToolStretch || state.command == kToolStretchFromEnd) {
        StretchClick(job, view);
    } else {
        GroupMoveClick(job, view, GroupMove::kParallel, state.command == kToolMoveParallelFromEnd);
    }
}

// Clicks pick a trace and then move it (steps 0 and 1). A frame dragged at
// the first step selects instead; while the selection holds anything the
// frame stays, the next click puts the mark at the start of the move and the
// one after it moves the selection by the way from the mark (the parallel
// moves) or stretches the selected traces' ends that lie in the frame.
void EndpointDragToolClick(Job& job, VIEW_STATE& view, TOOL_STATE& state) {
    switch (state.step) {
    case 0: {
        const RUBBER_FRAME rubber = TheRubberFrame();
        if (rubber.shown && !IsSmallFrame(view, rubber)) {
            SelectByCriteria(job, 0, END_PTS{rubber.start, rubber.end},
                             state.command == kToolMoveParallel ? kAreaFrame : kAreaFrameCrossing,
                             true);
            const CurrentJobScope current(job);
            if (Board().banks[kSelectedBank].highestUsedLayer != 0) {
                state.step = 2;
            } else {
                EndRubberFrame(view);
            }
            return;
        }
        if (rubber.shown) {
            const lRECT box = EndRubberFrame(view);
            MoveCrosshair(view, box.minx, box.miny, CrosshairPoint::Database);
        }
        EndpointDragPick(job, view, state);
        state.step = IsOverlayPending() ? 1 : 0;
        return;
    }
    case 1:
        state.step = 0;
        EndpointDragPick(job, view, state);
        return;
    case 2:
        SetMark(view.crosshair.x, view.crosshair.y, false);
        state.step = 3;
        return;
    default: {
        state.step = 0;
        const lRECT box = EndRubberFrame(view);
        StoreMoveVector(view);
        ClearMark();
        if (state.command == kToolMoveParallel || state.command == kToolMoveParallelFromEnd) {
            TransferSelection(kTransferMove, 0);
        } else {
            const CurrentJobScope current(job);
            StretchSelection(&box);
        }
        return;
    }
    }
}

// The vertex between the picked straight trace and the one other trace of
// its D-code ending there goes: one trace runs from end to end.
void DeleteVertexClick(Job& job, const VIEW_STATE& view) {
    ELEMENT_REC picked;
    if (!PickTraceAtCrosshair(job, view, picked, true)) {
        return;
    }
    const CurrentJobScope current(job);
    std::vector<ELEMENT_REC> traces = LayerStraightTraces(picked.layer);
    std::erase_if(traces, [&](const ELEMENT_REC& t) { return t.dcode != picked.dcode; });
    const VERTEX_JOIN join = FindVertexJoin(picked.segment, view.crosshair, TraceEnds(traces));
    if (join.crowded) {
        ErrorBoxText("More than two traces meet at this point");
    } else if (join.partner >= 0) {
        JoinTracesAtVertex(picked, traces[static_cast<std::size_t>(join.partner)], join.vertex);
    }
}

// The clipping tool's click without a frame splits the straight trace at
// the crosshair where the pick meets it: the piece from its start ends
// selected, alone unless a modifier key adds it to the selection.
void SplitTraceClick(Job& job, VIEW_STATE& view, const CLICK_KEYS& keys) {
    ELEMENT_REC picked;
    if (!PickTraceAtCrosshair(job, view, picked, true)) {
        BeepWarning();
        SetStatusText("Could not pick a straight trace. Drag a frame for other kinds of elements");
        return;
    }
    const lPOINT at = PickedPoint(picked, false);
    const CurrentJobScope current(job);
    if (NoModifier(keys)) {
        SetAllSelected(false);
    }
    const lPOINT path[] = {picked.segment.start, at, picked.segment.end};
    if (ReplaceTraceWithPath(picked, path, true)) {
        MoveCrosshair(view, at.x, at.y, CrosshairPoint::Database);
    }
}

// Edges from click to click; a second click at the last vertex closes the
// polygon, which comes in as the regions of its well-formed outline.
void EdgePolygonClick(Job& job, VIEW_STATE& view) {
    const std::optional<std::vector<lPOINT>> vertices =
        TheEditOverlay().EdgePolygonClick(GetOperationPoint(view));
    if (!vertices) {
        return;
    }
    GroupListPtr groups(
        new lPOLYGROUP(lPOLY(vertices->data(), static_cast<std::int32_t>(vertices->size()))));
    groups->tag = kRegionGroupTag;
    {
        const CurrentJobScope current(job);
        RepairPolyGroup(groups, false, PolygonRepairTolerance());
    }
    InsertRegionList(job, ThePickState(), std::move(groups));
}

// Each click inserts a flash of the insertion D-code at the point.
void PadInsertClick(Job& job, VIEW_STATE& view) {
    ELEMENT_REC rec;
    rec.kind = kFlash;
    rec.point = GetOperationPoint(view);
    InsertElementRecord(job, ThePickState(), rec, true);
}

// The first pick replaces the selection, the second adds to it and trims
// the two draws to each other. After a refusal the selection is cleared and
// the tool waits for a first pick again.
void TrimPairClick(Job& job, const VIEW_STATE& view, TOOL_STATE& state) {
    std::uint8_t kind = kNoKind;
    const bool picked = SelectElementAtPoint(job, state.step == 0 ? 0 : 1, view.crosshair,
                                             AlignAtEndpoints(CamSettings()), &kind);
    if (!picked || (kind != kStraight && kind != kArc)) {
        ErrorBoxText("You need to pick a trace");
    } else if (state.step == 0) {
        state.step = 1;
        return;
    } else {
        const CurrentJobScope current(job);
        if (TrimPickedPair()) {
            state.step = 0;
            return;
        }
        ErrorBoxText("You need to pick two traces");
    }
    SetAllSelected(false);
    ViewService().RedrawViewIfChanged();
    state.step = 0;
}

bool IsTraceInsertTool(std::uint32_t command) {
    return command == kToolInsertTrace || command == kToolInsertOrthoTrace ||
           command == kToolInsertTracePair;
}

// Each click after the first inserts the legs from the previous point; a
// click at the same place ends the chain.
void TraceInsertClick(Job& job, VIEW_STATE& view, std::uint32_t command) {
    const EditMode mode = command == kToolInsertTrace        ? kEditInsertTrace
                          : command == kToolInsertOrthoTrace ? kEditInsertOrthoTrace
                                                             : kEditInsertTracePair;
    const std::vector<lPOINT> path = TheEditOverlay().TraceClick(mode, GetOperationPoint(view));
    if (path.size() >= 2) {
        InsertTracePath(job, ThePickState(), path);
    }
}

// The first click puts the mark on the start point; every later one moves
// or copies the selection by the mark's vector to the crosshair, and the
// tool stays for the next one from the same mark.
void MoveOrCopyClick(VIEW_STATE& view, TOOL_STATE& state) {
    if (state.step == 0) {
        SetMark(view.crosshair.x, view.crosshair.y, false);
        state.step = 1;
        return;
    }
    StoreMoveVector(view);
    TransferSelection(state.command == kToolMoveSelection ? kTransferMove : kTransferCopy, 1);
}

// Step 0 puts the mark on the crosshair; step 1 moves the active layers by
// the vector from the mark to the crosshair and goes back to step 0. A move
// that would take the data or the view past the coordinate range is refused.
void MoveActiveLayersClick(VIEW_STATE& view, TOOL_STATE& state) {
    if (state.step == 0) {
        SetMark(view.crosshair.x, view.crosshair.y, false);
        state.step = 1;
        return;
    }
    state.step = 0;
    StoreMoveVector(view);
    const lPOINT vector = Board().moveOffset;
    if (vector.x == 0 && vector.y == 0) {
        ReportError(kErrMoveByZero);
        return;
    }
    if (!MoveStaysInViewRange(view, vector)) {
        BeepWarning();
        return;
    }
    FileService().RecordMacroStatementCode(kMacroMoveActiveLayers, {});
    ComputeActiveLayerRange();
    const ACTION_CONTEXT& action = Board().action;
    MoveLayersInRange(action.firstActiveLayer, action.lastActiveLayer);
}

// Each click keeps the crosshair as the next point (source, destination,
// source, destination); the fourth applies the transform and ends the tool.
void TwoPointTransformClick(Job& job, const VIEW_STATE& view, TOOL_STATE& state) {
    PointPairs& points = ThePointPairs();
    if (state.step < 0 || state.step >= static_cast<std::int32_t>(points.size())) {
        state.step = 0;
    }
    points[static_cast<std::size_t>(state.step)] = view.crosshair;
    if (++state.step < static_cast<std::int32_t>(points.size())) {
        return;
    }
    TransformByTwoPointPairs(points);
    StartTool(job, kNoTool, 0);
}

} // namespace

bool IsOverlayInsertionTool(std::uint32_t command) {
    return IsTraceInsertTool(command) || ShapeModeOf(command).has_value() ||
           ArcModeOf(command).has_value() || IsElbowTool(command) ||
           command == kToolInsertEdgePolygon || IsChamferTool(command) ||
           GroupMoveOf(command).has_value() || command == kToolStretch ||
           command == kToolStretchFromEnd;
}

void SayToolNotAvailable(std::uint32_t command) {
    BeepWarning();
    SetStatusText("Tool " + std::to_string(command) + " is not available yet");
}

void StoreMoveVector(VIEW_STATE& view) {
    const lPOINT at = GetOperationPoint(view);
    const lPOINT mark = TheMark().position;
    Board().moveOffset = {ClampToViewRange(static_cast<std::int64_t>(at.x) - mark.x),
                          ClampToViewRange(static_cast<std::int64_t>(at.y) - mark.y)};
}

int ModifierSelectMode(const CLICK_KEYS& keys) {
    return keys.ctrl ? -1 : keys.shift ? 1 : 0;
}

void RunToolClick(Job& job, VIEW_STATE& view, TOOL_STATE& state, const CLICK_KEYS& keys) {
    if (view.drawSuspend > 0) {
        return;
    }
    if (IsFrameActionTool(state.command)) {
        FrameToolAction(job, view, state, keys);
    } else if (state.command == kToolMoveSelection || state.command == kToolCopySelection) {
        MoveOrCopyClick(view, state);
    } else if (state.command == kToolMoveActiveLayers) {
        MoveActiveLayersClick(view, state);
    } else if (state.command == kToolMoveLayerSet) {
        LayerSetMoveClick(job, view, state);
    } else if (state.command == kToolCalibrate) {
        CalibrateScreen(CalibrationStep::kFinish);
        EndFrameCornerDrag(view, TheCrosshairCursor(), TheFrame());
        StartTool(job, kNoTool, 0);
    } else if (state.command == kToolTwoPointTransform) {
        TwoPointTransformClick(job, view, state);
    } else if (state.command == kToolAbsoluteOrigin) {
        SetAbsoluteOrigin(view, view.crosshair, OriginMode::Tool);
        StartTool(job, kNoTool, 0);
    } else if (state.command == kToolMeasure) {
        MeasuringToolClick(job, view);
    } else if (state.command == kToolDimension) {
        DimensioningToolClick(job, view, state, keys);
    } else if (state.command == kToolEdgeDistance || state.command == kToolBetweenElements) {
        EdgeToEdgeClick(job, view, state, state.command == kToolBetweenElements);
    } else if (state.command == kToolAddText) {
        AddTextToolClick(job, view);
    } else if (state.command == kToolLocation) {
        LocationToolClick(job, GetOperationPoint(view));
    } else if (state.command == kToolRelativeOrigin) {
        TheEditOverlay().SetRelativeOrigin(view.crosshair);
    } else if (state.command == kToolMidpoint) {
        MidpointToolClick(view, state);
    } else if (state.command == kToolMoveLayerByPick) {
        MoveLayerByPickClick(job, view, state);
    } else if (state.command == kToolDeleteBlankout) {
        DeleteNearestBlankout();
    } else if (state.command == kToolNetsAtCrosshair) {
        NetsToolClick(job, view);
    } else if (state.command == kToolShavePad) {
        ShavePadToolClick(job, view, state);
    } else if (state.command == kToolChain || state.command == kToolChainBranching ||
               state.command == kToolContiguous) {
        ConnectedSelectionClick(job, view, state.command, keys);
    } else if (IsTraceInsertTool(state.command)) {
        TraceInsertClick(job, view, state.command);
    } else if (const std::optional<EditMode> shape = ShapeModeOf(state.command)) {
        ShapeInsertClick(job, view, *shape, keys);
    } else if (const std::optional<EditMode> arc = ArcModeOf(state.command)) {
        ArcInsertClick(job, view, *arc);
    } else if (IsElbowTool(state.command)) {
        ElbowClick(job, view, state.command);
    } else if (state.command == kToolInsertEdgePolygon) {
        EdgePolygonClick(job, view);
    } else if (IsChamferTool(state.command)) {
        ChamferClick(job, view, state.command, keys);
    } else if (state.command == kToolRadiusChamfer) {
        RadiusChamferClick(job, view);
    } else if (state.command == kToolDeleteVertex) {
        DeleteVertexClick(job, view);
    } else if (IsEndpointDragTool(state.command)) {
        EndpointDragToolClick(job, view, state);
    } else if (const std::optional<GroupMove> move = GroupMoveOf(state.command)) {
        GroupMoveClick(job, view, *move, state.command == kToolMoveParallelFromEnd);
    } else if (state.command == kToolInsertPad) {
        PadInsertClick(job, view);
    } else if (state.command == kToolTrimPair) {
        TrimPairClick(job, view, state);
    } else if (state.command == kToolSelectByPickedDCode) {
        SelectByPickedDCode(job, view, ModifierSelectMode(keys));
    } else if (IsRotateOrMirrorTool(state.command)) {
        RotateOrMirrorToolClick(job, state, ToolControlHooks().askRotationAngle);
    } else if (state.command == kToolDraggedOutline) {
        // The outline only shows the brush at the crosshair.
    } else if (state.command == kToolWaitForPoint) {
        EndPointWait(job, view.crosshair);
    } else if (state.command == kToolAlignSelection) {
        if (AlignToolClick(job, view)) {
            StartTool(job, kNoTool, 0);
        }
    } else if (const INSTALLED_TOOL* installed = FindInstalledTool(state.command);
               installed != nullptr && installed->click) {
        installed->click(job, view, state, keys);
    } else if (state.command != kNoTool) {
        SayToolNotAvailable(state.command);
    }
}

} // namespace kv::view
