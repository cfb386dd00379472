/*
 * Drives the update check through the running shell against a small HTTP server inside the test
 * process. The fixture writes the server's address, the day of the last check and the timeout to
 * the registry, the tests then start the shell and choose the command, and the outcome is read
 * from the message boxes, the opened pages, the wait cursor and the paths the server recorded.
 * Server and shell share one event loop, so nothing is answered until a test lets events run. The
 * last-check day has to be in place before the shell starts, because the start-up check depends on
 * it.
 */
#include "app/menus/command_ids.hpp"
#include "app/shell/app_identity.hpp"
#include "app/ui/dialogs/update_dialog.hpp"
#include "app/update/update_check.hpp"
#include "app/update/update_schedule.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/text/base64.hpp"
#include "shell_fixture.hpp"

#include <QByteArray>
#include <QCursor>
#include <QLabel>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>
#include <vector>

namespace kv {

namespace {

// A web service on 127.0.0.1 that records each request's path and answers
// with one status and body, or holds the answer until the test releases it.
class LocalUpdateService {
public:
    LocalUpdateService(int status, QByteArray body, bool holds = false)
        : status_(status), body_(std::move(body)), holds_(holds) {
        // No port is given, so the system picks a free one; Address() reads it back.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
    }

    std::string Address() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort());
    }

    // Answers the requests held so far.
    void Release() {
        // Each socket here has sent its whole request; clearing the list afterwards keeps a second
        // call from answering it twice.
        for (QTcpSocket* socket : held_) {
            Answer(*socket);
        }
        held_.clear();
    }

    std::vector<std::string> paths;

private:
    void Accept() {
        // One signal can stand for several waiting connections, so the loop takes them until none
        // is left.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                request_ += socket->readAll();
                // A request can arrive in pieces; the blank line that ends the HTTP header marks
                // it as complete.
                if (!request_.contains("\r\n\r\n")) {
                    return;
                }
                // The path is the second word of the request line: "GET /a?b HTTP/1.1" gives
                // "/a?b".
                paths.push_back(request_.split(' ').value(1).toStdString());
                request_.clear();
                if (holds_) {
                    held_.push_back(socket);
                } else {
                    Answer(*socket);
                }
            });
        }
    }

    void Answer(QTcpSocket& socket) const {
        socket.write("HTTP/1.1 " + QByteArray::number(status_) + " Answer\r\nContent-Length: " +
                     QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
        // Closes only after the bytes still waiting have been written, so the answer goes out
        // whole.
        socket.disconnectFromHost();
    }

    QTcpServer server_;
    int status_;
    QByteArray body_;
    bool holds_;
    // Gathers the bytes of whichever connection is sending, so requests must come one after the
    // other.
    QByteArray request_;
    // Not owned: the sockets belong to server_.
    std::vector<QTcpSocket*> held_;
};

// The query value expected for a text: its Base64 form, with the three characters that mean
// something else in a URL escaped. "A" becomes "QQ==" and then "QQ%3D%3D".
std::string UpdateTestQueryParameter(std::string text) {
    Base64EncodeInPlace(text);
    std::string encoded;
    for (const char c : text) {
        encoded += c == '=' ? "%3D" : c == '+' ? "%2B" : c == '/' ? "%2F" : std::string(1, c);
    }
    return encoded;
}

class UpdateCommands : public ShellTest {
protected:
    UpdateCommands() : settings_(GetRegistryRootPath(RunningAppIdentity()) + "/Settings") {
        // Checked today: the start-up check stays quiet unless a test says otherwise.
        SetLastDay(Today());
    }
    // The mode is put back because tests here leave it at kNever.
    ~UpdateCommands() override { SetUpdateMode(UpdateMode::kMonthly); }

