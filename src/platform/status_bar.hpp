#pragma once

#include <string_view>

namespace kv::platform {

// The main frame's status bar: pane 0 is the prompt pane, pane 1 the message pane.
// The headless one is in place from the start (platform.hpp); the Qt shell
// installs the real one.
class IStatusBar {
public:
    virtual ~IStatusBar() = default;
    // Does nothing while no status bar window exists.
    virtual void SetPaneText(int pane, std::string_view text) = 0;
};

} // namespace kv::platform
