#pragma once

#include "platform/busy_ui.hpp"
#include "platform/clipboard.hpp"
#include "platform/clock.hpp"
#include "platform/event_pump.hpp"
#include "platform/message_boxes.hpp"
#include "platform/progress_window.hpp"
#include "platform/status_bar.hpp"
#include "platform/stream_connection.hpp"
#include "platform/web_fetch.hpp"

namespace kv::platform {

// The implementations the engine currently talks to. The headless ones are
// installed from the start; the Qt shell and tests install their own.
struct Platform {
    IMessageBoxes* boxes = nullptr;
    IStatusBar* statusBar = nullptr;
    IBusyUi* busyUi = nullptr;
    IEventPump* pump = nullptr;
    IProgressWindows* progressWindows = nullptr;
    IClock* clock = nullptr;
    IClipboard* clipboard = nullptr;
    IWebFetch* webFetch = nullptr;
    IStreamConnections* streams = nullptr;
};

// The headless set: boxes and status texts go to stderr, questions take their
// default button, there are no windows, the clock is steady_clock, the
// clipboard a text kept in the process and no request reaches the network.
Platform Headless();

// Installs every non-null member of the set (null members keep the current
// implementation) and returns the set that was installed before.
Platform Install(const Platform& implementations);

IMessageBoxes& Boxes();
IStatusBar& StatusBar();
IBusyUi& BusyUi();
IEventPump& Pump();
IProgressWindows& ProgressWindows();
IClock& Clock();
IClipboard& Clipboard();
IWebFetch& WebFetch();
IStreamConnections& StreamConnections();

// Installs a set for the lifetime of the object and puts the previous one back.
class ScopedPlatform {
public:
    explicit ScopedPlatform(const Platform& implementations)
        : previous_(Install(implementations)) {}
    ~ScopedPlatform() { Install(previous_); }
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Platform previous_;
};

} // namespace kv::platform
