#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace kv {

// Ends the test process with a failure when the scope is still open after the
// limit, so that a regression which waits on a pipe or reads a device forever
// fails the suite instead of hanging it.
class HangGuard {
public:
    explicit HangGuard(std::string what, std::chrono::seconds limit = std::chrono::seconds(60))
        : what_(std::move(what)), limit_(limit), watchdog_([this] { Watch(); }) {}
    ~HangGuard() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        watchdog_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        if (!ended_.wait_for(lock, limit_, [this] { return done_; })) {
            std::fprintf(stderr, "FAILED: %s did not end within %lld s\n", what_.c_str(),
                         static_cast<long long>(limit_.count()));
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    }

    std::string what_;
    std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    // Last: it starts watching once everything above exists.
    std::thread watchdog_;
};

} // namespace kv
