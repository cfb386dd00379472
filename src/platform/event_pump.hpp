#pragma once

namespace kv::platform {

enum KeyCode : int {
    KeyCtrlBreak = 3,
    KeyEnter = 13,
    KeyPause = 19,
    KeyEscape = 27,
};

// The engine's view of the event loop. While the application is busy only the
// progress dialog receives user input; every other input event and every posted
// command waits and is delivered, in order, once the operation has ended. Abort
// keys pressed meanwhile only set a flag that TakeAbortKey reports, so no
// command can start on the board in the middle of an operation and no exception
// ever has to cross the event loop.
// The headless one is in place from the start (platform.hpp); the Qt shell
// installs the real one.
class IEventPump {
public:
    virtual ~IEventPump() = default;
    // Processes the pending events under the rule above; false when the
    // application was asked to quit. With idle, idle work runs before and after.
    virtual bool PumpPending(bool idle) = 0;
    // True once for each press of Escape, Pause or Ctrl+Break (which X11 and
    // Wayland deliver as Ctrl+Pause) since the last call; other queued key
    // presses are processed.
    virtual bool TakeAbortKey() = 0;
    // Forgets the abort keys not yet taken: the work they were pressed to
    // stop has ended, and they must not stop the next. A pump that counts no
    // keys has none to forget.
    virtual void DiscardAbortKeys() {}
    // Waits for the next key press and returns its code.
    virtual int WaitForKey() = 0;
};

} // namespace kv::platform
