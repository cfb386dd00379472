/*
 * Calls the program's automation objects over a real D-Bus session bus that belongs to one test.
 * PrivateBus starts the daemon; four tests then put its address into the fixture's environment and
 * start the program inside the test process, while the last lets the bus start a separate program.
 * Calls are built by Method, ObjectCall or DaemonCall and sent through Await, which runs the event
 * loop while it waits, because program and client share the UI thread. Answer, Ids and ErrorName
 * unpack the reply. The order is fixed: the bus first, then its address, then Start(), then the
 * clients.
 */
#include "app/menus/command_ids.hpp"
#include "app/shell/run_state.hpp"
#include "platform/ui/event_gate.hpp"
#include "script/automation/automation_description.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/automation/script_server_table.hpp"
#include "script/ui/automation_bus.hpp"
#include "script/ui/automation_bus_values.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace kv {

namespace {

const QString kTool = QStringLiteral("Kelvarine.Tool");
const QString kServer = QStringLiteral("Kelvarine.IScriptServer");
const QString kBusDaemon = QStringLiteral("org.freedesktop.DBus");

// A private session bus for one test: its own daemon, its services looked
// for under the scratch folder's data home, any user let in (the refusal of
// other users is the program's own).
class PrivateBus {
public:
    // Leaves address empty when the daemon does not start or prints nothing within five seconds,
    // so a test must assert on address before using the bus.
    PrivateBus(const std::string& root, const QProcessEnvironment& environment) {
        const std::string config = root + "/bus.conf";
        // The stream is a temporary that closes at the end of this statement, so the whole
        // configuration is on disk before the daemon reads it.
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
               "1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
               "<auth>EXTERNAL</auth><servicedir>"
            << root
            << "/data/dbus-1/services</servicedir><policy context=\"default\">"
               "<allow user=\"*\"/><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        // Programs the daemon starts for a call inherit its environment, which is how a
        // bus-started program gets the scratch folders and the offscreen platform.
        daemon_.setProcessEnvironment(environment);
        // With --nofork the daemon stays the direct child of this QProcess, so the destructor can
        // end it; --print-address writes the address to the standard output read below.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + QString::fromStdString(config),
                       QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead(5000)) {
            address = QString::fromUtf8(daemon_.readLine()).trimmed();
        }
    }
    // Waits for the exit so that no daemon outlives the test. As a local of the test body, the bus
    // goes before the fixture's destructor drops the client connections.
    ~PrivateBus() {
        daemon_.terminate();
        daemon_.waitForFinished();
    }

    QString address;

private:
    QProcess daemon_;
};

bool HasDaemon() {
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
}

// Each element of arguments becomes one D-Bus argument, so a list meant as a single argument has
// to be wrapped in an outer list, as Ids does with its names.
QDBusMessage Method(const QString& path, const QString& interface, const QString& member,
                    const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kTool, path, interface, member);
    message.setArguments(arguments);
    return message;
}

QDBusMessage ObjectCall(const QString& path, const QString& member,
                        const QVariantList& arguments = {}) {
    return Method(path, kServer, member, arguments);
}

QDBusMessage DaemonCall(const QString& member, const QString& name) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        kBusDaemon, QStringLiteral("/org/freedesktop/DBus"), kBusDaemon, member);
    message << name;
    return message;
}

// The reply, while the UI thread keeps serving the program's posted calls.
QDBusMessage Await(const QDBusConnection& client, const QDBusMessage& call,
                   int milliseconds = 5000) {
    // A blocking call would hold the UI thread that the program needs for its answer, and would
    // end in a timeout.
    QDBusPendingCall pending = client.asyncCall(call, milliseconds);
    // The loop waits one second longer than the call, 6000 ms for the default 5000, so that a call
    // without an answer finishes with its own timeout error before reply() is read.
    RunEventsUntil([&pending] { return pending.isFinished(); }, milliseconds + 1000);
    return pending.reply();
}

// Gives the first value of a reply. An error reply is recorded as a test failure but does not stop
// the test: the result is then whatever the error message carries first, or an invalid QVariant.
// Calls without a result go through here too, just to check that they succeed.
QVariant Answer(const QDBusConnection& client, const QDBusMessage& call) {
    const QDBusMessage reply = Await(client, call);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << call.member().toStdString() << ": " << reply.errorMessage().toStdString();
    return reply.arguments().value(0);
}

