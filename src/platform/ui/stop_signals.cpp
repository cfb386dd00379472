/*
 * Carries stop signals out of the handler through a pipe: the handler writes the signal number,
 * the notifier wakes the event loop, and Drain passes each number to the callback. Callback code
 * therefore runs as ordinary code, free of the limits on signal handlers.
 */
#include "platform/ui/stop_signals.hpp"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace kv::platform {

namespace {

// The pipe's write end for the handler, which can reach nothing else.
std::atomic<int> g_signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

void OnStopSignal(int signal) {
    // write may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a stop.
    [[maybe_unused]] const ssize_t written = write(g_signalPipe.load(), &number, 1);
    errno = saved;
}

void Catch(int signal, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action after the first delivery, which lets a second
    // signal end the process.
    action.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND);
    sigaction(signal, &action, &previous);
}

} // namespace

StopSignals::StopSignals(std::function<void(int signal)> caught) : caught_(std::move(caught)) {
    int ends[2];
    // Non-blocking ends keep the handler from hanging on a full pipe and let Drain's loop stop
    // when the pipe is empty.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make the stop signals' pipe");
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    g_signalPipe.store(writeEnd_);
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
    // The handlers go in last, when the pipe and notifier are ready to take a signal.
    Catch(SIGINT, previousInterrupt_);
    Catch(SIGTERM, previousTerminate_);
}

StopSignals::~StopSignals() {
    // Handlers come off before the pipe closes, so a late signal cannot write to a closed or
    // reused descriptor.
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
    g_signalPipe.store(-1);
    notifier_.reset();
    close(readEnd_);
    close(writeEnd_);
}

void StopSignals::Drain() {
    unsigned char number = 0;
    while (read(readEnd_, &number, 1) == 1) {
        if (caught_) {
            caught_(number);
        }
    }
}

} // namespace kv::platform
