/*
 * Posts import status texts to the main frame and thins out texts that follow each other too
 * quickly; those are dropped, not delayed.
 */
#include "io/open/import_status.hpp"

#include "foundation/services.hpp"

#include <utility>

namespace kv {

void ImportStatusCallback(const std::string& text) {
    ShellService().PostAppMessageText(kStatusTextMessage, text);
}

ThrottledStatus::ThrottledStatus(ImportStatusFunction status, std::chrono::milliseconds interval)
    : status_(std::move(status)), interval_(interval) {}

void ThrottledStatus::Report(const std::string& text) {
    if (!status_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The first text passes whatever the clock says, and a dropped text does not restart the
    // interval: at 250 ms, texts at 0, 100 and 260 ms show the first and the third.
    if (reported_ && now - last_ < interval_) {
        return;
    }
    reported_ = true;
    last_ = now;
    status_(text);
}

} // namespace kv
