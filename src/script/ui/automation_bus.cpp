/*
 * Puts the automation objects on the session bus and takes them off again. Start connects, builds
 * the handler object, registers it and moves it to the bus thread; Shutdown, which the destructor
 * also runs, undoes this in a fixed order. A non-null objects_ marks a running bus.
 */
#include "script/ui/automation_bus.hpp"

#include "platform/system.hpp"
#include "platform/ui/event_gate.hpp"
#include "script/automation/automation_description.hpp"
#include "script/ui/automation_bus_objects.hpp"

#include <QDBusConnection>
#include <atomic>
#include <optional>
#include <string>

namespace kv {

namespace {

// Each bus start in the process gets a connection of its own.
QString NextConnectionName() {
    // Qt looks connections up by name across the process, so a reused name could return an older
    // connection. The first is "kelvarine-automation-1".
    static std::atomic<int> started = 0;
    return QStringLiteral("kelvarine-automation-%1").arg(++started);
}

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

AutomationBus::AutomationBus(platform::EventGate& gate, const DispatchTable& table,
                             std::function<void()> lastObjectGone)
    : gate_(gate), table_(table), lastObjectGone_(std::move(lastObjectGone)), queue_(gate) {
    thread_.setObjectName(QStringLiteral("automation bus"));
}

AutomationBus::~AutomationBus() {
    Shutdown();
}

bool AutomationBus::Start() {
    // The address is taken as given: no bus is launched for the program.
    const std::optional<std::string> address =
        platform::Environment().Variable("DBUS_SESSION_BUS_ADDRESS");
    if (!address || address->empty() || objects_ != nullptr) {
        return false;
    }
    connectionName_ = NextConnectionName();
    QDBusConnection connection =
        QDBusConnection::connectToBus(QString::fromStdString(*address), connectionName_);
    if (!connection.isConnected()) {
        // Qt keeps even a failed connection under its name until it is removed.
        QDBusConnection::disconnectFromBus(connectionName_);
        connectionName_.clear();
        return false;
    }
    objects_ = new AutomationBusObjects(connection, table_, queue_, [this] {
        // The callback arrives on the bus thread. The count is checked again on the UI thread, as
        // a client may have made a new object before the posted call runs.
        gate_.Post([this] {
            if (!HoldsObjects() && lastObjectGone_) {
                lastObjectGone_();
            }
        });
    });
    // Registered while still on this thread: the registration makes a child
    // of the object, which moves with it.
    connection.registerVirtualObject(Utf8(kAutomationFactoryPath), objects_,
                                     QDBusConnection::SubPath);
    objects_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, objects_, &QObject::deleteLater);
    thread_.start();
    // Another program may own the name already; Start still succeeds then, with ownsName_ false.
    ownsName_ = connection.registerService(Utf8(kAutomationServiceName));
    return true;
}

bool AutomationBus::HoldsObjects() const {
    return objects_ != nullptr && objects_->ObjectCount() > 0;
}

void AutomationBus::Shutdown() {
    if (objects_ == nullptr) {
        return;
    }
    // Must precede the wait below: the bus thread may be blocked on a queued call that only this
    // thread could run, and each would wait for the other.
    queue_.CancelWaiting(true);
    QDBusConnection connection(connectionName_);
    connection.unregisterObject(Utf8(kAutomationFactoryPath), QDBusConnection::UnregisterTree);
    if (ownsName_) {
        connection.unregisterService(Utf8(kAutomationServiceName));
    }
    thread_.quit();
    thread_.wait();
    // The thread deleted the object as it finished, so the pointer is only cleared here.
    objects_ = nullptr;
    ownsName_ = false;
    QDBusConnection::disconnectFromBus(connectionName_);
}

} // namespace kv
