/*
 * Starts, toggles and ends the current tool, and runs the wait in which other code asks for one
 * point. Tool state lives in Tools(), and the view's side is reached through the callbacks in
 * ToolControlHooks(), which may be left unset. Toggling and both conditional endings go through
 * EndCurrentTool, which may only take a tool back to its first step. A point wait occupies the
 * current tool too, so ending that tool also answers the wait, with no point.
 */
#include "view/input/tool_control.hpp"

#include "board/store/board_database.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/messages.hpp"

#include <exception>
#include <utility>

namespace kv::view {

namespace {

constexpr std::uint32_t kToolShavePads = 33765;
constexpr std::uint32_t kToolTrimTraces = 33655;

bool WorksOnSelection(std::uint32_t command) {
    return command == kToolMoveSelection || command == kToolCopySelection ||
           command == kToolRotate || command == kToolMirrorX || command == kToolMirrorY;
}

void RunControlSeam(const std::function<void()>& seam) {
    if (seam) {
        seam();
    }
}

// An unset seam answers false, so without viewExists EndCurrentTool does nothing.
bool AskControlSeam(const std::function<bool()>& seam) {
    return seam && seam();
}

void RefreshLook() {
    if (const std::function<void(int)>& refresh = ToolControlHooks().refreshLook) {
        refresh(kLookBoth);
    }
}

struct POINT_WAIT {
    bool waiting = false;
    std::string prompt;
    PointWaitAnswer answer;
};

POINT_WAIT& ThePointWait() {
    static POINT_WAIT wait;
    return wait;
}

// An Esc past the first step of these only goes back to it.
bool StepsBackOnEscape(const TOOL_STATE& state) {
    // At step 2 of kToolTrimTraces the first Esc sets step 0 and keeps the tool; the next one
    // finds step 0 and ends it.
    if (state.step <= 0) {
        return false;
    }
    if (IsEditEngineTool(state.command)) {
        return state.command != kToolCheckPointLayer;
    }
    return state.command == kToolShavePads || state.command == kToolTrimTraces;
}

} // namespace

ToolControlSeams& ToolControlHooks() {
    static ToolControlSeams seams;
    return seams;
}

// A setup that throws a std::exception shows its text and leaves no tool current. The look is
// refreshed even when the tool did not change.
void StartTool(Job& job, std::uint32_t command, std::int32_t argument) {
    if (SetCurrentTool(job, command) && command != kNoTool) {
        try {
            if (const auto& setUp = ToolControlHooks().setUp) {
                setUp(command, argument);
            }
        } catch (const std::exception& error) {
            ErrorBoxText(error.what());
            SetCurrentTool(job, kNoTool);
        }
    }
    RefreshLook();
}

void ToolClick(bool fromMouse) {
    if (const auto& click = ToolControlHooks().toolClick) {
        click(Tools().current, fromMouse);
    }
}

void ToggleTool(Job& job, std::uint32_t command, std::int32_t argument) {
    // Without the kNoTool test, choosing no tool while none is current would run the leftovers
    // branch of EndCurrentTool.
    if (Tools().current.command == command && command != kNoTool) {
        EndCurrentTool(job, false, kNoTool);
    } else {
        StartTool(job, command, argument);
    }
}

// True means that something was handled or a tool is still current, not that the tool is gone.
bool EndCurrentTool(Job& job, bool keepStatusText, std::uint32_t nextCommand) {
    const ToolControlSeams& seams = ToolControlHooks();
    TOOL_STATE& current = Tools().current;
    if (!AskControlSeam(seams.viewExists) ||
        (nextCommand == kToolDrawToFlash && IsViewingTool(current.command))) {
        return false;
    }
    if (current.command == kToolWaitForPoint) {
        EndPointWait(job, std::nullopt);
        return true;
    }
    if (current.command == kNoTool) {
        return AskControlSeam(seams.endLeftovers);
    }
    // Framing tools only lose their rubber frame; they skip cancelToolWork and never step back.
    if (IsFramingTool(current.command)) {
        RunControlSeam(seams.eraseRubberFrame);
    } else {
        if (seams.cancelToolWork) {
            seams.cancelToolWork(current);
        }
        if (StepsBackOnEscape(current)) {
            current.step = 0;
            RefreshLook();
            return true;
        }
    }
    StartTool(job, kNoTool, 0);
    // Measuring is set directly, not through StartTool, so its setUp is not run again.
    if (AskControlSeam(seams.measuringStaysArmed)) {
        SetCurrentTool(job, kToolMeasure);
    }
    if (!keepStatusText) {
        ClearStatusText();
    }
    RefreshLook();
    // current refers to the live state, so this is true when measuring was armed again above.
    return current.command != kNoTool;
}

void EndToolIfActive(Job& job, std::uint32_t command) {
    if (Tools().current.command == command) {
        EndCurrentTool(job, false, kNoTool);
    } else if (Tools().suspended.command == command) {
        Tools().suspended = {};
    }
}

bool EndToolWithoutSelection(Job& job) {
    if (!WorksOnSelection(Tools().current.command) ||
        Board().banks[kSelectedBank].highestUsedLayer != 0) {
        return false;
    }
    EndCurrentTool(job, false, kNoTool);
    return true;
}

// Only one wait can run: a second request gets false, and its answer is never called.
bool StartPointWait(Job& job, std::string prompt, PointWaitAnswer answer) {
    POINT_WAIT& wait = ThePointWait();
    if (wait.waiting) {
        return false;
    }
    wait = {true, std::move(prompt), std::move(answer)};
    SetCurrentTool(job, kToolWaitForPoint);
    RefreshLook();
    return true;
}

// The reference is to the shared wait, so the text empties when the wait ends.
const std::string& PointWaitPrompt() {
    return ThePointWait().prompt;
}

bool IsWaitingForPoint() {
    return ThePointWait().waiting;
}

void EndPointWait(Job& job, std::optional<lPOINT> point) {
    POINT_WAIT& wait = ThePointWait();
    if (!wait.waiting) {
        return;
    }
    // The answer is taken out and the wait cleared before the call, so the answer may itself start
    // a new wait. It is called unchecked, so it must not be empty.
    const PointWaitAnswer answer = std::move(wait.answer);
    wait = {};
    // The wait's own command is the only one that switches its tool off.
    if (Tools().current.command == kToolWaitForPoint) {
        SetCurrentTool(job, kToolWaitForPoint);
    }
    RefreshLook();
    answer(point);
}

} // namespace kv::view
