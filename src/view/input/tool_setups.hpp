#pragma once

#include "board/layers/layer_sets.hpp"
#include "view/input/rotate_mirror_tools.hpp"
#include "view/input/tool_state.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// What the set-ups ask the user; the shell answers with its dialogs.
struct TOOL_SETUP_DIALOGS {
    // The layers to move, from those offered; none when cancelled.
    std::function<std::optional<SET_OF_SMALL_INTS>(const SET_OF_SMALL_INTS& offered)> chooseLayers;
    // The rotate and mirror tools' pivot and report.
    AroundSelectionDialog aroundSelection;
    // The "Add Text" dialog over the text settings; false when cancelled.
    std::function<bool()> addText;
    // The radius of the arc chamfers, in database units; false when
    // cancelled.
    std::function<bool(std::int32_t& radius)> askChamferRadius;
};

// A tool's set-up once it became the current tool; a set-up the user
// declines ends the tool again. Tools without one wait for their clicks.
void RunToolSetUp(Job& job, std::uint32_t command, std::int32_t argument,
                  const TOOL_SETUP_DIALOGS& dialogs);
// The tool's own clean-up as it stops; false: the picked element is still
// the caller's to clear.
bool LeaveToolWork(std::uint32_t command);
// An Esc's clean-up of the work in progress of a tool that then stays: a
// trace picked for a stretch or move goes, a frame kept for a move of the
// selection and its mark go.
void CancelToolWork(const TOOL_STATE& state);

// The dragged outline becomes the current tool: a round or square brush
// outline of the width (database units) follows the crosshair.
void StartDraggedOutline(Job& job, bool round, std::int32_t width);
// Ends the dragged outline when it is the current tool.
void EndDraggedOutline(Job& job);

} // namespace kv::view
