/*
 * Runs the rotate and mirror tools in two stages around one static options object, which keeps the
 * pivot, report and angle choices between uses. The start stage asks for the pivot and either
 * triggers the tool click itself or leaves the tool waiting for one. The click stage transforms
 * the selection and stops the tool.
 */
#include "view/input/rotate_mirror_tools.hpp"

#include "board/dcodes/transcoding.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/services.hpp"
#include "view/input/pivot_point.hpp"
#include "view/input/tool_control.hpp"
#include "view/selection/selection_automation.hpp"

namespace kv::view {

ROTATE_MIRROR_OPTIONS& RotateMirrorOptions() {
    static ROTATE_MIRROR_OPTIONS options;
    return options;
}

bool IsRotateOrMirrorTool(std::uint32_t command) {
    return command == kToolRotate || command == kToolMirrorX || command == kToolMirrorY;
}

std::string TranscodeReportPath() {
    if (!RotateMirrorOptions().transcodeReport) {
        return {};
    }
    return JoinPath({GetFolderPart(ShellService().JobPathName()), kTranscodeReportName});
}

void StartRotateOrMirrorTool(Job& job, std::uint32_t command, const AroundSelectionDialog& ask) {
    // The pivot is the component's reference point whatever the options say, so the dialog is
    // skipped and the last report choice stays in force.
    if (IsSingleSelectedComponent()) {
        ToolClick(false);
        return;
    }
    ROTATE_MIRROR_OPTIONS& options = RotateMirrorOptions();
    // A missing dialog counts as a cancel.
    if (!ask || !ask(command == kToolRotate ? "Rotate" : "Mirror", options)) {
        StartTool(job, kNoTool, 0);
        return;
    }
    if (!options.pivotAtCursor) {
        ToolClick(false);
    }
}

void RotateOrMirrorToolClick(Job& job, const TOOL_STATE& state,
                             const RotationAngleDialog& askAngle) {
    ROTATE_MIRROR_OPTIONS& options = RotateMirrorOptions();
    // Every command but rotate is taken as a mirror, so the caller must have checked the command.
    if (state.command != kToolRotate) {
        MirrorSelected(job, state.command == kToolMirrorX, options.pivotAtCursor,
                       TranscodeReportPath());
    } else if (askAngle && askAngle(options.angle)) {
        RotateSelected(job, options.angle, options.pivotAtCursor, TranscodeReportPath());
    }
    StartTool(job, kNoTool, 0);
}

} // namespace kv::view
