/*
 * Guards the board with a gate that counts readers under one mutex. The UI thread opens it with a
 * grant, and each scope taken while it is open adds a reader that its destructor removes. A scope
 * that was refused is not counted and so removes nothing.
 */
#include "board/store/board_read_scope.hpp"

#include "foundation/reporting/reporting_state.hpp"

#include <cassert>
#include <condition_variable>
#include <mutex>

namespace kv {

namespace {

struct ReadGate {
    std::mutex mutex;
    std::condition_variable readersLeft;
    bool open = false;
    int readers = 0;
};

ReadGate& Gate() {
    static ReadGate gate;
    return gate;
}

} // namespace

BoardReadGrant::BoardReadGrant() {
    AssertUiThread();
    ReadGate& gate = Gate();
    const std::lock_guard lock(gate.mutex);
    assert(!gate.open && "board read grants do not nest");
    gate.open = true;
}

BoardReadGrant::~BoardReadGrant() {
    ReadGate& gate = Gate();
    std::unique_lock lock(gate.mutex);
    // Closed before the wait, so the count can only fall. The wait releases the mutex, which
    // leaving readers need to count themselves out; the last one wakes this thread.
    gate.open = false;
    gate.readersLeft.wait(lock, [&] { return gate.readers == 0; });
}

BoardReadScope::BoardReadScope() {
    ReadGate& gate = Gate();
    const std::lock_guard lock(gate.mutex);
    granted_ = gate.open;
    if (granted_) {
        ++gate.readers;
    }
}

BoardReadScope::~BoardReadScope() {
    if (!granted_) {
        return;
    }
    ReadGate& gate = Gate();
    const std::lock_guard lock(gate.mutex);
    if (--gate.readers == 0) {
        gate.readersLeft.notify_all();
    }
}

bool IsBoardReadGranted() {
    ReadGate& gate = Gate();
    const std::lock_guard lock(gate.mutex);
    return gate.open;
}

#ifndef NDEBUG
void AssertBoardWritable() {
    AssertUiThread();
    assert(!IsBoardReadGranted() && "the board changed while a read grant was open");
}
#endif

} // namespace kv
