#pragma once

namespace kv {

// The board belongs to the UI thread. A background reader (rendering, checks)
// reads it only inside a BoardReadScope, and a scope is granted only while
// the UI thread holds a BoardReadGrant. While a grant is open the UI thread
// leaves the store unchanged; closing the grant turns new readers away and
// waits for the live ones to leave, so that a change after it races with none.

class BoardReadGrant {
public:
    // UI thread only; grants do not nest.
    BoardReadGrant();
    // Blocks until every scope taken under the grant has ended, so the UI
    // thread must not hold one of them itself.
    ~BoardReadGrant();
    BoardReadGrant(const BoardReadGrant&) = delete;
    BoardReadGrant& operator=(const BoardReadGrant&) = delete;
};

class BoardReadScope {
public:
    // Any thread. Without an open grant the scope is not granted and the
    // caller must not read the board.
    BoardReadScope();
    ~BoardReadScope();
    BoardReadScope(const BoardReadScope&) = delete;
    BoardReadScope& operator=(const BoardReadScope&) = delete;

    bool granted() const { return granted_; }

private:
    bool granted_;
};

bool IsBoardReadGranted();

// Every path that changes the store calls this: in debug builds it asserts
// the UI thread and that no read grant is open. It costs nothing in release
// builds, where it sits on the path of every element added.
#ifdef NDEBUG
inline void AssertBoardWritable() {}
#else
void AssertBoardWritable();
#endif

} // namespace kv
