#pragma once

#include "platform/busy_ui.hpp"
#include "platform/platform.hpp"

namespace kv {

// The wait cursor for one scope, through the installed busy UI.
class WaitCursorScope {
public:
    WaitCursorScope() { platform::BusyUi().BeginWaitCursor(0); }
    ~WaitCursorScope() { platform::BusyUi().EndWaitCursor(0); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

} // namespace kv
