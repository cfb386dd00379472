#pragma once

#include <optional>

namespace kv::platform {

// Opaque reference to a window of the user interface; 0 means none.
using WindowRef = unsigned long long;

struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;
    bool minimised = false;

    bool operator==(const WindowPlacement&) const = default;
};

// What a long operation does to the application's windows.
// The headless one is in place from the start (platform.hpp); the Qt shell
// installs the real one.
class IBusyUi {
public:
    virtual ~IBusyUi() = default;
    // Wait cursor on a window (0: the main frame); calls come in pairs.
    virtual void BeginWaitCursor(WindowRef window) = 0;
    virtual void EndWaitCursor(WindowRef window) = 0;
    // Puts the wait cursor back after event processing replaced it.
    virtual void RestoreWaitCursor() = 0;
    virtual void EnableMainWindow(bool enable) = 0;
    // Every live window of the application's list of modeless windows.
    virtual void EnableModelessWindows(bool enable) = 0;
    // No value while there is no main frame.
    virtual std::optional<WindowPlacement> MainPlacement() = 0;
    virtual void ApplyMainPlacement(const WindowPlacement& placement) = 0;
    // The window a box or progress dialog is owned by when none is given.
    virtual WindowRef ResolveParent(WindowRef window) = 0;
};

} // namespace kv::platform