    bool StartShell() {
        if (!Start()) {
            return false;
        }
        SetMessageLevel(1);
        return true;
    }
    // Whole days since the clock's zero; the division drops the time of day, so 90000 seconds is
    // day 1.
    std::int64_t Today() const { return platform.clock.wallSeconds / 86400; }
    std::uint32_t LastDay() const {
        return RegReadDword(HKEY_CURRENT_USER, settings_, kLastUpdateCheckValue);
    }
    void SetLastDay(std::int64_t day) const {
        RegWriteDword(HKEY_CURRENT_USER, settings_, kLastUpdateCheckValue,
                      static_cast<std::uint32_t>(day));
    }
    void UseServer(const std::string& address) const {
        RegWriteString(HKEY_CURRENT_USER, settings_, kUpdateServerValue, address.c_str());
    }
    static std::string OwnVersion() { return FormatVersion(RunningAppIdentity().version); }

    std::string settings_;
};

TEST_F(UpdateCommands, CheckNowAsksTheServiceAndTellsTheLatestVersion) {
    LocalUpdateService service(200, QByteArray::fromStdString(OwnVersion() + "\r\n"));
    UseServer(service.Address());
    // An older day, so that finding today's at the end proves the check stored it.
    SetLastDay(Today() - 3);
    ASSERT_TRUE(StartShell());
    ASSERT_EQ(ChooseCommand(kCmdCheckForUpdates), "");
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_EQ(boxes, std::vector<std::string>{kLatestVersionText});
    EXPECT_EQ(service.paths, std::vector<std::string>{"/Updates/GetUpdates.aspx?p=S2VsdmFyaW5l&v=" +
                                                      UpdateTestQueryParameter(OwnVersion())});
    EXPECT_EQ(LastDay(), Today());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An answer that is no version is the unknown text; a service that does not
// answer, or is not set up, is told with the reason.
TEST_F(UpdateCommands, EveryFailureIsToldWithItsReason) {
    ASSERT_TRUE(StartShell());
    // Bounds the wait in the "silent" case, where the service never answers.
    RegWriteDword(HKEY_CURRENT_USER, settings_, kUpdateTimeoutValue, 200);
    const std::string unreachable = kUnreachableServiceText;
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        bool holds;
        std::string text;
    };
    // The status also picks the set-up: 0 aims at a closed port, a negative one sets no address,
    // and others are sent by the service. The 500 case carries a well-formed version, so its
    // failure can come only from the status.
    const Case cases[] = {
        {"?", 200, "?", false, kUnknownVersionText},
        {"Error 404", 200, "Error 404", false, kUnknownVersionText},
        {"hello", 200, "hello", false, kUnknownVersionText},
        {"status 500", 500, "9.9.9", false,
         unreachable + "The server answered with status 500" + kCheckNetworkText},
        {"closed port", 0, {}, false, unreachable + "Connection refused" + kCheckNetworkText},
        {"silent", 200, {}, true, unreachable + "No answer within 1 second" + kCheckNetworkText},
        {"no service", -1, {}, false, kNoUpdateServiceText},
    };
    for (const Case& c : cases) {
        // Otherwise the previous case's box would end the wait below at once.
        boxes.clear();
        LocalUpdateService service(c.status, c.body, c.holds);
        QTcpServer closed;
        if (c.status == 0) {
            // Listening briefly yields a port number that was free; once closed, nothing accepts
            // there and the connection is refused.
            closed.listen(QHostAddress::LocalHost);
            UseServer("http://127.0.0.1:" + std::to_string(closed.serverPort()));
            closed.close();
        } else {
            UseServer(c.status < 0 ? std::string() : service.Address());
        }
        ASSERT_EQ(ChooseCommand(kCmdCheckForUpdates), "") << c.what;
        ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); })) << c.what;
        EXPECT_EQ(boxes, std::vector<std::string>{c.text}) << c.what;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.what;
    }
}

