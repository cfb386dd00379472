#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kv {

// 'under 1 sec', '1min 1sec', '1hr 1min 1sec', '2hrs 60sec'.
std::string DurationText(unsigned seconds);
// ' (5min 2sec)', or empty under half a second.
std::string ElapsedTimeText(unsigned milliseconds);

// Milliseconds of the platform's monotonic clock.
class CLOCK_TIMER {
public:
    void Start();
    void Start(std::int64_t intervalMs);
    void Start(double intervalSeconds);
    std::int64_t ElapsedMs() const;
    double ElapsedSeconds() const;
    std::string ElapsedText() const;
    // True once strictly more than the interval has passed.
    bool Expired() const;

private:
    std::int64_t start_ = 0;
    std::int64_t interval_ = 0;
};

// Reports "<name> in <duration>" when it ends.
class TIMED_SCOPE {
public:
    TIMED_SCOPE(std::function<void(const std::string&)> report, std::string name);
    ~TIMED_SCOPE();
    TIMED_SCOPE(const TIMED_SCOPE&) = delete;
    TIMED_SCOPE& operator=(const TIMED_SCOPE&) = delete;

private:
    std::string name_;
    std::int64_t start_;
    std::function<void(const std::string&)> report_;
};

} // namespace kv
