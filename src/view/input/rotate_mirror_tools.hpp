#pragma once

#include "view/input/tool_state.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// What the rotate and mirror tools keep between uses.
struct ROTATE_MIRROR_OPTIONS {
    // The pivot: the crosshair clicked, or the centre of the selection.
    bool pivotAtCursor = false;
    bool transcodeReport = false;
    double angle = 90;
};
ROTATE_MIRROR_OPTIONS& RotateMirrorOptions();

// Asks the pivot and the report choice, with the caption word "Rotate" or
// "Mirror"; false when cancelled.
using AroundSelectionDialog = std::function<bool(const std::string& word, ROTATE_MIRROR_OPTIONS&)>;
// Asks the angle; false when cancelled.
using RotationAngleDialog = std::function<bool(double& angle)>;

bool IsRotateOrMirrorTool(std::uint32_t command);

// The report file beside the job when the report is on, else empty.
std::string TranscodeReportPath();

// A lone selected component turns at once about its reference point;
// otherwise the pivot is asked: the centre applies the tool at once, the
// cursor waits for the click. Cancel ends the tool.
void StartRotateOrMirrorTool(Job& job, std::uint32_t command, const AroundSelectionDialog& ask);

// Rotates (after asking the angle) or mirrors the selection about the pivot
// and ends the tool, also when the angle is cancelled.
void RotateOrMirrorToolClick(Job& job, const TOOL_STATE& state,
                             const RotationAngleDialog& askAngle);

} // namespace kv::view
