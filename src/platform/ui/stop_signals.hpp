#pragma once

#include <csignal>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace kv::platform {

// SIGINT and SIGTERM brought to the UI thread: while the object lives,
// either signal no longer ends the process but reaches `caught` with its
// number from the event loop. The handler only writes the number into a
// pipe; a second signal of the same kind ends the process as usual, for a
// stop that never comes. One object at a time.
class StopSignals {
public:
    explicit StopSignals(std::function<void(int signal)> caught);
    // Puts the previous handlers back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void Drain();

    std::function<void(int signal)> caught_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
};

} // namespace kv::platform
