#pragma once

#include "platform/progress_window.hpp"

#include <memory>
#include <string>

namespace kv {

// The engine's side of the modeless progress dialog. The window's Cancel only
// marks it cancelled; the next progress call notices that, shows "Aborting"
// and either answers false or, when asked to, throws the negative answer from
// the engine's own frame. The user-abort test counts the Cancel as an abort
// key.
class CProgressDialog {
public:
    CProgressDialog(kv::platform::WindowRef parent, bool throwOnCancel, bool show);
    ~CProgressDialog();
    CProgressDialog(const CProgressDialog&) = delete;
    CProgressDialog& operator=(const CProgressDialog&) = delete;

    void Show();
    void SetCaption(const std::string& caption);
    void SetText(const std::string& text);
    // Picks up a Cancel pressed since the last look; may throw std::domain_error.
    bool Cancelled();
    // True when a Cancel is pressed that no progress text has noticed yet;
    // from then on Cancelled answers true.
    bool TakeCancel();
    void SetThrowOnCancel(bool on) { throwOnCancel_ = on; }

private:
    std::unique_ptr<kv::platform::IProgressWindow> window_;
    bool throwOnCancel_;
    bool cancelled_ = false;
};

CProgressDialog* CurrentProgressDialog();
void SetCurrentProgressDialog(CProgressDialog* dialog);

// The text function of a working scope with a dialog.
bool ProgressDialogText(const std::string& text);
void SetProgressDialogThrowFlag(bool on);

} // namespace kv