QString CreateObject(const QDBusConnection& client) {
    return Answer(client,
                  Method(QStringLiteral("/Kelvarine/Tool"),
                         QStringLiteral("Kelvarine.ClassFactory"), QStringLiteral("CreateObject")))
        .value<QDBusObjectPath>()
        .path();
}

QList<int> Ids(const QDBusConnection& client, const QString& path, const QStringList& names) {
    // A D-Bus array of integers arrives still marshalled, as a QDBusArgument inside the variant,
    // so it needs qdbus_cast rather than value().
    return qdbus_cast<QList<int>>(
        Answer(client, ObjectCall(path, QStringLiteral("GetIDsOfNames"), {names})));
}

// A call that succeeds has an empty error name, so comparing the result with an expected error
// also fails when the call was wrongly accepted.
QString ErrorName(const QDBusConnection& client, const QDBusMessage& call) {
    return Await(client, call).errorName();
}

class AutomationBusTest : public ShellTest {
protected:
    // Qt keeps named connections in a process-wide table until they are disconnected. The names
    // start again at test-client-0 for each test, and connectToBus would hand back an old
    // connection still stored under that name.
    ~AutomationBusTest() override {
        for (const QString& name : clients_) {
            QDBusConnection::disconnectFromBus(name);
        }
    }

