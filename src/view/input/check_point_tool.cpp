/*
 * Connects the check-point tool to callbacks kept in one shared object: the start callback opens
 * the work, each picked box is given a text and offered to the owner, and an accepted box is drawn
 * as traces.
 */
#include "view/input/check_point_tool.hpp"

#include "view/input/tool_clicks.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_state.hpp"
#include "view/selection/element_insert.hpp"
#include "view/selection/pick_state.hpp"

#include <array>

namespace kv::view {

CHECK_POINT_TOOL& CheckPointTool() {
    static CHECK_POINT_TOOL tool;
    return tool;
}

void StartCheckPoints(Job& job) {
    const CHECK_POINT_TOOL& tool = CheckPointTool();
    // The finish callback may be left empty, but without both of these the tool is ended at once.
    if (!tool.start || !tool.addCheckPoint) {
        StartTool(job, kNoTool, 0);
        SayToolNotAvailable(kToolCheckPointLayer);
        return;
    }
    if (!tool.start(job)) {
        StartTool(job, kNoTool, 0);
    }
}

void CheckPointBoxPicked(Job& job, std::span<const lPOINT> corners,
                         const std::function<bool(std::string& text)>& askText) {
    std::string text;
    if (!askText || !askText(text) || text.empty()) {
        EndCurrentTool(job, false, kNoTool);
        return;
    }
    // A refused box returns without ending the tool, so another can be picked.
    if (corners.size() != 4 || !CheckPointTool().addCheckPoint(job, text, corners)) {
        return;
    }
    // The first corner is repeated at the end: five points make four joined sides, the last one
    // closing the box.
    const std::array<lPOINT, 5> sides = {corners[0], corners[1], corners[2], corners[3],
                                         corners[0]};
    InsertTracePath(job, ThePickState(), sides);
}

void FinishCheckPoints() {
    if (const std::function<void()>& finish = CheckPointTool().finish) {
        finish();
    }
}

} // namespace kv::view
