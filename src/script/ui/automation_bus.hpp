#pragma once

#include "script/ui/ui_call_queue.hpp"

#include <QString>
#include <QThread>
#include <functional>

namespace kv {

class AutomationBusObjects;
class DispatchTable;

namespace platform {
class EventGate;
}

// The automation objects on the D-Bus session bus: the factory at
// /Kelvarine/Tool under the name "Kelvarine.Tool" when no other program owns
// it. The bus thread checks and answers every call; the members run on the
// UI thread through the call queue, so the UI thread never waits for the bus.
// UI thread only.
class AutomationBus {
public:
    // lastObjectGone runs on the UI thread each time the last object a
    // client held goes.
    AutomationBus(platform::EventGate& gate, const DispatchTable& table,
                  std::function<void()> lastObjectGone);
    ~AutomationBus();
    AutomationBus(const AutomationBus&) = delete;
    AutomationBus& operator=(const AutomationBus&) = delete;

    // Connects to the session bus at the address the environment names and
    // serves the factory; false without a session bus.
    bool Start();
    bool OwnsName() const { return ownsName_; }
    // True while any client holds an object.
    bool HoldsObjects() const;
    // Answers every waiting call, stops the bus thread and leaves the bus;
    // the objects die with it.
    void Shutdown();

private:
    platform::EventGate& gate_;
    const DispatchTable& table_;
    std::function<void()> lastObjectGone_;
    UiCallQueue queue_;
    QThread thread_;
    QString connectionName_;
    // Lives on the bus thread, which deletes it when it ends.
    AutomationBusObjects* objects_ = nullptr;
    bool ownsName_ = false;
};

} // namespace kv
