#pragma once

#include "platform/event_pump.hpp"
#include "platform/ui/event_gate.hpp"

#include <QElapsedTimer>
#include <functional>

namespace kv::platform {

// The event pump over the gate: everything it processes, it processes with
// the gate closed.
class QtEventPump final : public IEventPump {
public:
    explicit QtEventPump(EventGate& gate) : gate_(gate) {}

    bool PumpPending(bool idle) override;
    bool TakeAbortKey() override;
    void DiscardAbortKeys() override { gate_.DiscardAbortKeys(); }
    int WaitForKey() override;

    // The application's idle step, called with 0, 1, 2, ... until it returns
    // false; none until the shell sets one.
    void SetIdleWork(std::function<bool(long)> work) { idleWork_ = std::move(work); }

private:
    void RunIdleWork();

    EventGate& gate_;
    std::function<bool(long)> idleWork_;
    QElapsedTimer sinceKeyCheck_;
};

} // namespace kv::platform
