#pragma once

#include "geometry/primitives/point.hpp"
#include "view/input/tool_state.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// What the view's lookup refreshes.
enum ToolLookFlags : int {
    kLookPrompt = 1,
    kLookCursor = 2,
    kLookBoth = 3,
};

// What starting and ending tools asks of the view and of the tools' owners;
// empty ones do nothing.
struct ToolControlSeams {
    // False while there is no view window: nothing ends.
    std::function<bool()> viewExists;
    // The tool's set-up (dialogs, step count, edit-engine mode); may throw.
    std::function<void(std::uint32_t command, std::int32_t argument)> setUp;
    // One click of the current tool at the crosshair; fromMouse is false when
    // a set-up or a key applies the tool at once.
    std::function<void(const TOOL_STATE& state, bool fromMouse)> toolClick;
    // The rotate tool's angle asked on its click; false when cancelled.
    std::function<bool(double& angle)> askRotationAngle;
    // The text of a check-point box; false when cancelled.
    std::function<bool(std::string& text)> askBoxText;
    // The view's cursor and prompt looked up again (ToolLookFlags).
    std::function<void(int flags)> refreshLook;
    // An Esc's clean-up of the tool's work in progress: the edit engine's
    // element, the measuring or shaving mode, the trim's selection.
    std::function<void(const TOOL_STATE& state)> cancelToolWork;
    // A framing tool's rubber frame erased.
    std::function<void()> eraseRubberFrame;
    // The edit engine keeps the measuring tool armed after the tool ends.
    std::function<bool()> measuringStaysArmed;
    // With no tool: a frame-corner drag, the paste preview or the precedence
    // labels ended, the first that applies; true when one was.
    std::function<bool()> endLeftovers;
};
ToolControlSeams& ToolControlHooks();

// Makes the command the current tool and runs its set-up; one that throws is
// reported and the tool left. 0 leaves the current tool.
void StartTool(Job& job, std::uint32_t command, std::int32_t argument);
// The current tool's click (a click, or the release of a rubber frame).
void ToolClick(bool fromMouse);
// Ends the command when it is current, else starts it.
void ToggleTool(Job& job, std::uint32_t command, std::int32_t argument);
// Esc, the tool's own command, and the commands that change what a tool works
// on. An editing tool past its first step only goes back to it and stays.
// False when nothing was ended or reset; with a next command of draw-to-flash
// a viewing tool is kept.
bool EndCurrentTool(Job& job, bool keepStatusText, std::uint32_t nextCommand);
// Ends the command when it is current; forgets it when it is suspended.
void EndToolIfActive(Job& job, std::uint32_t command);
// At idle: a move, copy, rotate or mirror tool ends once nothing is
// selected; true when one ended.
bool EndToolWithoutSelection(Job& job);

// A script's wait for a click in the view: the wait-for-point tool is on
// while one waits; the tool's click answers the crosshair, Esc answers none.
using PointWaitAnswer = std::function<void(std::optional<lPOINT> point)>;
// False, and nothing started, while one waits already.
bool StartPointWait(Job& job, std::string prompt, PointWaitAnswer answer);
// The waiting script's prompt; empty when none waits.
const std::string& PointWaitPrompt();
bool IsWaitingForPoint();
// Switches the tool off, then answers the wait; nothing when none waits.
void EndPointWait(Job& job, std::optional<lPOINT> point);

} // namespace kv::view
