#pragma once

#include "platform/memory_clipboard.hpp"
#include "platform/platform.hpp"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

// Implementations that remember every call, for tests. Constructing one
// installs it; destroying it puts back what was installed before.
class RecordingBoxes final : public IMessageBoxes {
public:
    BoxAnswer Show(const BoxRequest& request) override;
    void Beep(BoxIcon kind) override;
    std::string Choose(const std::string& caption, const std::vector<std::string>& choices,
                       std::size_t preset) override;

    std::vector<BoxRequest> shown;
    std::vector<BoxIcon> beeps;
    // Answers given in turn; the default button once they run out.
    std::deque<BoxAnswer> answers;
    std::string choice;
    // The preselected entry of every choice asked, in turn.
    std::vector<std::size_t> choicePresets;
};

class RecordingStatusBar final : public IStatusBar {
public:
    void SetPaneText(int pane, std::string_view text) override;

    std::string panes[2];
    int updates = 0;
};

class RecordingBusyUi final : public IBusyUi {
public:
    void BeginWaitCursor(WindowRef window) override;
    void EndWaitCursor(WindowRef window) override;
    void RestoreWaitCursor() override;
    void EnableMainWindow(bool enable) override;
    void EnableModelessWindows(bool enable) override;
    std::optional<WindowPlacement> MainPlacement() override;
    void ApplyMainPlacement(const WindowPlacement& placement) override;
    WindowRef ResolveParent(WindowRef window) override;

    int waitCursors = 0;
    int cursorRestores = 0;
    bool mainEnabled = true;
    bool modelessEnabled = true;
    std::optional<WindowPlacement> placement;
    std::vector<WindowPlacement> applied;
};

class RecordingPump final : public IEventPump {
public:
    bool PumpPending(bool idle) override;
    bool TakeAbortKey() override;
    // Keys pending before an operation are dropped; those set as pressed
    // during it become pending then.
    void DiscardAbortKeys() override {
        abortKeys = abortKeysDuringWork;
        abortKeysDuringWork = 0;
    }
    int WaitForKey() override;

    int pumps = 0;
    int abortKeys = 0;
    int abortKeysDuringWork = 0;
    int nextKey = KeyEnter;
};

struct ProgressWindowRecord {
    WindowRef parent = 0;
    bool shown = false;
    bool closed = false;
    bool cancelled = false;
    std::string caption;
    std::vector<std::string> texts;
};

class RecordingProgressWindows final : public IProgressWindows {
public:
    std::unique_ptr<IProgressWindow> Create(WindowRef parent, bool show) override;

    std::vector<std::shared_ptr<ProgressWindowRecord>> windows;
};

class FakeClock final : public IClock {
public:
    std::int64_t NowMs() override { return ++reads, nowMs; }
    std::int64_t WallSeconds() override { return wallSeconds; }

    std::int64_t nowMs = 1'000'000;
    std::int64_t wallSeconds = 1'700'000'000;
    long reads = 0;
};

class RecordingClipboard final : public MemoryClipboard {
public:
    void SetText(std::string_view text) override;
    bool SetData(std::string_view format, std::span<const std::uint8_t> bytes) override;
    bool Clear() override;

    // Every text put on the clipboard, in order.
    std::vector<std::string> texts;
    // Every format whose data was put on the clipboard, in order.
    std::vector<std::string> formats;
    int clears = 0;
    // A clipboard that another program holds open: data and emptying are
    // refused.
    bool failing = false;
};

// Remembers every request and keeps the last one open until the test
// answers it, as a server that has not replied yet.
class RecordingWebFetch final : public IWebFetch {
public:
    struct Request {
        std::string url;
        int timeoutMs = 0;
    };

    bool Get(const std::string& url, int timeoutMs,
             std::function<void(const WebReply&)> done) override;
    // Finishes the open request with the reply; false when none is open.
    bool Answer(const WebReply& reply);
    bool Open() const { return static_cast<bool>(pending_); }

    std::vector<Request> requests;

private:
    std::function<void(const WebReply&)> pending_;
};

class RecordingPlatform {
public:
    RecordingPlatform();
    ~RecordingPlatform();
    RecordingPlatform(const RecordingPlatform&) = delete;
    RecordingPlatform& operator=(const RecordingPlatform&) = delete;

    // Texts of every box shown so far.
    std::vector<std::string> BoxTexts() const;
    const std::string& StatusText() const { return statusBar.panes[1]; }

    RecordingBoxes boxes;
    RecordingStatusBar statusBar;
    RecordingBusyUi busyUi;
    RecordingPump pump;
    RecordingProgressWindows progressWindows;
    FakeClock clock;
    RecordingClipboard clipboard;
    RecordingWebFetch webFetch;

private:
    Platform previous_;
};

} // namespace kv::platform
