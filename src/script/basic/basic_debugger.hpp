#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

namespace kv {

// Holds a run at breakpoints and steps. The run's thread waits in
// BeforeStatement; any other thread gives the commands. A held run goes on
// when told to, or at Wake once its stop flag is set.
class BasicDebugger {
public:
    // Called on the run's thread with the line it holds at.
    explicit BasicDebugger(std::function<void(int line)> held = {});

    // Run's thread, before each statement at its call depth.
    void BeforeStatement(int line, int depth, const std::atomic<bool>* stop);

    // Hold at the next statement.
    void Pause();
    // A held run goes on until a breakpoint.
    void Continue();
    // A held run goes on to the next statement; into calls, over them, or
    // until the current procedure has returned.
    void StepInto();
    void StepOver();
    void StepOut();
    // Lets a held run see its stop flag.
    void Wake();

    void ToggleBreak(int line);
    void SetBreaks(std::set<int> lines);
    void ClearBreaks();
    std::set<int> Breaks() const;
    // The line the run is held at; 0 when it is not held.
    int HeldLine() const;

private:
    enum class Mode { Run, Hold, Into, Over, Out };

    void Arm();
    void Resume(Mode mode);

    std::function<void(int line)> held_;
    mutable std::mutex mutex_;
    std::condition_variable resumed_;
    // Whether BeforeStatement needs the lock: a mode other than Run, or
    // breakpoints.
    std::atomic<bool> armed_{false};
    Mode mode_ = Mode::Run;
    std::set<int> breaks_;
    int heldLine_ = 0;
    int heldDepth_ = 0;
    bool woken_ = false;
};

} // namespace kv
