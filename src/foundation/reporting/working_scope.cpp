/*
 * Opens a progress dialog or a wait cursor for a stretch of work and closes the same one at the
 * end. Whether dialog_ is set tells the destructor which of the two was opened. Scopes with
 * dialogs form a chain: each remembers the dialog that was current before it, so nested scopes
 * hand the display back as they end.
 */
#include "foundation/reporting/working_scope.hpp"

#include "foundation/reporting/messages.hpp"
#include "platform/platform.hpp"

namespace kv {

namespace kp = kv::platform;

CWorkingScope::CWorkingScope(const std::string& title, bool withDialog, int busyLevel,
                             kp::WindowRef parent, bool throwOnCancel, bool show)
    : reporter_(withDialog ? ProgressDialogText : DefaultProgressText), busy_(busyLevel),
      parent_(parent) {
    OpenWorkingDisplay(title, withDialog, throwOnCancel, show);
}

CWorkingScope::CWorkingScope(const std::string& title, bool withDialog, bool throwOnCancel)
    : CWorkingScope(title, withDialog, withDialog ? 3 : 2, 0, throwOnCancel, true) {}

void CWorkingScope::OpenWorkingDisplay(const std::string& title, bool withDialog,
                                       bool throwOnCancel, bool show) {
    // The resolved window replaces the one passed in, so that the wait cursor ends on the same
    // window it began on.
    parent_ = kp::BusyUi().ResolveParent(parent_);
    if (withDialog) {
        dialog_ = std::make_unique<CProgressDialog>(parent_, throwOnCancel, show);
        // The old dialog must be read before the new one is made current, or there would be
        // nothing to return to.
        previousDialog_ = CurrentProgressDialog();
        SetCurrentProgressDialog(dialog_.get());
        dialog_->SetCaption(title);
        if (show) {
            kp::Pump().PumpPending(false);
        }
        ProgressText("Working");
    } else {
        // The status-bar text tests for an abort: a throw there must find no
        // wait cursor begun.
        ProgressText("Working");
        kp::BusyUi().BeginWaitCursor(parent_);
    }
}

CWorkingScope::~CWorkingScope() {
    if (dialog_ != nullptr) {
        // If a later scope's dialog is current, it stays so. The pointer is changed before the
        // reset so that it never refers to a destroyed dialog.
        if (CurrentProgressDialog() == dialog_.get()) {
            SetCurrentProgressDialog(previousDialog_);
        }
        // Closes the dialog while busy_ still holds its level, since members are destroyed only
        // after this body.
        dialog_.reset();
    } else {
        WorkingStatus();
        kp::BusyUi().EndWaitCursor(parent_);
    }
}

} // namespace kv
