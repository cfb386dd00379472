#pragma once

namespace kv {

// The program-wide run state; any thread may read it.
enum RunState : int {
    kRunStarting = 0,
    // Start-up has registered the window class and is about to make windows.
    kRunInitialising = 1,
    // The main frame has loaded its registry values.
    kRunRunning = 2,
    // The main frame's window is being destroyed.
    kRunClosing = 3,
};

RunState GetRunState();
void SetRunState(RunState state);

} // namespace kv