TEST_F(UpdateCommands, TheProgramGoesOnUnderTheWaitCursorWhileTheServiceThinks) {
    LocalUpdateService service(200, QByteArray::fromStdString(OwnVersion()), true);
    UseServer(service.Address());
    ASSERT_TRUE(StartShell());
    ASSERT_EQ(ChooseCommand(kCmdCheckForUpdates), "");
    // From here the service holds a request, so the check is certainly under way.
    ASSERT_TRUE(RunEventsUntil([&service] { return !service.paths.empty(); }));
    // A zero timer fires only if the event loop still turns while the answer is outstanding.
    bool eventsRan = false;
    QTimer::singleShot(0, [&eventsRan] { eventsRan = true; });
    EXPECT_TRUE(RunEventsUntil([&eventsRan] { return eventsRan; }));
    EXPECT_TRUE(boxes.empty());
    // Asserted, since the next line dereferences the cursor.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    service.Release();
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_EQ(boxes, std::vector<std::string>{kLatestVersionText});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(UpdateCommands, TheStartUpCheckAsksWhenDueAndStaysSilent) {
    LocalUpdateService service(200, "?");
    UseServer(service.Address());
    SetLastDay(Today() - 30);
    ASSERT_TRUE(StartShell());
    ASSERT_TRUE(RunEventsUntil([&service] { return !service.paths.empty(); }));
    // The day is stored even though the answer, "?", is no version.
    EXPECT_EQ(LastDay(), Today());
    // Check Now joins the start-up check or asks again; either way only its
    // own box shows.
    ASSERT_EQ(ChooseCommand(kCmdCheckForUpdates), "");
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    // Gives a second box the chance to show before the list is compared.
    RunQueuedEvents();
    EXPECT_EQ(boxes, std::vector<std::string>{kUnknownVersionText});
}

TEST_F(UpdateCommands, ANewerVersionOpensTheUpdatePageOrTheDialog) {
    LocalUpdateService service(200, "99.0.0");
    UseServer(service.Address());
    ASSERT_TRUE(StartShell());
    const std::string page = service.Address() + "/Updates/GetUpdates.aspx?p=S2VsdmFyaW5l&v=" +
                             UpdateTestQueryParameter(OwnVersion());
    ASSERT_EQ(ChooseCommand(kCmdCheckForUpdates), "");
    ASSERT_TRUE(RunEventsUntil([this] { return !system.processes.shellOpened.empty(); }));
    EXPECT_EQ(system.processes.shellOpened, std::vector<std::string>{page});

    // With the page refusing to open, the same command must fall back to the dialog.
    system.processes.shellOpens = false;
    std::string shownTitle;
    std::string shownAddress;
    const std::string failed = ChooseCommand(kCmdCheckForUpdates, [&](UserSteps& steps) {
        // Looked up anew on each call, as the dialog exists only once the command has run.
        const auto dialog = [] { return dynamic_cast<CUpdateDlg*>(TopWindow()); };
        steps
            .Then(
                "Never", [dialog] { return dialog() != nullptr; },
                [&, dialog] {
                    shownTitle = dialog()->windowTitle().toStdString();
                    shownAddress = dialog()->findChild<QLabel*>("address")->text().toStdString();
                    for (QRadioButton* button : dialog()->findChildren<QRadioButton*>()) {
                        if (button->text() == "&Never") {
                            ClickOn(*button);
                        }
                    }
                })
            .Then(
                "Cancel", [dialog] { return dialog() != nullptr; },
                [] { PressKey(Qt::Key_Escape); });
    });
    EXPECT_EQ(failed, "");
    EXPECT_EQ(shownTitle, "Software updates for Kelvarine");
    EXPECT_EQ(shownAddress, page);
    // The choice holds although the dialog was left with Escape.
    EXPECT_EQ(GetUpdateMode(), UpdateMode::kNever);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UpdateCommands, ThePopUpItemTogglesTheMode) {
    ASSERT_TRUE(StartShell());
    QAction* item = Frame().Commands().Find(kCmdUpdatePopUp);
    // Brings the item's check mark up to date before it is first read.
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(item->isChecked());
    Choose(kCmdUpdatePopUp);
    EXPECT_EQ(GetUpdateMode(), UpdateMode::kNever);
    EXPECT_FALSE(item->isChecked());
    Choose(kCmdUpdatePopUp);
    EXPECT_EQ(GetUpdateMode(), UpdateMode::kMonthly);
    EXPECT_TRUE(item->isChecked());
}

} // namespace

} // namespace kv
