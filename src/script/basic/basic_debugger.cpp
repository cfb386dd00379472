/*
 * Makes the run's thread wait between statements until another thread's command changes the mode.
 * The mutex guards the mode, the breakpoints and the held position, while armed_ mirrors whether
 * there is anything to check. Each change to the mode by a command, or to the breakpoints, must
 * therefore be followed by Arm under the same lock.
 */
#include "script/basic/basic_debugger.hpp"

#include <utility>

namespace kv {

BasicDebugger::BasicDebugger(std::function<void(int line)> held) : held_(std::move(held)) {}

void BasicDebugger::BeforeStatement(int line, int depth, const std::atomic<bool>* stop) {
    // Keeps an undisturbed run free of locking. The relaxed load may see a command slightly late,
    // but the state itself is read only under the mutex.
    if (!armed_.load(std::memory_order_relaxed)) {
        return;
    }
    std::unique_lock lock(mutex_);
    // After a hold at depth 2, Over holds again at depth 2 or less and Out at depth 1 or less. A
    // breakpoint holds in every mode.
    const bool hold = mode_ == Mode::Hold || mode_ == Mode::Into ||
                      (mode_ == Mode::Over && depth <= heldDepth_) ||
                      (mode_ == Mode::Out && depth < heldDepth_) || breaks_.contains(line);
    if (!hold) {
        return;
    }
    mode_ = Mode::Hold;
    heldLine_ = line;
    heldDepth_ = depth;
    // Cleared before the callback, so a Wake that arrives during it is still seen by the wait.
    woken_ = false;
    if (held_) {
        // The mutex is not recursive, so it is released for a callback that may call HeldLine or
        // give a command. A command given meanwhile has already changed mode_, and the wait then
        // ends at once.
        lock.unlock();
        held_(line);
        lock.lock();
    }
    resumed_.wait(
        lock, [&] { return mode_ != Mode::Hold || woken_ || (stop != nullptr && stop->load()); });
    heldLine_ = 0;
    Arm();
}

void BasicDebugger::Pause() {
    const std::lock_guard lock(mutex_);
    // A held run is left alone, since its mode_ may already carry a command it has yet to wake up
    // for.
    if (heldLine_ == 0) {
        mode_ = Mode::Hold;
        Arm();
    }
}

void BasicDebugger::Resume(Mode mode) {
    {
        const std::lock_guard lock(mutex_);
        mode_ = mode;
        Arm();
    }
    resumed_.notify_all();
}

void BasicDebugger::Continue() {
    Resume(Mode::Run);
}

void BasicDebugger::StepInto() {
    Resume(Mode::Into);
}

void BasicDebugger::StepOver() {
    Resume(Mode::Over);
}

void BasicDebugger::StepOut() {
    Resume(Mode::Out);
}

void BasicDebugger::Wake() {
    {
        const std::lock_guard lock(mutex_);
        woken_ = true;
        mode_ = Mode::Run;
        Arm();
    }
    resumed_.notify_all();
}

void BasicDebugger::ToggleBreak(int line) {
    const std::lock_guard lock(mutex_);
    if (!breaks_.erase(line)) {
        breaks_.insert(line);
    }
    Arm();
}

void BasicDebugger::SetBreaks(std::set<int> lines) {
    const std::lock_guard lock(mutex_);
    breaks_ = std::move(lines);
    Arm();
}

void BasicDebugger::ClearBreaks() {
    SetBreaks({});
}

std::set<int> BasicDebugger::Breaks() const {
    const std::lock_guard lock(mutex_);
    return breaks_;
}

int BasicDebugger::HeldLine() const {
    const std::lock_guard lock(mutex_);
    return heldLine_;
}

void BasicDebugger::Arm() {
    armed_.store(mode_ != Mode::Run || !breaks_.empty(), std::memory_order_relaxed);
}

} // namespace kv
