#include "view/input/tool_clicks.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/walks/action_context.hpp"
#include "edit/edit_overlay.hpp"
#include "edit/layer_moves.hpp"
#include "edit/text/dimension_texts.hpp"
#include "edit/traces/trace_repair.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "view/input/absolute_origin.hpp"
#include "view/input/align_tool.hpp"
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
constexpr int kErrMoveByZero = 86;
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
        ClipActiveByBox(job, {view.crosshair, view.crosshair}, NoModifier(keys), false);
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
    default:
        return std::nullopt;
    }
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

// The rectangle from its two corners as a closed chain of traces or as a
// polygon, the circle about its centre as a full-circle draw or a round
// polygon. A rectangle without area beeps; a circle of radius 0 gives nothing.
void InsertShape(Job& job, EditMode mode, const END_PTS& points) {
    if (mode == kEditInsertArrow) {
        InsertArrow(job, points);
        return;
    }
    const lRECT box = lRECT::FromCorners(points);
    const bool round = mode == kEditInsertRoundPolygon || mode == kEditInsertCircle;
    const auto radius = static_cast<std::int32_t>(
        std::lround(points.start.DistanceToD(points.end.x, points.end.y)));
    if (!round && (box.minx == box.maxx || box.miny == box.maxy)) {
        BeepWarning();
        return;
    }
    ELEMENT_REC rec;
    switch (mode) {
    case kEditInsertOutlineRect: {
        const lPOINT corners[] = {{box.minx, box.miny},
                                  {box.maxx, box.miny},
                                  {box.maxx, box.maxy},
                                  {box.minx, box.maxy},
                                  {box.minx, box.miny}};
        InsertTracePath(job, ThePickState(), corners);
        return;
    }
    case kEditInsertRectPolygon:
        rec.kind = kRegionKind;
        rec.group = std::make_unique<lPOLYGROUP>(lPOLY(box));
        break;
    case kEditInsertRoundPolygon:
        rec.kind = kRegionKind;
        rec.group = std::make_unique<lPOLYGROUP>(lPOLY(points.start.x, points.start.y, 2 * radius));
        break;
    default:
        rec.kind = kArc;
        rec.arc = lARC::SetCircle(points.start, radius);
        break;
    }
    if (radius > 0) {
        InsertElementRecord(job, ThePickState(), rec, true);
    }
}

void ShapeInsertClick(Job& job, VIEW_STATE& view, EditMode mode) {
    if (const std::optional<END_PTS> shape =
            TheEditOverlay().ShapeClick(mode, GetOperationPoint(view))) {
        InsertShape(job, mode, *shape);
    }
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
    return IsTraceInsertTool(command) || ShapeModeOf(command).has_value();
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
        ShapeInsertClick(job, view, *shape);
    } else if (state.command == kToolInsertPad) {
        PadInsertClick(job, view);
    } else if (state.command == kToolTrimPair) {
        TrimPairClick(job, view, state);
    } else if (state.command == kToolSelectByPickedDCode) {
        SelectByPickedDCode(job, view, ModifierSelectMode(keys));
    } else if (IsRotateOrMirrorTool(state.command)) {
        RotateOrMirrorToolClick(job, state, ToolControlHooks().askRotationAngle);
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