    // Used both for the daemon and for the --register run, so the data home that registration sees
    // is the one whose dbus-1/services folder the bus configuration lists.
    QProcessEnvironment BusEnvironment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(root + "/home"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(root + "/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           QString::fromStdString(root + "/config"));
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(root + "/tmp"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    QDBusConnection Client(const QString& address) {
        // The name takes the count before the push, so the first client is test-client-0 and the
        // second test-client-1; two clients of one test never share a connection.
        clients_.push_back(QStringLiteral("test-client-%1").arg(clients_.size()));
        return QDBusConnection::connectToBus(address, clients_.back());
    }

private:
    std::vector<QString> clients_;
};

// The program started in process on a private bus; two clients call it as
// outside programs do.
TEST_F(AutomationBusTest, ClientsCallMembersAndHearDone) {
    if (!HasDaemon()) {
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    PrivateBus bus(root, BusEnvironment());
    ASSERT_FALSE(bus.address.isEmpty());
    // Has to be set before Start(), so that the program comes up on the private bus and not on the
    // session bus of whoever runs the tests.
    system.environment.variables["DBUS_SESSION_BUS_ADDRESS"] = bus.address.toStdString();
    ASSERT_TRUE(Start());
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    const QDBusConnection client = Client(bus.address);
    ASSERT_TRUE(client.isConnected());

    const QString first = CreateObject(client);
    const QString second = CreateObject(client);
    ASSERT_EQ(first, QStringLiteral("/Kelvarine/Tool/1"));
    ASSERT_EQ(second, QStringLiteral("/Kelvarine/Tool/2"));
    // Names are matched without regard to case, and the answer holds one id per name asked for:
    // both spellings give 70.
    EXPECT_EQ(Ids(client, first, {"importx", "IMPORTX"}), (QList<int>{70, 70}));
    EXPECT_EQ(ErrorName(client, ObjectCall(first, QStringLiteral("GetIDsOfNames"),
                                           {QStringList{"NoSuchMember"}})),
              QStringLiteral("Kelvarine.Error.UnknownName"));

    // The last error number is shared by all objects: it is cleared through the first, the second
    // is given a mode that does not exist, and the first then reads 136. The bad mode is still a
    // normal reply on the bus, which Answer checks.
    Answer(client, ObjectCall(first, QStringLiteral("put_LastErrorNumber"), {0}));
    Answer(client, ObjectCall(second, QStringLiteral("put_MessagesMode"), {QStringLiteral("Foo")}));
    EXPECT_EQ(Answer(client, ObjectCall(first, QStringLiteral("get_LastErrorNumber"))).toInt(),
              136);
    // The same through Invoke: a get by id.
    const int lastError = Ids(client, first, {"LastErrorNumber"}).value(0);
    // Invoke wraps its result in a D-Bus variant, one layer more than the direct getter, so the
    // QDBusVariant has to be opened before toInt().
    EXPECT_EQ(
        Answer(client, ObjectCall(first, QStringLiteral("Invoke"), {lastError, 2, QVariantList{}}))
            .value<QDBusVariant>()
            .variant()
            .toInt(),
        136);

    // Conversions fail before any handler, as errors of their own.
    struct Row {
        QDBusMessage call;
        const char* error;
    };
    // Each row is a complete call with the one error name it must give. The rows cover values of
    // the wrong type, a number out of range (40000 is above 32767, the largest signed 16-bit
    // value), a wrong argument count, and unknown ids, objects and methods.
    const Row rows[] = {
        {ObjectCall(first, QStringLiteral("put_CurrentLayer"), {QStringLiteral("abc")}),
         "Kelvarine.Error.TypeMismatch"},
        {ObjectCall(first, QStringLiteral("Invoke"),
                    {5, 4, QVariantList{QVariant::fromValue(QDBusVariant(QStringLiteral("abc")))}}),
         "Kelvarine.Error.TypeMismatch"},
        {ObjectCall(first, QStringLiteral("SwellSelected"), {1.0, 0, 0, 40000}),
         "Kelvarine.Error.Overflow"},
        {ObjectCall(first, QStringLiteral("put_CurrentLayer"), {1, 2}),
         "Kelvarine.Error.WrongArguments"},
        {ObjectCall(first, QStringLiteral("Invoke"), {9999, 1, QVariantList{}}),
         "Kelvarine.Error.MemberNotFound"},
        {ObjectCall(QStringLiteral("/Kelvarine/Tool/77"), QStringLiteral("Release")),
         "Kelvarine.Error.UnknownObject"},
        {ObjectCall(first, QStringLiteral("NoSuchMember")),
         "org.freedesktop.DBus.Error.UnknownMethod"},
        // What no member takes: a list inside a variant, a call of the wrong
        // shape.
        {ObjectCall(first, QStringLiteral("Invoke"),
                    {5, 4, QVariantList{QVariant::fromValue(QDBusVariant(QStringList{"a"}))}}),
         "Kelvarine.Error.TypeMismatch"},
        {ObjectCall(first, QStringLiteral("Invoke"), {5, QStringLiteral("x")}),
         "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const Row& row : rows) {
        // Compared as std::string, so the contents of the C string count and not its address.
        EXPECT_EQ(ErrorName(client, row.call).toStdString(), row.error)
            << row.call.member().toStdString();
    }
    // Still 136: none of the refused calls above touched the last error number.
    EXPECT_EQ(Answer(client, ObjectCall(first, QStringLiteral("get_LastErrorNumber"))).toInt(),
              136);

    // Introspect answers the description the registration writes.
    EXPECT_EQ(Answer(client, Method(first, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                    QStringLiteral("Introspect")))
                  .toString()
                  .toStdString(),
              AutomationObjectDescription(ScriptServerMembers()));

    // Macro/Done tells each object's client the program's process id.
    QDBusInterface firstEvents(kTool, first, QStringLiteral("Kelvarine.IEvents"), client);
    QDBusInterface secondEvents(kTool, second, QStringLiteral("Kelvarine.IEvents"), client);
    // The spies must exist before Done is chosen, since a signal sent earlier would be lost.
    QSignalSpy firstDone(&firstEvents, SIGNAL(OnDone(int)));
    QSignalSpy secondDone(&secondEvents, SIGNAL(OnDone(int)));
    // QDBusInterface learns its signals by introspecting the object, so a spy is valid only if the
    // object's description declares OnDone with an int.
    ASSERT_TRUE(firstDone.isValid());
    ASSERT_TRUE(secondDone.isValid());
    Choose(kCmdMacroDone);
    ASSERT_TRUE(RunEventsUntil([&] { return firstDone.size() == 1 && secondDone.size() == 1; }));
    // The program runs inside the test process, so the id it sends is the test's own.
    EXPECT_EQ(firstDone.front().front().toInt(), static_cast<int>(getpid()));
    EXPECT_EQ(secondDone.front().front().toInt(), static_cast<int>(getpid()));

    // An object dies with its client's connection, which closes with its
    // last handle.
    QString third;
    // Kept outside the block because the name is needed after the handle is gone. The block's end
    // drops the local handle and disconnectFromBus the one in Qt's table; the fixture's later
    // disconnect of the same name finds nothing and does no harm.
    QString leavingName;
    {
        const QDBusConnection leaving = Client(bus.address);
        leavingName = leaving.name();
        third = CreateObject(leaving);
    }
    ASSERT_EQ(third, QStringLiteral("/Kelvarine/Tool/3"));
    QDBusConnection::disconnectFromBus(leavingName);
    // The program hears of the disconnect some time later, so the call is repeated until the
    // object is gone; while it still lives, the error name is empty and the loop goes on.
    EXPECT_TRUE(RunEventsUntil([&] {
        return ErrorName(client, ObjectCall(third, QStringLiteral("get_LastErrorNumber"))) ==
               QStringLiteral("Kelvarine.Error.UnknownObject");
    }));

    // Closing the window while a client holds an object hides it; released
    // objects answer errors.
    Frame().close();
    RunQueuedEvents();
    EXPECT_FALSE(Frame().isVisible());
    // The third object is already dead, so it is the first and second that keep the program
    // running here.
    EXPECT_NE(GetRunState(), kRunClosing);
    Answer(client, ObjectCall(first, QStringLiteral("Release")));
    Answer(client, ObjectCall(second, QStringLiteral("Release")));
    EXPECT_EQ(ErrorName(client, ObjectCall(first, QStringLiteral("get_LastErrorNumber"))),
              QStringLiteral("Kelvarine.Error.UnknownObject"));
    // With both objects released, Macro/Done has no client left to tell, and refreshing the
    // enablers must grey it out.
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdMacroDone)->isEnabled());
}

// A client's memfd filled over the bus: the object's owner is the client's
// process, so its own pid is taken and another's refused.
TEST_F(AutomationBusTest, RenderBitmapFillsTheCallersMemfdOnly) {
    if (!HasDaemon()) {
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    PrivateBus bus(root, BusEnvironment());
    ASSERT_FALSE(bus.address.isEmpty());
    system.environment.variables["DBUS_SESSION_BUS_ADDRESS"] = bus.address.toStdString();
    ASSERT_TRUE(Start());
    const QDBusConnection client = Client(bus.address);
    ASSERT_TRUE(client.isConnected());
    const QString object = CreateObject(client);
    // The descriptor is passed as a plain integer next to a process id, so its number has a
    // meaning only within that process.
    const int fd = memfd_create("client", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    // 256 bytes of 0xAA: an empty layer is drawn as zeros, so written and untouched bytes can be
    // told apart.
    const std::string fill(64 * 4, '\xAA');
    ASSERT_EQ(write(fd, fill.data(), fill.size()), static_cast<ssize_t>(fill.size()));
    const auto render = [&](int processId) {
        return Answer(client, ObjectCall(object, QStringLiteral("RenderBitmap"),
                                         {0.0, 0.0, 100.0, 1.0, 17, 10, QStringLiteral("1"), 0, fd,
                                          processId}))
            .toInt();
    };
    std::string bytes(fill.size(), '\0');
    // The parent is a real, running process but not the caller. The call must answer 0 and leave
    // all 256 bytes as they were.
    EXPECT_EQ(render(static_cast<int>(getppid())), 0);
    // Reading with pread at offset 0 ignores the file position, which the write above left at the
    // end.
    ASSERT_EQ(pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(bytes, fill);
    // An empty board layer: ten rows of four zero bytes.
    EXPECT_EQ(render(static_cast<int>(getpid())), 4);
    ASSERT_EQ(pread(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(bytes, std::string(10 * 4, '\0') + fill.substr(10 * 4));
    close(fd);
}

// Only the user's own programs may call: the check is fed the user the bus
// reports for a caller; run as root, a client of another user is refused
// through the bus itself.
TEST_F(AutomationBusTest, CallersOfAnotherUserAreRefused) {
    if (!HasDaemon()) {
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    PrivateBus bus(root, BusEnvironment());
    ASSERT_FALSE(bus.address.isEmpty());
    system.environment.variables["DBUS_SESSION_BUS_ADDRESS"] = bus.address.toStdString();
    ASSERT_TRUE(Start());
    const QDBusConnection client = Client(bus.address);
    // Asks the daemon about the client's unique name, which gives the user id as the bus itself
    // reports it.
    const uint uid =
        Answer(client, DaemonCall(QStringLiteral("GetConnectionUnixUser"), client.baseService()))
            .toUInt();
    EXPECT_TRUE(IsAutomationCallerAllowed(uid));
    EXPECT_FALSE(IsAutomationCallerAllowed(uid + 1));

    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const QString send = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    // Changing to another user needs root, so elsewhere the test ends here with the direct check
    // of the two ids passed.
    if (getuid() != 0 || setpriv.isEmpty() || send.isEmpty()) {
        return;
    }
    QProcess other;
    // Numeric ids work without a matching account, and setpriv demands a choice about
    // supplementary groups once the group changes.
    other.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", send,
                          "--bus=" + bus.address, "--print-reply", "--dest=Kelvarine.Tool",
                          "/Kelvarine/Tool", "Kelvarine.ClassFactory.CreateObject"});
    // Waits in the event loop instead of waitForFinished(), so that the program on this thread can
    // go on serving the bus while dbus-send runs.
    ASSERT_TRUE(RunEventsUntil([&] { return other.state() == QProcess::NotRunning; }, 10000));
    const QByteArray refusal = other.readAllStandardError();
    EXPECT_NE(refusal.indexOf("org.freedesktop.DBus.Error.AccessDenied"), -1)
        << refusal.toStdString();
    // The path ends in 1, so the refused call created no object and used up no number.
    EXPECT_EQ(CreateObject(client), QStringLiteral("/Kelvarine/Tool/1"));
}

// A second program on the same bus runs without the name; the first keeps
// answering for it.
TEST_F(AutomationBusTest, ASecondProgramRunsWithoutTheName) {
    if (!HasDaemon()) {
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    PrivateBus bus(root, BusEnvironment());
    ASSERT_FALSE(bus.address.isEmpty());
    system.environment.variables["DBUS_SESSION_BUS_ADDRESS"] = bus.address.toStdString();
    ASSERT_TRUE(Start());
    // Declared before the bus that refers to it, so it is destroyed after that bus.
    platform::EventGate gate;
    AutomationBus second(gate, ScriptServerTable(), {});
    // Start() succeeds even though the name is already taken; OwnsName() is what tells the two
    // cases apart.
    ASSERT_TRUE(second.Start());
    EXPECT_FALSE(second.OwnsName());
    const QDBusConnection client = Client(bus.address);
    EXPECT_EQ(CreateObject(client), QStringLiteral("/Kelvarine/Tool/1"));
    // The object just created lives in the first program, which owns the name.
    EXPECT_FALSE(second.HoldsObjects());
}

// With no program running, a call starts one through the service file that
// --register wrote; it ends once its last object is released.
TEST_F(AutomationBusTest, ACallStartsTheProgramWhichEndsAfterRelease) {
    if (!HasDaemon()) {
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    const QString program = qEnvironmentVariable("KV_PROGRAM");
    if (program.isEmpty()) {
        GTEST_SKIP() << "KV_PROGRAM does not name the kelvarine program";
    }
    QProcess registration;
    registration.setProcessEnvironment(BusEnvironment());
    registration.start(program, {QStringLiteral("--register")});
    // Registration has to finish before the daemon starts, so that the service file is in place
    // when the daemon reads its service folder.
    ASSERT_TRUE(registration.waitForFinished(20000));
    ASSERT_EQ(registration.exitCode(), 0) << registration.readAllStandardError().toStdString();

    PrivateBus bus(root, BusEnvironment());
    ASSERT_FALSE(bus.address.isEmpty());
    const QDBusConnection client = Client(bus.address);
    const QDBusMessage created =
        Await(client,
              Method(QStringLiteral("/Kelvarine/Tool"), QStringLiteral("Kelvarine.ClassFactory"),
                     QStringLiteral("CreateObject")),
              15000);
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
    const auto pid = static_cast<pid_t>(
        Answer(client, DaemonCall(QStringLiteral("GetConnectionUnixProcessID"), kTool)).toUInt());
    // A failed lookup gives 0, and kill() with 0 further down would signal the test's own process
    // group, so the test must stop here.
    ASSERT_GT(pid, 0);
    EXPECT_NE(pid, getpid());
    EXPECT_EQ(Ids(client, path, {"ImportX"}), (QList<int>{70}));

    Answer(client, ObjectCall(path, QStringLiteral("Release")));
    // The name loses its owner when the program leaves the bus, so the daemon is asked again until
    // nobody holds it, for up to ten seconds.
    const bool ended = RunEventsUntil(
        [&] { return !Answer(client, DaemonCall(QStringLiteral("NameHasOwner"), kTool)).toBool(); },
        10000);
    if (!ended) {
        // Keeps a program that did not end by itself from outliving the test; the failure is still
        // reported below.
        kill(pid, SIGKILL);
    }
    EXPECT_TRUE(ended);
}

} // namespace

} // namespace kv
