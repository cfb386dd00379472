#pragma once

#include "geometry/primitives/point.hpp"

#include <functional>
#include <span>
#include <string>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// The stencil check plot behind the check-point tool (34109), which its owner
// installs; while none is, the tool is not available. The tool itself picks
// the boxes (two corners, or three clicks for a turned one) and asks each
// one's text.
struct CHECK_POINT_TOOL {
    // As the tool starts; false, or a throw, ends it again.
    std::function<bool(Job& job)> start;
    // A box and its text: true when it became a check point; false when the
    // check plot refused it (having said why).
    std::function<bool(Job& job, const std::string& text, std::span<const lPOINT> corners)>
        addCheckPoint;
    // As the tool ends, a declined start's too: the check points taken are
    // written out.
    std::function<void()> finish;
};
CHECK_POINT_TOOL& CheckPointTool();

// The tool's set-up: the check plot starts, or the tool ends again.
void StartCheckPoints(Job& job);
// A box picked with the tool: its text is asked (none, or a cancel, ends the
// tool); a box the check plot takes is drawn as four traces of the insertion
// D-code on the insertion layers, in one undo step.
void CheckPointBoxPicked(Job& job, std::span<const lPOINT> corners,
                         const std::function<bool(std::string& text)>& askText);
// As the tool ends.
void FinishCheckPoints();

} // namespace kv::view
