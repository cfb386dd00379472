/*
 * Carries user cancels and engine errors out of long operations by exception. PollUserAbort
 * gathers the requests, and the functions built on it differ in whether they show "Aborted" and
 * whether they return, throw a user cancel or throw ErrorGuardAbort. RunWithLongJumpGuard catches
 * only ErrorGuardAbort and reports its code; a user cancel passes through it to an outer handler.
 * The request flag and the count of live guards sit in one static AbortState.
 */
#include "foundation/reporting/abort_guard.hpp"

#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress_dialog.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "platform/platform.hpp"

#include <cassert>

namespace kv {

namespace {

struct AbortState {
    bool userAbort = false;
    bool loopOption = false;
    int liveGuards = 0;
};

AbortState& AbortData() {
    static AbortState state;
    return state;
}

// Counts in the constructor and destructor so that the number stays right when an exception
// unwinds the guard; nested guards add up.
class GuardDepth {
public:
    GuardDepth() { ++AbortData().liveGuards; }
    ~GuardDepth() { --AbortData().liveGuards; }
    GuardDepth(const GuardDepth&) = delete;
    GuardDepth& operator=(const GuardDepth&) = delete;
};

class ClearWorkingTextAtEnd {
public:
    ClearWorkingTextAtEnd() = default;
    ~ClearWorkingTextAtEnd() { WorkingStatus(); }
    ClearWorkingTextAtEnd(const ClearWorkingTextAtEnd&) = delete;
    ClearWorkingTextAtEnd& operator=(const ClearWorkingTextAtEnd&) = delete;
};

} // namespace

void AbortWithCode(int code) {
    assert(AbortData().liveGuards > 0 && "abort without a live error guard");
    throw ErrorGuardAbort{code};
}

void AbortOperation() {
    AbortWithCode(kErrSilent);
}

bool AbortIfCancelled() {
    if (PollUserAbort()) {
        ShowAborted();
        AbortOperation();
    }
    return false;
}

bool PollUserAbort() {
    if (AbortData().userAbort) {
        // Answering uses the request up. The pump is not run on this path, so a waiting key or
        // Cancel is left for the next poll.
        AbortData().userAbort = false;
        return true;
    }
    const bool key = kv::platform::Pump().TakeAbortKey();
    kv::platform::BusyUi().RestoreWaitCursor();
    // The pump has run the progress window's events: its Cancel counts too.
    CProgressDialog* dialog = CurrentProgressDialog();
    // Taken even when key is already true: an abort key and a Cancel arriving together count as
    // one request, and neither is left over to stop a later step.
    const bool cancelled = dialog != nullptr && dialog->TakeCancel();
    return key || cancelled;
}

void CheckUserAbort() {
    if (PollUserAbort()) {
        ThrowUserCancel();
    }
}

bool UserAborted() {
    if (PollUserAbort()) {
        ShowAborted();
        return true;
    }
    return false;
}

bool ThrowIfUserAborted() {
    if (PollUserAbort()) {
        ShowAborted();
        ThrowUserCancel();
    }
    return false;
}

void RequestUserAbort() {
    AbortData().userAbort = true;
}
void ClearUserAbort() {
    AbortData().userAbort = false;
}

void BeginLayerOperation() {
    WorkingMessage();
    SetLastErrorNumber(kErrNone);
    BoardService().ResetOperationCounters();
    BoardService().ClearDCodeUsageCounts();
    BoardService().ComputeActiveLayerRange();
}

void RunWithLongJumpGuard(const std::function<void(int)>& function, bool clearLayer, int argument) {
    AssertUiThread();
    // Declared first so that it is destroyed last: the working text is cleared after any error
    // report, and also when another exception type leaves the function.
    ClearWorkingTextAtEnd clearAtEnd;
    BeginLayerOperation();
    // The argument doubles as the layer number, and 0 deletes nothing even with clearLayer set.
    if (clearLayer && argument != 0) {
        BoardService().DeleteLayerContents(argument);
    }
    GuardDepth guard;
    try {
        ReportError(kErrNone);
        // Lives inside the try block, so it has ended before the catch reports the code.
        CBusyScope busy(1);
        function(argument);
    } catch (const ErrorGuardAbort& abort) {
        ReportError(abort.code);
    }
}

int LiveErrorGuards() {
    return AbortData().liveGuards;
}

void SetLayerLoopOption(int flag) {
    AbortData().loopOption = flag != 0;
    // Turning the option off leaves the selection setting as it is.
    if (AbortData().loopOption) {
        SettingsService().SetSelectionInside(true);
    }
}

bool LayerLoopOption() {
    return AbortData().loopOption;
}

} // namespace kv
