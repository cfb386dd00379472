#pragma once

#include "app/shell/app_messages.hpp"
#include "platform/ui/event_gate.hpp"

#include <atomic>
#include <memory>

namespace kv {

// The private message's deferral over the event gate: a queued call waits
// while a command holds the gate and runs after the calls posted before it; a
// delayed one is a single-shot timer that then queues it. Calls that run
// after the poster is gone are dropped (and what they hold is freed).
class QtAppMessagePoster final : public IAppMessagePoster {
public:
    explicit QtAppMessagePoster(platform::EventGate& gate);
    ~QtAppMessagePoster() override;
    QtAppMessagePoster(const QtAppMessagePoster&) = delete;
    QtAppMessagePoster& operator=(const QtAppMessagePoster&) = delete;

    void Queue(std::function<void()> call) override;
    void QueueAfter(std::chrono::milliseconds delay, std::function<void()> call) override;

private:
    std::function<void()> WhileAlive(std::function<void()> call) const;

    platform::EventGate& gate_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

} // namespace kv
