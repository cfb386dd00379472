#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace kv {

// How folder and archive imports report what they are doing.
using ImportStatusFunction = std::function<void(const std::string& text)>;

// The main frame's private message that shows a status text.
inline constexpr int kStatusTextMessage = 12;

// Posts the text to the main frame's status bar; safe from any thread.
void ImportStatusCallback(const std::string& text);

// Hands texts on at most every interval, so that a scan of many small files
// does not flood the main frame.
class ThrottledStatus {
public:
    explicit ThrottledStatus(ImportStatusFunction status,
                             std::chrono::milliseconds interval = std::chrono::milliseconds(250));
    void Report(const std::string& text);

private:
    ImportStatusFunction status_;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point last_;
    bool reported_ = false;
};

} // namespace kv
