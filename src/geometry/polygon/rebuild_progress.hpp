#pragma once

#include <cstdint>
#include <string>

namespace kv {

// Progress of a polygon rebuild or fill on the status line. A countdown
// shows only when the progress interval has passed, an announcement at
// once; either first lets a user's cancel abort the operation, also while
// nothing is shown.
struct REBUILD_PROGRESS {
    bool show = false;

    // "phase (left)" when due.
    void Countdown(const char* phase, std::int32_t left) const;
    void Announce(const std::string& text) const;
};

} // namespace kv
