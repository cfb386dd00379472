#pragma once

#include <cstdint>
#include <functional>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// Tool commands the tool state itself decides on; they keep their numbers
// (menus, macros and scripts name tools by them).
enum ToolId : std::uint32_t {
    kNoTool = 0,
    // A script's brush outline following the crosshair; no command starts it.
    kToolDraggedOutline = 38,
    kToolZoom = 1336,
    kToolSelect = 32814,
    kToolNewFrame = 32815,
    kToolMoveSelection = 32831,
    kToolCopySelection = 32862,
    kToolRotate = 32863,
    kToolAddText = 32836,
    kToolMirrorX = 32892,
    kToolMirrorY = 32893,
    kToolRelativeOrigin = 1740,
    kToolInsertPad = 32818,
    kToolInsertTrace = 32819,
    kToolInsertOrthoTrace = 32820,
    kToolInsertTracePair = 32821,
    kToolInsertCircle = 32823,
    kToolInsertArc3Point = 32824,
    kToolInsertArcChordTangent = 32825,
    kToolInsertArcChordPoint = 32826,
    kToolInsertArcCenter = 32827,
    kToolInsertElbow = 32845,
    kToolInsertElbow90 = 32846,
    kToolInsertOutlineRect = 32877,
    kToolChain = 33025,
    kToolChainBranching = 33026,
    kToolMeasure = 33030,
    kToolDrawToFlash = 33065,
    kToolMoveLayerSet = 33182,
    kToolCalibrate = 33189,
    kToolWaitForPoint = 33243,
    kToolLocation = 33241,
    kToolEdgeDistance = 33257,
    kToolDimension = 33291,
    kToolAlignSelection = 33305,
    kToolTwoPointTransform = 33308,
    kToolMoveOneLayer = 33331,
    kToolSetPrecedence = 33485,
    kToolInsertArrow = 33537,
    kToolMoveLayerByPick = 33636,
    kToolTrimPair = 33655,
    kToolMidpoint = 33732,
    kToolInsertRectPolygon = 33738,
    kToolContiguous = 33744,
    kToolInsertRoundPolygon = 33755,
    kToolInsertEdgePolygon = 33996,
    kToolDragChamfer = 33457,
    kToolNewChamfer = 33458,
    kToolChamfer = 33459,
    kToolRadiusChamfer = 33735,
    kToolDeleteVertex = 34066,
    kToolMoveParallel = 33450,
    kToolMoveParallelFromEnd = 33451,
    kToolMoveTracePair = 33452,
    kToolMoveChamferGroup = 33453,
    kToolMoveKeepJunctions = 33454,
    kToolStretchVertex = 33456,
    kToolStretch = 33031,
    kToolStretchFromEnd = 33455,
    kToolBreakByLine = 34094,
    kToolCheckPointLayer = 34109,
    kToolBetweenElements = 34118,
};

// The tool the view's clicks drive, and the clicks it has taken so far.
// Insertion and trace-edit tools advance their step modulo the step count.
struct TOOL_STATE {
    std::uint32_t command = kNoTool;
    std::int32_t step = 0;
    std::int32_t stepCount = 1;

    friend bool operator==(const TOOL_STATE&, const TOOL_STATE&) = default;
};

// The current tool and the editing tool a viewing tool interrupted (one
// level deep). UI thread only.
struct TOOL_STATES {
    TOOL_STATE current;
    TOOL_STATE suspended;
};
TOOL_STATES& Tools();

// What switching tools asks of the parts that own the tools' work.
struct ToolSeams {
    // The tool's own clean-up as it stops (the edit engine's element in
    // progress, the move preview, the measuring mode, ...); true when it has
    // dealt with the picked element itself.
    std::function<bool(std::uint32_t command)> leaveTool;
    // "Helper tools (Zoom etc.) do not preserve any pending tools".
    std::function<bool()> helpersEndPendingTools;
    // The precedence labels of the routing paths switched off.
    std::function<void()> hidePrecedenceLabels;
    // The insertion record of the tool freed and the Layers bar refreshed.
    std::function<void()> dropInsertionRecord;
};
ToolSeams& ToolHooks();

bool IsViewingTool(std::uint32_t command);
bool IsFramingTool(std::uint32_t command);
bool IsEndpointDragTool(std::uint32_t command);
bool IsTraceEditTool(std::uint32_t command);
bool IsEditEngineTool(std::uint32_t command);
bool UsesInsertionRecord(std::uint32_t command);

// A framing tool, or an endpoint-drag tool at its first step, is current:
// the left button drags a rubber frame.
bool IsFrameDragActive();

bool IsToolAtFirstStep(const TOOL_STATE& state);
// At least 1.
void SetToolStepCount(TOOL_STATE& state, std::int32_t count);

// The tool's clean-up; the picked element is let go, except by the tools
// that keep or clear it themselves.
void LeaveTool(Job& job, std::uint32_t command);

// Makes the command the current tool (0: back to the suspended one, if any).
// A viewing tool suspends an editing tool unless helper tools end pending
// ones. While a script waits for a point only the wait's own command is
// taken, and ends the wait; anything else is refused with false.
bool SetCurrentTool(Job& job, std::uint32_t command);

} // namespace kv::view
