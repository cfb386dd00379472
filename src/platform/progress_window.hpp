#pragma once

#include "platform/busy_ui.hpp"

#include <memory>
#include <string>

namespace kv::platform {

// The small modeless window that shows progress texts and a Cancel button.
// Cancel only marks the window cancelled; the engine notices it on its next
// progress call.
class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;
    virtual void Show() = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool Cancelled() const = 0;
    virtual void Close() = 0;
};

// The headless one is in place from the start (platform.hpp); the Qt shell
// installs the real one.
class IProgressWindows {
public:
    virtual ~IProgressWindows() = default;
    // Never null: a window that could not be made is a window that shows nothing.
    virtual std::unique_ptr<IProgressWindow> Create(WindowRef parent, bool show) = 0;
};

} // namespace kv::platform
