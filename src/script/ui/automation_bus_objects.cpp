/*
 * Serves D-Bus calls for the factory and for the objects it creates. Each message passes the user
 * check first, then goes by its path to the factory or to one numbered object, where the method
 * name and signature choose the action. Member calls are converted to script values, run through
 * the call queue, and their results are converted back for the reply. The object map is touched
 * only on the thread this handler lives on and so has no lock; the atomic count is what other
 * threads read. Objects leave the map through ReleaseObject, whether the client asked or vanished.
 */
#include "script/ui/automation_bus_objects.hpp"

#include "script/automation/automation_description.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_error.hpp"
#include "script/ui/automation_bus_values.hpp"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

namespace {

const QString kBusDaemon = QStringLiteral("org.freedesktop.DBus");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
// A bus daemon that does not answer within this time is taken as a refusal.
constexpr int kDaemonTimeoutMs = 5000;

QString FactoryPath() {
    return QString::fromUtf8(kAutomationFactoryPath.data(),
                             static_cast<qsizetype>(kAutomationFactoryPath.size()));
}

// Number 3 gives the factory's path followed by "/3".
QString ObjectPath(std::uint64_t number) {
    return FactoryPath() + QLatin1Char('/') + QString::number(number);
}

QString Latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The object number of /Kelvarine/Tool/N; 0 for any other path.
std::uint64_t ObjectNumberOfPath(const QString& path) {
    const QString prefix = FactoryPath() + QLatin1Char('/');
    if (!path.startsWith(prefix)) {
        return 0;
    }
    bool ok = false;
    // The whole rest of the path must be a number, so "3/x" gives 0. Object numbers start at 1,
    // which leaves 0 free to mean no object.
    const std::uint64_t number = path.mid(prefix.size()).toULongLong(&ok);
    return ok ? number : 0;
}

// Blocks the calling thread until the answer or the timeout. Failure comes back as an error
// message, not an exception, so callers check the reply's type before reading its arguments.
QDBusMessage AskBusDaemon(const QDBusConnection& connection, const QString& method,
                          const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kBusDaemon, QStringLiteral("/org/freedesktop/DBus"), kBusDaemon, method);
    call << name;
    return connection.call(call, QDBus::Block, kDaemonTimeoutMs);
}

// The Invoke call's argument list (av).
QVariantList InvokeArguments(const QVariant& argument) {
    QVariantList list;
    // Qt hands over a nested array still packed in a QDBusArgument; streaming it out unpacks the
    // elements.
    argument.value<QDBusArgument>() >> list;
    return list;
}

} // namespace

// The watcher is a child of this object, so it moves to the bus thread and is deleted along with
// it.
AutomationBusObjects::AutomationBusObjects(QDBusConnection connection, const DispatchTable& table,
                                           UiCallQueue& queue, std::function<void()> lastObjectGone)
    : connection_(std::move(connection)), table_(table), queue_(queue),
      lastObjectGone_(std::move(lastObjectGone)),
      ownerWatch_(new QDBusServiceWatcher(QString(), connection_,
                                          QDBusServiceWatcher::WatchForUnregistration, this)) {
    // A method gets one entry; any other member gets two, one to read it and one to write it. The
    // entries point at the table's own members, which must therefore stay in place while this
    // object lives.
    for (const DispatchMember& member : table_.Members()) {
        if (member.kind == DispatchMemberKind::Method) {
            typedMethods_[TypedGetName(member)] = {&member, kDispatchMethod};
        } else {
            typedMethods_[TypedGetName(member)] = {&member, kDispatchGet};
            typedMethods_[TypedPutName(member)] = {&member, kDispatchPut};
        }
    }
    // With this object as the context, the release runs on the object's own thread, in turn with
    // message handling.
    QObject::connect(ownerWatch_, &QDBusServiceWatcher::serviceUnregistered, this,
                     [this](const QString& owner) { ReleaseObjectsOf(owner); });
}

AutomationBusObjects::~AutomationBusObjects() = default;

QString AutomationBusObjects::introspect(const QString&) const {
    // Introspect is answered whole by handleMessage.
    return {};
}

