/*
 * Keeps the current tool and at most one suspended tool, and sorts tool commands into classes by
 * number ranges. SetCurrentTool is where the two slots change: it leaves the old tool or suspends
 * it, and going to no tool brings the suspended one back. Clean-up that belongs to other parts
 * runs through ToolHooks, whose empty functions are skipped. The state and the hooks are single
 * shared objects, created on first use.
 */
#include "view/input/tool_state.hpp"

#include "foundation/reporting/messages.hpp"
#include "view/selection/selection_job_state.hpp"

#include <algorithm>
#include <initializer_list>

namespace kv::view {

namespace {

// Both ends belong to the range, so a single command is written with first equal to last.
struct TOOL_RANGE {
    std::uint32_t first;
    std::uint32_t last;
};

using ToolClass = std::initializer_list<TOOL_RANGE>;

constexpr ToolClass kViewingTools = {
    {1336, 1336}, {32814, 32815}, {33030, 33030}, {34000, 34000}, {34120, 34120}};
constexpr ToolClass kFramingTools = {{1336, 1336},   {32814, 32815}, {32837, 32837}, {33155, 33155},
                                     {33191, 33191}, {34000, 34000}, {34073, 34073}};
constexpr ToolClass kEndpointDragTools = {{33031, 33031}, {33450, 33451}, {33455, 33455}};
constexpr ToolClass kTraceEditTools = {{33450, 33459}, {34066, 34066}};
// The lists are independent of each other: the trace edit and endpoint drag commands are repeated
// here, and a new one must be added to each list it belongs to.
constexpr ToolClass kEditEngineTools = {
    {32818, 32821}, {32823, 32827}, {32845, 32846}, {32877, 32877}, {33031, 33031}, {33385, 33385},
    {33450, 33459}, {33537, 33537}, {33735, 33735}, {33738, 33738}, {33755, 33755}, {33937, 33937},
    {33996, 33996}, {34066, 34066}, {34094, 34094}, {34109, 34109}};
constexpr ToolClass kInsertionRecordTools = {
    {32818, 32821}, {32823, 32827}, {32836, 32836}, {32845, 32846}, {32876, 32877},
    {32935, 32936}, {33241, 33241}, {33291, 33291}, {33537, 33537}, {33738, 33738},
    {33755, 33755}, {33937, 33937}, {33996, 33996}, {34109, 34109}, {34118, 34118}};

// Command 33453 matches {33450, 33459} because it lies between the two ends; no exact entry is
// needed.
bool InClass(ToolClass tools, std::uint32_t command) {
    return std::any_of(tools.begin(), tools.end(), [command](const TOOL_RANGE& range) {
        return command >= range.first && command <= range.last;
    });
}

bool HelpersEndPendingTools() {
    const std::function<bool()>& option = ToolHooks().helpersEndPendingTools;
    return option && option();
}

// A viewing tool interrupts an editing tool; a draw-to-flash interrupts a
// viewing tool. The measuring tools between elements never suspend.
bool SuspendsCurrent(std::uint32_t old, std::uint32_t next) {
    if (next == kNoTool || next == kToolEdgeDistance || next == kToolBetweenElements ||
        HelpersEndPendingTools()) {
        return false;
    }
    return (IsViewingTool(next) && !IsViewingTool(old)) ||
           (next == kToolDrawToFlash && IsViewingTool(old));
}

void RunToolSeam(const std::function<void()>& seam) {
    if (seam) {
        seam();
    }
}

} // namespace

TOOL_STATES& Tools() {
    static TOOL_STATES tools;
    return tools;
}

ToolSeams& ToolHooks() {
    static ToolSeams seams;
    return seams;
}

bool IsViewingTool(std::uint32_t command) {
    return InClass(kViewingTools, command);
}

bool IsFramingTool(std::uint32_t command) {
    return InClass(kFramingTools, command);
}

bool IsEndpointDragTool(std::uint32_t command) {
    return InClass(kEndpointDragTools, command);
}

// An endpoint drag tool counts only at step 0; once something is picked, its later steps are no
// frame drag.
bool IsFrameDragActive() {
    const TOOL_STATE& current = Tools().current;
    return IsFramingTool(current.command) ||
           (IsEndpointDragTool(current.command) && current.step == 0);
}

bool IsTraceEditTool(std::uint32_t command) {
    return InClass(kTraceEditTools, command);
}

bool IsEditEngineTool(std::uint32_t command) {
    return InClass(kEditEngineTools, command);
}

bool UsesInsertionRecord(std::uint32_t command) {
    return InClass(kInsertionRecordTools, command);
}

bool IsToolAtFirstStep(const TOOL_STATE& state) {
    return state.step == 0;
}

void SetToolStepCount(TOOL_STATE& state, std::int32_t count) {
    state.stepCount = std::max(count, 1);
}

// The picked element is cleared unless the hook returns true, so it is also cleared when no hook
// is set.
void LeaveTool(Job& job, std::uint32_t command) {
    if (command == kNoTool) {
        return;
    }
    const std::function<bool(std::uint32_t)>& leave = ToolHooks().leaveTool;
    if (!(leave && leave(command))) {
        ClearPickedElement(job);
    }
}

bool SetCurrentTool(Job& job, std::uint32_t command) {
    ClearStatusText();
    TOOL_STATES& tools = Tools();
    const std::uint32_t old = tools.current.command;
    // A waiting script blocks any other command, including kNoTool. Only the wait command itself
    // gets through, and it is turned into kNoTool so that the wait ends and a suspended tool
    // returns.
    if (old == kToolWaitForPoint) {
        if (command != kToolWaitForPoint) {
            return false;
        }
        command = kNoTool;
    }
    if (old == kToolSetPrecedence) {
        RunToolSeam(ToolHooks().hidePrecedenceLabels);
    }
    // Runs before the suspend decision, so a tool that is merely suspended loses its insertion
    // record as well.
    if (UsesInsertionRecord(old)) {
        RunToolSeam(ToolHooks().dropInsertionRecord);
    }
    bool suspend = SuspendsCurrent(old, command);
    if (!suspend) {
        LeaveTool(job, old);
    }
    if (command == kNoTool) {
        // The suspended tool comes back with the step it had reached; its slot is emptied so that
        // it cannot return twice.
        tools.current = tools.suspended;
        tools.suspended = {};
        return true;
    }
    if (suspend) {
        // There is only one slot, so a tool already in it is left for good before the current one
        // takes its place.
        LeaveTool(job, tools.suspended.command);
        // The suspended tool itself was asked for. Keeping it would put it in both slots, so the
        // old tool is left too and the slot is emptied below.
        if (tools.suspended.command == command) {
            LeaveTool(job, old);
            suspend = false;
        } else {
            tools.suspended = tools.current;
        }
    } else {
        LeaveTool(job, tools.suspended.command);
    }
    if (!suspend) {
        tools.suspended = {};
    }
    tools.current = {command, 0, 1};
    return true;
}

} // namespace kv::view
