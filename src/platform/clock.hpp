#pragma once

#include <cstdint>

namespace kv::platform {

// A monotonic millisecond clock; tests install one they move by hand. The
// steady_clock one is in place from the start (platform.hpp) and is the real one.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::int64_t NowMs() = 0;
    // Seconds of wall-clock time since the epoch.
    virtual std::int64_t WallSeconds() = 0;
};

} // namespace kv::platform
