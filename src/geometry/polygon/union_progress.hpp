#pragma once

#include <cstdint>

namespace kv {

// Percentages of a long pass, shown as "%d%%" through the installed progress
// reporter. A frame takes a share of its parent's span; steps within it
// advance evenly. Shown values only rise and stay within 1 to 99, so a pass
// never claims to be done or not yet started.
class UNION_PROGRESS {
public:
    UNION_PROGRESS();
    UNION_PROGRESS(const UNION_PROGRESS&) = delete;
    UNION_PROGRESS& operator=(const UNION_PROGRESS&) = delete;

    void Step();

    // Opens a frame of `units` of the current frame's `total`, starting at
    // unit `first`, in `steps` steps; closing it makes the parent current.
    class FRAME {
    public:
        FRAME(UNION_PROGRESS& progress, double first, double units, double total,
              std::int32_t steps);
        FRAME(const FRAME&) = delete;
        FRAME& operator=(const FRAME&) = delete;
        ~FRAME();

    private:
        friend class UNION_PROGRESS;
        UNION_PROGRESS& progress_;
        FRAME* parent_;
        double span_;
        double base_;
        double step_;
        std::int32_t stepsTaken_ = 0;
    };

private:
    FRAME* current_ = nullptr;
    double rootSpan_ = 100.0;
    std::int32_t lastShown_ = 0;
};

} // namespace kv