// Returning false leaves the message to Qt; true means a reply was sent here. The user check comes
// before all else, so even Introspect is refused to other users.
bool AutomationBusObjects::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage) {
        return false;
    }
    if (!IsCallerAllowed(message)) {
        Reply(message.createErrorReply(QDBusError::AccessDenied,
                                       QStringLiteral("Only the user's own programs may call")));
        return true;
    }
    const bool introspect =
        message.interface() == kIntrospectable && message.member() == QLatin1String("Introspect");
    if (message.path() == FactoryPath()) {
        if (introspect) {
            Reply(message.createReply(QString::fromStdString(AutomationFactoryDescription())));
        } else if (message.member() == QLatin1String("CreateObject") &&
                   message.signature().isEmpty()) {
            CreateObject(message);
        } else {
            Reply(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
        }
        return true;
    }
    const std::uint64_t number = ObjectNumberOfPath(message.path());
    // Covers released objects, numbers not yet given out and malformed paths, which all come here
    // as a number without an entry.
    if (!objects_.contains(number)) {
        Reply(message.createErrorReply(QStringLiteral("Kelvarine.Error.UnknownObject"),
                                       message.path()));
        return true;
    }
    if (introspect) {
        Reply(message.createReply(
            QString::fromStdString(AutomationObjectDescription(table_.Members()))));
        return true;
    }
    CallObject(message, number);
    return true;
}

// The user id comes from the bus daemon, which knows the sender's connection, and not from
// anything the message says. An error, a timeout or an unexpected reply counts as not allowed.
bool AutomationBusObjects::IsCallerAllowed(const QDBusMessage& message) const {
    const QDBusMessage reply =
        AskBusDaemon(connection_, QStringLiteral("GetConnectionUnixUser"), message.service());
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        return false;
    }
    return IsAutomationCallerAllowed(reply.arguments().front().toUInt());
}

void AutomationBusObjects::CreateObject(const QDBusMessage& message) {
    // Numbers are not reused after a release, so an old path cannot reach a newer object.
    const std::uint64_t number = ++lastNumber_;
    const QString path = ObjectPath(number);
    const QString owner = message.service();
    // The listener runs on the UI thread and may outlive the object's entry.
    ScriptServer::DoneListener onDone = [connection = connection_, path, owner](int processId) {
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            owner, path, Latin1(kAutomationEventsInterface), QStringLiteral("OnDone"));
        signal << processId;
        connection.send(signal);
    };
    auto server = std::make_unique<ScriptServer>(table_, std::move(onDone));
    const QDBusMessage processId =
        AskBusDaemon(connection_, QStringLiteral("GetConnectionUnixProcessID"), owner);
    // Replaces this program's own process id, set by the constructor, with the client's; 0 when
    // the daemon cannot tell.
    server->Fields().ownerProcessId =
        processId.type() == QDBusMessage::ReplyMessage && processId.arguments().size() == 1
            ? static_cast<std::int64_t>(processId.arguments().front().toUInt())
            : 0;
    objects_[number] = {std::move(server), owner};
    ++objectCount_;
    ownerWatch_->addWatchedService(owner);
    Reply(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
    // An owner gone before the watch began is never reported by it.
    const QDBusMessage hasOwner = AskBusDaemon(connection_, QStringLiteral("NameHasOwner"), owner);
    if (hasOwner.type() == QDBusMessage::ReplyMessage && !hasOwner.arguments().isEmpty() &&
        !hasOwner.arguments().front().toBool()) {
        // If the watcher reports the same owner as well, the second release finds nothing left to
        // do. A failed query keeps the object.
        ReleaseObjectsOf(owner);
    }
}

