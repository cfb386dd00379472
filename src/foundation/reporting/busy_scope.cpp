/*
 * Keeps the application in a busy state while nested long operations run. Scopes share one static
 * BusyState: a constructor can only raise the level, and only the destructor that brings nesting
 * to 0 undoes the effects. View drawing is held off by a separate count, which callers may also
 * raise without a scope. DisableApplication holds a scope on the heap between calls, and the main
 * frame's placement follows a small state machine of its own.
 */
#include "foundation/reporting/busy_scope.hpp"

#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "platform/platform.hpp"

#include <memory>
#include <optional>

namespace kv {

namespace kp = kv::platform;

namespace {

struct BusyState {
    unsigned nesting = 0;
    int level = 0;
    bool busy = false;
    unsigned char drawSuspend = 0;
    std::unique_ptr<CBusyScope> kept;
    int placementState = 0;
    std::optional<kp::WindowPlacement> savedPlacement;
};

BusyState& BusyData() {
    static BusyState state;
    return state;
}

void EnableWindows(bool enable) {
    kp::BusyUi().EnableMainWindow(enable);
    kp::BusyUi().EnableModelessWindows(enable);
}

} // namespace

// With an outer level 1 and an inner level 3, the inner scope disables the windows and minimises
// the frame; its end only lowers nesting from 2 to 1, and the outer end restores everything. An
// inner scope of equal or lower level is merely counted.
CBusyScope::CBusyScope(int level) {
    AssertUiThread();
    BusyState& s = BusyData();
    ++s.nesting;
    if (level <= s.level) {
        return;
    }
    s.busy = true;
    ClearUserAbort();
    s.level = level;
    // Drawing is suspended once, by the outermost scope, to match the single resume in the
    // destructor. A scope that only raises the level must not add to the count.
    if (s.nesting == 1) {
        kp::Pump().DiscardAbortKeys();
        ViewService().WaitForRendering();
        SuspendViewDrawing(true);
    }
    if (level >= 2) {
        EnableWindows(false);
    }
    if (level == 3) {
        SaveOrRestoreMainPlacement(true, false);
    }
}

CBusyScope::~CBusyScope() {
    BusyState& s = BusyData();
    if (--s.nesting != 0) {
        return;
    }
    s.busy = false;
    ClearUserAbort();
    // An abort key the operation never read, say one pressed just before it
    // failed, would otherwise stop the next operation or cut a later render
    // of the view short.
    kp::Pump().DiscardAbortKeys();
    // Reads the highest level reached, so level may be reset to 0 only after these steps.
    if (s.level == 3) {
        SaveOrRestoreMainPlacement(false, false);
    }
    if (s.level >= 2) {
        EnableWindows(true);
    }
    SuspendViewDrawing(false);
    s.level = 0;
}

CBusyWorkingScope::CBusyWorkingScope() : busy_(1) {
    WorkingMessage();
}

// The body runs before busy_ is destroyed, so the banks are emptied while drawing is still
// suspended and a redraw on resuming finds them empty.
CBusyWorkingScope::~CBusyWorkingScope() {
    WorkingStatus();
    BoardService().ClearBank(kNewUnselectedBank, false);
    BoardService().ClearBank(kNewSelectedBank, false);
}

void SuspendViewDrawing(bool on) {
    BusyState& s = BusyData();
    if (on) {
        ++s.drawSuspend;
        return;
    }
    // A resume with no suspend outstanding is ignored. After two suspends, the first resume takes
    // the count from 2 to 1 and draws nothing; the second reaches 0 and redraws.
    if (s.drawSuspend == 0 || --s.drawSuspend != 0) {
        return;
    }
    if (ViewService().ViewWindowExists()) {
        ViewService().SetViewFocusMark(!ViewService().ViewHasFocus());
        ViewService().RedrawViewIfChanged();
    }
}

// Changes the count without a redraw. Calls must be paired, as the count is not tested for 0
// before it is lowered.
void SuspendDrawingCount(bool on) {
    BusyState& s = BusyData();
    if (on) {
        ++s.drawSuspend;
    } else {
        --s.drawSuspend;
    }
}

bool ViewDrawingSuspended() {
    return BusyData().drawSuspend != 0;
}

bool IsBusy() {
    return BusyData().busy || ViewService().IsRendering();
}
int BusyLevel() {
    return BusyData().level;
}
unsigned BusyNesting() {
    return BusyData().nesting;
}

void DisableApplication(bool disable) {
    BusyState& s = BusyData();
    if (disable) {
        // Repeated true calls hold just one scope, so a single false call ends it.
        if (s.kept == nullptr) {
            kp::BusyUi().BeginWaitCursor(0);
            s.kept = std::make_unique<CBusyScope>(2);
            WorkingMessage();
        }
        return;
    }
    if (s.kept != nullptr) {
        s.kept.reset();
        WorkingStatus();
        kp::BusyUi().EndWaitCursor(0);
    }
}

void SaveOrRestoreMainPlacement(bool minimise, bool mark) {
    BusyState& s = BusyData();
    const bool normal = s.placementState == 3;
    // Minimising starts only from state 3 and restoring only from another state, so repeated calls
    // do nothing.
    if ((minimise && !normal) || (!minimise && normal)) {
        return;
    }
    const std::optional<kp::WindowPlacement> current = kp::BusyUi().MainPlacement();
    if (minimise) {
        // A frame that is already minimised is left alone and no placement is saved, so the later
        // restore changes only the state.
        if (current && !current->minimised) {
            s.savedPlacement = current;
            kp::WindowPlacement minimised = *current;
            minimised.minimised = true;
            kp::BusyUi().ApplyMainPlacement(minimised);
        }
        s.placementState = mark ? 1 : 2;
        return;
    }
    if (s.placementState == 0) {
        ShellService().PostAppMessage(2, 0);
    } else if (s.savedPlacement && current && current->minimised) {
        kp::BusyUi().ApplyMainPlacement(*s.savedPlacement);
        UpdateStatusPane();
    }
    s.savedPlacement.reset();
    s.placementState = 3;
}

int MainPlacementState() {
    return BusyData().placementState;
}
void SetMainPlacementState(int state) {
    BusyData().placementState = state;
}

} // namespace kv
