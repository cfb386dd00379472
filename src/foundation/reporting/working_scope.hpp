#pragma once

#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/progress_dialog.hpp"
#include "platform/busy_ui.hpp"

#include <memory>
#include <string>

namespace kv {

// A busy scope with a place to show progress: the status bar with a wait
// cursor, or a progress dialog. Each scope closes only the dialog it opened and
// then makes the one before it current again.
class CWorkingScope {
public:
    CWorkingScope(const std::string& title, bool withDialog, int busyLevel,
                  kv::platform::WindowRef parent, bool throwOnCancel, bool show);
    // Busy level 2 (3 with the dialog), no parent, shown at once.
    CWorkingScope(const std::string& title, bool withDialog, bool throwOnCancel);
    ~CWorkingScope();
    CWorkingScope(const CWorkingScope&) = delete;
    CWorkingScope& operator=(const CWorkingScope&) = delete;

    PROGRESS_REPORTER& Reporter() { return reporter_; }

private:
    void OpenWorkingDisplay(const std::string& title, bool withDialog, bool throwOnCancel,
                            bool show);

    PROGRESS_REPORTER reporter_;
    CBusyScope busy_;
    kv::platform::WindowRef parent_;
    std::unique_ptr<CProgressDialog> dialog_;
    CProgressDialog* previousDialog_ = nullptr;
};

} // namespace kv
