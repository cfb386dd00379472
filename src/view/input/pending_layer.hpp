#pragma once

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// A layer number typed as digits with Shift+Ctrl, made current when Shift or
// Ctrl is released. It never passes the last layer: a digit that would take
// it past 255 is refused and the number kept.
class PENDING_LAYER {
public:
    // False when refused (the caller beeps).
    bool AddDigit(int digit);
    bool IsPending() const { return number_ != 0; }
    // Makes the number the current layer (recorded) and clears it; false
    // when none was pending or the layer did not change.
    bool Commit(Job& job);

private:
    int number_ = 0;
};

// The view's, for its key handlers. UI thread only.
PENDING_LAYER& PendingLayer();

} // namespace kv::view
