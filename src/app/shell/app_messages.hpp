#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace kv {

// Sub-codes of the main frame's private message.
enum AppMessageCode : int {
    // Argument 1: the job name has an extension to replace by "bin".
    kMsgJobTitle = 0,
    kMsgInitialUpdate = 2,
    kMsgRunKeptMacro = 3,
    kMsgJobExtentsSteps = 5,
    // Argument: the scroll bar, 0 horizontal, 1 vertical.
    kMsgPanToScrollBar = 6,
    // Argument 1 shows the view's scroll bars, 0 hides them.
    kMsgShowScrollBars = 7,
    // Argument: the index of the cursor pen.
    kMsgCursorPen = 9,
    kMsgNothing = 11,
    // Carries a text for pane 0 of the status bar.
    kMsgStatusText = 12,
};

// Deferral to the UI thread. The Qt shell implements it with queued
// QMetaObject::invokeMethod calls and single-shot timers; both may be called
// from any thread and never block. A call that never runs is destroyed, with
// what it holds.
class IAppMessagePoster {
public:
    virtual ~IAppMessagePoster() = default;
    // Runs the call on the UI thread after the calls queued before it.
    virtual void Queue(std::function<void()> call) = 0;
    // Runs the call on the UI thread once the delay has passed.
    virtual void QueueAfter(std::chrono::milliseconds delay, std::function<void()> call) = 0;
};

// What the private message does; the main frame and, until they exist, the
// issues that own each sub-code fill these in.
class AppMessageHandlers {
public:
    virtual ~AppMessageHandlers() = default;
    virtual void SetJobTitleAfterImport(bool /*hasExtension*/) {}
    virtual void InitialUpdate() {}
    virtual void RunKeptMacro() {}
    virtual void RunJobExtentsSteps() {}
    // Centres the view on the bar's position as it is when this runs.
    virtual void ApplyScrollPosition(int /*bar*/) {}
    // False while the view does not exist: the message comes back later.
    virtual bool ShowScrollBars(bool /*show*/) { return true; }
    // False while the renderer is busy: the message comes back later.
    virtual bool SetCursorPen(int /*index*/) { return true; }
    // Default: pane 0 of the status bar.
    virtual void ShowStatusPrompt(const std::string& text);
    // Runs a menu command.
    virtual void RunCommand(int /*id*/) {}
};

// How long a message waits before it is tried again.
inline constexpr std::chrono::milliseconds kAppMessageRetry{300};

// The private message: posted from any thread, handled on the UI thread in
// the order posted. While the run state is 0, and while a sub-code's
// condition says "not yet", a message is handed back to the poster to retry
// after kAppMessageRetry, behind what was queued meanwhile.
class AppMessageDispatcher {
public:
    AppMessageDispatcher(IAppMessagePoster& poster, AppMessageHandlers& handlers);
    AppMessageDispatcher(const AppMessageDispatcher&) = delete;
    AppMessageDispatcher& operator=(const AppMessageDispatcher&) = delete;

    // A sub-code-6 post while a pan of that bar is queued is dropped: the
    // queued pan reads the bar's position when it runs.
    void Post(int subCode, long argument);
    // The text belongs to the message and is freed whether it runs or not.
    void PostText(int subCode, std::string text);
    void PostCommand(int id);
    // UI thread only: runs the command now.
    void SendCommand(int id);

private:
    struct Message {
        int subCode = 0;
        long argument = 0;
        std::shared_ptr<const std::string> text;
    };
    void Enqueue(Message message);
    void Retry(Message message);
    void Deliver(const Message& message);
    // False when the message must come back later.
    bool Handle(const Message& message);

    IAppMessagePoster& poster_;
    AppMessageHandlers& handlers_;
    std::atomic<bool> panPending_[2] = {false, false};
};

// The installed dispatcher; null while there is no main frame, when the
// functions below do nothing (and free a message's text).
void SetAppMessageDispatcher(AppMessageDispatcher* dispatcher);
void PostAppMessage(int subCode, long argument);
void PostAppMessageText(int subCode, std::string text);
void PostCommandToMainFrame(int id);
void SendCommandToMainFrame(int id);

} // namespace kv
