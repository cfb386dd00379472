/*
 * Defers calls to the event gate, each wrapped so that it looks at a shared flag just before it
 * runs. The destructor clears the flag, and every wrapper holds its own reference to it, so a
 * waiting call can outlive the poster and still read it.
 */
#include "app/ui/frame/app_message_poster.hpp"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

namespace kv {

QtAppMessagePoster::QtAppMessagePoster(platform::EventGate& gate) : gate_(gate) {}

QtAppMessagePoster::~QtAppMessagePoster() {
    alive_->store(false);
}

std::function<void()> QtAppMessagePoster::WhileAlive(std::function<void()> call) const {
    return [alive = alive_, call = std::move(call)] {
        if (alive->load()) {
            call();
        }
    };
}

void QtAppMessagePoster::Queue(std::function<void()> call) {
    gate_.Post(WhileAlive(std::move(call)));
}

void QtAppMessagePoster::QueueAfter(std::chrono::milliseconds delay, std::function<void()> call) {
    // The timer must be started on the gate's thread, whoever asks.
    QPointer<platform::EventGate> gate(&gate_);
    std::function<void()> guarded = WhileAlive(std::move(call));
    QMetaObject::invokeMethod(
        &gate_,
        [gate, delay, guarded] {
            QTimer::singleShot(delay, gate.data(), [gate, guarded] {
                // The gate may be destroyed while the timer waits; the QPointer is then null and
                // the call is dropped.
                if (gate) {
                    gate->Post(guarded);
                }
            });
        },
        Qt::QueuedConnection);
}

} // namespace kv
