/*
 * Wraps the platform's progress window and remembers its Cancel. ProgressDialogText has the
 * signature of a reporter's text function and works on the current dialog, a pointer that is not
 * owned here and must be reset before that dialog ends.
 */
#include "foundation/reporting/progress_dialog.hpp"

#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/platform.hpp"

namespace kv {

namespace kp = kv::platform;

namespace {

CProgressDialog*& CurrentDialog() {
    static CProgressDialog* current = nullptr;
    return current;
}

} // namespace

CProgressDialog::CProgressDialog(kp::WindowRef parent, bool throwOnCancel, bool show)
    : window_(kp::ProgressWindows().Create(parent, show)), throwOnCancel_(throwOnCancel) {}

CProgressDialog::~CProgressDialog() {
    window_->Close();
}

void CProgressDialog::Show() {
    window_->Show();
}

void CProgressDialog::SetCaption(const std::string& caption) {
    window_->SetCaption(caption);
}

void CProgressDialog::SetText(const std::string& text) {
    window_->SetText(text + "...");
}

bool CProgressDialog::Cancelled() {
    // Once the cancel is noted the window is not asked again, so the abort text, the status and
    // the exception come once; later calls just return true.
    if (cancelled_ || !window_->Cancelled()) {
        return cancelled_;
    }
    cancelled_ = true;
    SetText("Aborting");
    ShowAborted();
    if (throwOnCancel_) {
        ThrowDomainError();
    }
    return true;
}

// True only for the call that first notices the cancel; with throwOnCancel_ set, that call throws
// instead.
bool CProgressDialog::TakeCancel() {
    return !cancelled_ && Cancelled();
}

CProgressDialog* CurrentProgressDialog() {
    return CurrentDialog();
}
void SetCurrentProgressDialog(CProgressDialog* dialog) {
    CurrentDialog() = dialog;
}

bool ProgressDialogText(const std::string& text) {
    CProgressDialog* dialog = CurrentDialog();
    if (dialog == nullptr) {
        // Without a dialog nobody can cancel, so the operation goes on.
        return true;
    }
    // Pending input is handled before each test so that a click on Cancel can be noticed. After a
    // cancel the new text is skipped and "Aborting..." stays.
    kp::Pump().PumpPending(false);
    if (!dialog->Cancelled()) {
        dialog->SetText(text);
    }
    kp::Pump().PumpPending(false);
    return !dialog->Cancelled();
}

void SetProgressDialogThrowFlag(bool on) {
    if (CProgressDialog* dialog = CurrentDialog()) {
        dialog->SetThrowOnCancel(on);
    }
}

} // namespace kv
