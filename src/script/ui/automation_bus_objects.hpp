#pragma once

#include "script/basic/script_server.hpp"
#include "script/ui/ui_call_queue.hpp"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class QDBusMessage;
class QDBusServiceWatcher;

namespace kv {

class DispatchTable;
struct DispatchMember;

// The factory and the automation objects its clients made, served at
// /Kelvarine/Tool and /Kelvarine/Tool/N on the bus thread. Each call is
// checked there (the caller's user, the object, the member) and runs on the
// UI thread through the call queue; an object dies with Release or with
// its owner's connection.
class AutomationBusObjects final : public QDBusVirtualObject {
public:
    // lastObjectGone runs on the bus thread each time the last object goes.
    AutomationBusObjects(QDBusConnection connection, const DispatchTable& table, UiCallQueue& queue,
                         std::function<void()> lastObjectGone);
    ~AutomationBusObjects() override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // Any thread.
    int ObjectCount() const { return objectCount_.load(); }

private:
    // A typed method: the member and how it is called.
    struct TypedMethod {
        const DispatchMember* member = nullptr;
        int kind = 0;
    };
    struct HeldObject {
        std::unique_ptr<ScriptServer> server;
        QString owner;
    };

    bool IsCallerAllowed(const QDBusMessage& message) const;
    void CreateObject(const QDBusMessage& message);
    void CallObject(const QDBusMessage& message, std::uint64_t number);
    ScriptVariant Call(ScriptServer& server, int id, int kind, const QVariantList& arguments);
    void ReleaseObject(std::uint64_t number);
    void ReleaseObjectsOf(const QString& owner);
    void Reply(const QDBusMessage& reply) const;

    QDBusConnection connection_;
    const DispatchTable& table_;
    UiCallQueue& queue_;
    std::function<void()> lastObjectGone_;
    QDBusServiceWatcher* ownerWatch_;
    std::unordered_map<std::string, TypedMethod> typedMethods_;
    std::map<std::uint64_t, HeldObject> objects_;
    std::uint64_t lastNumber_ = 0;
    std::atomic<int> objectCount_ = 0;
};

} // namespace kv
