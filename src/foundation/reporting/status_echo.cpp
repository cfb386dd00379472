/*
 * Puts a wrapper in front of the current status bar for as long as a connection lives, copying
 * message texts to a stream on their way through. Connections can nest but must end in reverse
 * order, because each puts back the platform set it replaced.
 */
#include "foundation/reporting/status_echo.hpp"

#include <string_view>

namespace kv {

namespace {

using namespace kv::platform;

// The pane that shows message texts.
constexpr int kMessagePane = 1;

class EchoingStatusBar final : public IStatusBar {
public:
    EchoingStatusBar(IStatusBar& inner, std::ostream& stream) : inner_(inner), stream_(stream) {}
    void SetPaneText(int pane, std::string_view text) override {
        // An empty text would only add a blank line to the stream, but the inner bar still
        // receives it.
        if (pane == kMessagePane && !text.empty()) {
            stream_ << text << '\n';
        }
        inner_.SetPaneText(pane, text);
    }

private:
    IStatusBar& inner_;
    std::ostream& stream_;
};

} // namespace

// The bar in use is fetched before the wrapper is installed; afterwards StatusBar() would give the
// wrapper itself, which would then forward to itself.
CStatusEchoConnection::CStatusEchoConnection(std::ostream& stream)
    : statusBar_(std::make_unique<EchoingStatusBar>(StatusBar(), stream)) {
    Platform echoing;
    echoing.statusBar = statusBar_.get();
    previous_ = Install(echoing);
}

// Runs before the members are destroyed, so the wrapper is out of use by the time it is freed.
CStatusEchoConnection::~CStatusEchoConnection() {
    Install(previous_);
}

} // namespace kv