// The fixed methods match on name and signature together; anything else is looked up among the
// typed methods by name alone. Exceptions from conversion or from the member end here as error
// replies, so none passes into Qt.
void AutomationBusObjects::CallObject(const QDBusMessage& message, std::uint64_t number) {
    const QString member = message.member();
    const QString signature = message.signature();
    try {
        ScriptServer& server = *objects_.at(number).server;
        if (member == QLatin1String("Release") && signature.isEmpty()) {
            // Replies first, because the release may run the last-object callback. The server
            // reference dangles after the release and must not be used again.
            Reply(message.createReply());
            ReleaseObject(number);
        } else if (member == QLatin1String("GetIDsOfNames") && signature == QLatin1String("as")) {
            QList<int> ids;
            for (const QString& name : message.arguments().front().toStringList()) {
                const std::optional<int> id = server.IdOfName(name.toStdString());
                if (!id) {
                    // One unknown name fails the whole request: with a known first name and an
                    // unknown second, the client gets the error and no ids.
                    Reply(message.createErrorReply(QStringLiteral("Kelvarine.Error.UnknownName"),
                                                   name));
                    return;
                }
                ids.push_back(*id);
            }
            Reply(message.createReply(QVariant::fromValue(ids)));
        } else if (member == QLatin1String("Invoke") && signature == QLatin1String("iiav")) {
            // The signature test guarantees the three arguments, so the indexes below are in
            // range.
            const QVariantList arguments = message.arguments();
            const int id = arguments[0].toInt();
            const ScriptVariant result =
                Call(server, id, arguments[1].toInt(), InvokeArguments(arguments[2]));
            const DispatchMember* called = table_.MemberOfId(id);
            // The member's declared type decides the bus type. An empty result, an unknown id or a
            // member without a result type falls back to the type the value itself has.
            const QVariant value =
                result.IsEmpty() || called == nullptr || called->result == DispatchType::None
                    ? BusValueOfResult(result)
                    : BusValueOfType(result, called->result);
            Reply(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        } else if (auto typed = typedMethods_.find(member.toStdString());
                   typed != typedMethods_.end()) {
            const TypedMethod& method = typed->second;
            const ScriptVariant result =
                Call(server, method.member->id, method.kind, message.arguments());
            // An invalid QVariant stands for no value: a put, or a method with no result type, is
            // answered with an empty reply.
            const QVariant value = method.kind == kDispatchPut
                                       ? QVariant()
                                       : BusValueOfType(result, method.member->result);
            Reply(value.isValid() ? message.createReply(value) : message.createReply());
        } else {
            Reply(message.createErrorReply(QDBusError::UnknownMethod, member));
        }
    } catch (const BasicError& error) {
        Reply(message.createErrorReply(BusErrorName(error.Number()),
                                       QString::fromStdString(error.what())));
    } catch (const std::exception& error) {
        // Other exceptions carry no BASIC error number, so 0 is passed.
        Reply(message.createErrorReply(BusErrorName(0), QString::fromStdString(error.what())));
    } catch (...) {
        Reply(message.createErrorReply(BusErrorName(0), member));
    }
}

// Arguments are converted before anything is queued, so an unsupported type throws here without
// involving the UI thread. The closure owns a copy of the values but only refers to the server,
// which must live until the call is done.
ScriptVariant AutomationBusObjects::Call(ScriptServer& server, int id, int kind,
                                         const QVariantList& arguments) {
    std::vector<ScriptVariant> values;
    values.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QVariant& argument : arguments) {
        values.push_back(ScriptValueOfBusArgument(argument));
    }
    return queue_.Call([&server, id, kind, values] { return server.Invoke(id, kind, values); });
}

void AutomationBusObjects::ReleaseObject(std::uint64_t number) {
    // Copied, since erasing the entry destroys the string it holds.
    const QString owner = objects_.at(number).owner;
    objects_.erase(number);
    --objectCount_;
    const bool ownerHoldsMore =
        std::any_of(objects_.begin(), objects_.end(),
                    [&owner](const auto& held) { return held.second.owner == owner; });
    // An owner of objects 1 and 2 that releases 1 stays watched, so that 2 is still released if
    // its connection goes.
    if (!ownerHoldsMore) {
        ownerWatch_->removeWatchedService(owner);
    }
    // The count was lowered above, so the callback already sees it at zero.
    if (objects_.empty() && lastObjectGone_) {
        lastObjectGone_();
    }
}

void AutomationBusObjects::ReleaseObjectsOf(const QString& owner) {
    // Numbers are collected first, because ReleaseObject erases from the map and would invalidate
    // the iterator of a loop over it.
    std::vector<std::uint64_t> numbers;
    for (const auto& [number, held] : objects_) {
        if (held.owner == owner) {
            numbers.push_back(number);
        }
    }
    for (const std::uint64_t number : numbers) {
        ReleaseObject(number);
    }
}

void AutomationBusObjects::Reply(const QDBusMessage& reply) const {
    connection_.send(reply);
}

} // namespace kv
