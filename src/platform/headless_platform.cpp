/*
 * Supplies the platform services for running without a user interface and keeps the set of
 * implementations that the rest of the program reaches through accessors such as Boxes() and
 * Clock(). The set starts as the headless one and Install swaps single slots of it, handing back
 * the earlier set so that it can be restored. The slots are plain pointers that own nothing:
 * whatever is installed must live until it is replaced. No slot is ever null, because the first
 * set fills all of them and Install skips null replacements.
 */
#include "platform/memory_clipboard.hpp"
#include "platform/platform.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace kv::platform {
namespace {

// The view need not end in a null character, so its length is passed as the precision.
void PrintLine(const std::string& prefix, std::string_view text) {
    std::fprintf(stderr, "%s%.*s\n", prefix.c_str(), static_cast<int>(text.size()), text.data());
}

class HeadlessBoxes final : public IMessageBoxes {
public:
    BoxAnswer Show(const BoxRequest& request) override {
        PrintLine(request.caption.empty() ? std::string() : request.caption + ": ", request.text);
        // Answers at once, so the caller's choice of defaultAnswer decides what an unattended run
        // does.
        return request.defaultAnswer;
    }
    void Beep(BoxIcon) override {}
    std::string Choose(const std::string&, const std::vector<std::string>& choices,
                       std::size_t preset) override {
        if (choices.empty()) {
            return {};
        }
        // A preset past the end falls back to the first choice, as the interface asks.
        return preset < choices.size() ? choices[preset] : choices.front();
    }
};

class HeadlessStatusBar final : public IStatusBar {
public:
    void SetPaneText(int pane, std::string_view text) override {
        // Texts for other panes, and the clearing of this one, print nothing.
        if (pane == 1 && !text.empty()) {
            PrintLine("", text);
        }
    }
};

class HeadlessBusyUi final : public IBusyUi {
public:
    void BeginWaitCursor(WindowRef) override {}
    void EndWaitCursor(WindowRef) override {}
    void RestoreWaitCursor() override {}
    void EnableMainWindow(bool) override {}
    void EnableModelessWindows(bool) override {}
    std::optional<WindowPlacement> MainPlacement() override { return std::nullopt; }
    void ApplyMainPlacement(const WindowPlacement&) override {}
    WindowRef ResolveParent(WindowRef window) override { return window; }
};

class HeadlessPump final : public IEventPump {
public:
    bool PumpPending(bool) override { return true; }
    bool TakeAbortKey() override { return false; }
    // Returns at once instead of blocking, as no key press could ever arrive.
    int WaitForKey() override { return KeyEnter; }
};

class HeadlessProgressWindow final : public IProgressWindow {
public:
    void Show() override {}
    void SetCaption(const std::string&) override {}
    void SetText(const std::string&) override {}
    bool Cancelled() const override { return false; }
    void Close() override {}
};

class HeadlessProgressWindows final : public IProgressWindows {
public:
    std::unique_ptr<IProgressWindow> Create(WindowRef, bool) override {
        return std::make_unique<HeadlessProgressWindow>();
    }
};

class SteadyClock final : public IClock {
public:
    // Counts from the steady clock's own starting point, so only differences between two readings
    // mean anything; calendar time comes from WallSeconds.
    std::int64_t NowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    std::int64_t WallSeconds() override {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
};

class NoWebFetch final : public IWebFetch {
public:
    bool Get(const std::string&, int, std::function<void(const WebReply&)>) override {
        // Refuses without calling the callback, so a caller must not wait for a reply after false.
        return false;
    }
};

class NoStreamConnections final : public IStreamConnections {
public:
    std::unique_ptr<IStreamConnection> Open() override { return nullptr; }
};

// A local static is built on first use, so the accessors work even when called during the start-up
// of other static objects.
Platform& Installed() {
    static Platform installed = Headless();
    return installed;
}

} // namespace

// Each call returns pointers to the same static objects, so the clipboard's contents carry over
// from one headless set to the next. The initializers follow the order of Platform's members.
Platform Headless() {
    static HeadlessBoxes boxes;
    static HeadlessStatusBar statusBar;
    static HeadlessBusyUi busyUi;
    static HeadlessPump pump;
    static HeadlessProgressWindows progressWindows;
    static SteadyClock clock;
    static MemoryClipboard clipboard;
    static NoWebFetch webFetch;
    static NoStreamConnections streams;
    return {&boxes, &statusBar, &busyUi,   &pump,   &progressWindows,
            &clock, &clipboard, &webFetch, &streams};
}

Platform Install(const Platform& implementations) {
    // A copy taken before any slot changes. It has no null members, so installing it again
    // restores every slot.
    Platform previous = Installed();
    Platform& current = Installed();
    auto take = [](auto*& slot, auto* replacement) {
        if (replacement != nullptr) {
            slot = replacement;
        }
    };
    take(current.boxes, implementations.boxes);
    take(current.statusBar, implementations.statusBar);
    take(current.busyUi, implementations.busyUi);
    take(current.pump, implementations.pump);
    take(current.progressWindows, implementations.progressWindows);
    take(current.clock, implementations.clock);
    take(current.clipboard, implementations.clipboard);
    take(current.webFetch, implementations.webFetch);
    take(current.streams, implementations.streams);
    return previous;
}

// This and the accessors below look the slot up on each call; a reference kept across an Install
// still means the earlier implementation.
IMessageBoxes& Boxes() {
    return *Installed().boxes;
}
IStatusBar& StatusBar() {
    return *Installed().statusBar;
}
IBusyUi& BusyUi() {
    return *Installed().busyUi;
}
IEventPump& Pump() {
    return *Installed().pump;
}
IProgressWindows& ProgressWindows() {
    return *Installed().progressWindows;
}
IClock& Clock() {
    return *Installed().clock;
}
IClipboard& Clipboard() {
    return *Installed().clipboard;
}
IWebFetch& WebFetch() {
    return *Installed().webFetch;
}
IStreamConnections& StreamConnections() {
    return *Installed().streams;
}

} // namespace kv::platform
