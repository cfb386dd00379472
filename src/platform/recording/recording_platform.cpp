/*
 * Stands in for the user interface services in tests. Calls are noted in public fields, and
 * replies come from values the test sets beforehand, so nothing appears on screen and nothing
 * waits for a user. A RecordingPlatform installs its members as the platform when constructed and
 * puts the former platform back when destroyed.
 */
#include "platform/recording/recording_platform.hpp"

#include <utility>

namespace kv::platform {

BoxAnswer RecordingBoxes::Show(const BoxRequest& request) {
    // Noted before the answer is chosen, so boxes that fall back to the default answer are
    // recorded too.
    shown.push_back(request);
    if (answers.empty()) {
        return request.defaultAnswer;
    }
    BoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

void RecordingBoxes::Beep(BoxIcon kind) {
    beeps.push_back(kind);
}

std::string RecordingBoxes::Choose(const std::string& caption,
                                   const std::vector<std::string>& choices, std::size_t preset) {
    // The question is filed among the shown boxes with one choice per line: "a" and "b" become
    // "a\nb\n". The reply is the preset choice field, which is not checked against the list.
    BoxRequest request;
    request.caption = caption;
    for (const std::string& c : choices) {
        request.text += c + "\n";
    }
    shown.push_back(request);
    choicePresets.push_back(preset);
    return choice;
}

void RecordingStatusBar::SetPaneText(int pane, std::string_view text) {
    // Only two panes exist; other numbers are dropped without counting as an update.
    if (pane == 0 || pane == 1) {
        panes[pane] = std::string(text);
        ++updates;
    }
}

void RecordingBusyUi::BeginWaitCursor(WindowRef) {
    // Begin and End share this counter, so balanced calls bring it back to 0.
    ++waitCursors;
}
void RecordingBusyUi::EndWaitCursor(WindowRef) {
    --waitCursors;
}
void RecordingBusyUi::RestoreWaitCursor() {
    ++cursorRestores;
}
void RecordingBusyUi::EnableMainWindow(bool enable) {
    mainEnabled = enable;
}
void RecordingBusyUi::EnableModelessWindows(bool enable) {
    modelessEnabled = enable;
}
std::optional<WindowPlacement> RecordingBusyUi::MainPlacement() {
    return placement;
}
void RecordingBusyUi::ApplyMainPlacement(const WindowPlacement& p) {
    applied.push_back(p);
    // Also becomes the current placement, so a later MainPlacement returns what was applied.
    placement = p;
}
WindowRef RecordingBusyUi::ResolveParent(WindowRef window) {
    return window;
}

bool RecordingPump::PumpPending(bool) {
    ++pumps;
    return true;
}

bool RecordingPump::TakeAbortKey() {
    // Each pending press is used up once: with abortKeys at 2, three calls give true, true, false.
    if (abortKeys == 0) {
        return false;
    }
    --abortKeys;
    return true;
}

int RecordingPump::WaitForKey() {
    return nextKey;
}

namespace {

// Shares its record with RecordingProgressWindows, so a test can read it after the window is
// destroyed, or set cancelled while the window is in use.
class RecordedProgressWindow final : public IProgressWindow {
public:
    explicit RecordedProgressWindow(std::shared_ptr<ProgressWindowRecord> record)
        : record_(std::move(record)) {}
    void Show() override { record_->shown = true; }
    void SetCaption(const std::string& caption) override { record_->caption = caption; }
    void SetText(const std::string& text) override { record_->texts.push_back(text); }
    bool Cancelled() const override { return record_->cancelled; }
    void Close() override { record_->closed = true; }

private:
    std::shared_ptr<ProgressWindowRecord> record_;
};

} // namespace

std::unique_ptr<IProgressWindow> RecordingProgressWindows::Create(WindowRef parent, bool show) {
    auto record = std::make_shared<ProgressWindowRecord>();
    record->parent = parent;
    record->shown = show;
    windows.push_back(record);
    return std::make_unique<RecordedProgressWindow>(record);
}

void RecordingClipboard::SetText(std::string_view text) {
    texts.emplace_back(text);
    // Text goes through even while failing is set; that flag affects only SetData and Clear.
    MemoryClipboard::SetText(text);
}

bool RecordingClipboard::SetData(std::string_view format, std::span<const std::uint8_t> bytes) {
    // Refused attempts are listed too, since this comes before the failing test.
    formats.emplace_back(format);
    return !failing && MemoryClipboard::SetData(format, bytes);
}

bool RecordingClipboard::Clear() {
    ++clears;
    return !failing && MemoryClipboard::Clear();
}

bool RecordingWebFetch::Get(const std::string& url, int timeoutMs,
                            std::function<void(const WebReply&)> done) {
    // One request can be open at a time, and a refused one is not recorded.
    if (pending_) {
        return false;
    }
    requests.push_back({url, timeoutMs});
    pending_ = std::move(done);
    return true;
}

bool RecordingWebFetch::Answer(const WebReply& reply) {
    if (!pending_) {
        return false;
    }
    const auto done = std::move(pending_);
    // The slot is emptied before the callback runs, so the callback may start a new Get. The
    // explicit null is needed because a moved-from function has no guaranteed state.
    pending_ = nullptr;
    done(reply);
    return true;
}

RecordingPlatform::RecordingPlatform()
    : previous_(Install(
          {&boxes, &statusBar, &busyUi, &pump, &progressWindows, &clock, &clipboard, &webFetch})) {}

RecordingPlatform::~RecordingPlatform() {
    // Runs before the members are destroyed, so the platform does not keep pointers to them.
    Install(previous_);
}

std::vector<std::string> RecordingPlatform::BoxTexts() const {
    std::vector<std::string> texts;
    for (const BoxRequest& r : boxes.shown) {
        texts.push_back(r.text);
    }
    return texts;
}

} // namespace kv::platform
