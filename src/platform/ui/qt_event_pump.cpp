#include "platform/ui/qt_event_pump.hpp"

#include <QCoreApplication>
#include <QEventLoop>

namespace kv::platform {

namespace {

// Abort polls come from the inner loops of long operations; looking for new
// keys more often than this would spend their time in the event loop.
constexpr qint64 kKeyCheckIntervalMs = 100;

} // namespace

void QtEventPump::RunIdleWork() {
    if (!idleWork_) {
        return;
    }
    for (long count = 0; idleWork_(count); ++count) {
    }
}

bool QtEventPump::PumpPending(bool idle) {
    if (idle) {
        RunIdleWork();
    }
    {
        const EventGate::Hold hold(gate_);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (gate_.QuitWaiting()) {
        return false;
    }
    if (idle) {
        RunIdleWork();
    }
    return true;
}

bool QtEventPump::TakeAbortKey() {
    if (gate_.TakeAbortKey()) {
        return true;
    }
    if (sinceKeyCheck_.isValid() && sinceKeyCheck_.elapsed() < kKeyCheckIntervalMs) {
        return false;
    }
    sinceKeyCheck_.start();
    const EventGate::Hold hold(gate_);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return gate_.TakeAbortKey();
}

int QtEventPump::WaitForKey() {
    const EventGate::Hold hold(gate_);
    gate_.BeginKeyWait();
    QEventLoop loop;
    QObject::connect(&gate_, &EventGate::keyWaitEnded, &loop, &QEventLoop::quit);
    if (!gate_.QuitWaiting()) {
        loop.exec();
    }
    gate_.EndKeyWait();
    return gate_.WaitedKey() >= 0 ? gate_.WaitedKey() : KeyEscape;
}

} // namespace kv::platform
