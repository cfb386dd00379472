/*
 * Puts logging wrappers around the installed message boxes and status bar. They write box texts
 * and message pane texts to the log, then pass the calls on to the wrapped objects, which must
 * outlive them. Connections that overlap must end in reverse order, because each one reinstalls
 * what it replaced.
 */
#include "foundation/reporting/headless_log.hpp"

#include "foundation/files/log_file.hpp"

namespace kv {

namespace {

using namespace kv::platform;

class LoggingBoxes final : public IMessageBoxes {
public:
    explicit LoggingBoxes(IMessageBoxes& inner) : inner_(inner) {}
    BoxAnswer Show(const BoxRequest& request) override {
        LogPrintf("%s\n", request.text);
        return inner_.Show(request);
    }
    void Beep(BoxIcon kind) override { inner_.Beep(kind); }
    std::string Choose(const std::string& caption, const std::vector<std::string>& choices,
                       std::size_t preset) override {
        return inner_.Choose(caption, choices, preset);
    }

private:
    IMessageBoxes& inner_;
};

class LoggingStatusBar final : public IStatusBar {
public:
    explicit LoggingStatusBar(IStatusBar& inner) : inner_(inner) {}
    void SetPaneText(int pane, std::string_view text) override {
        // Texts for other panes and the emptying of pane 1 are passed on without a log line.
        if (pane == 1 && !text.empty()) {
            LogPrintf("%s\n", text);
        }
        inner_.SetPaneText(pane, text);
    }

private:
    IStatusBar& inner_;
};

} // namespace

CHeadlessLogConnection::CHeadlessLogConnection()
    : boxes_(std::make_unique<LoggingBoxes>(Boxes())),
      statusBar_(std::make_unique<LoggingStatusBar>(StatusBar())) {
    Platform logging;
    logging.boxes = boxes_.get();
    logging.statusBar = statusBar_.get();
    previous_ = Install(logging);
}

CHeadlessLogConnection::~CHeadlessLogConnection() {
    // Runs before the members are destroyed, so the wrappers are replaced before they are freed.
    Install(previous_);
}

} // namespace kv
