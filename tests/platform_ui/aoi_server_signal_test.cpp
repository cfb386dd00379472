/*
 * Runs the signal to the inspection server over real local sockets and checks the result, the
 * request bytes and the messages shown. Server and client share one thread, so StatusServer can
 * accept and answer only while SignalAoiServer pumps Qt events. The fixture lays a Qt pump and Qt
 * streams over a recording platform, which keeps the boxes and status text for the checks.
 */
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/aoi/aoi_server_signal.hpp"
#include "io/aoi/camtek_params.hpp"
#include "io/aoi/camtek_reference.hpp"
#include "platform/platform.hpp"
#include "platform/recording/recording_platform.hpp"
#include "platform/ui/event_gate.hpp"
#include "platform/ui/qt_event_pump.hpp"
#include "platform/ui/qt_stream_connection.hpp"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

namespace kp = kv::platform;

// An inspection server on 127.0.0.1: it keeps what it receives and, once the
// request's end mark came, answers the status bytes one event apart.
class StatusServer {
public:
    explicit StatusServer(QByteArray replies) : replies_(std::move(replies)) {
        // No port is given, so the system picks a free one, which Port() reports.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    received += socket->readAll();
                    // TCP may deliver the request in pieces, so the bytes are gathered until the
                    // end mark is the last one received.
                    if (received.endsWith('0')) {
                        Answer(socket, 0);
                    }
                });
            }
        });
    }
    int Port() const { return server_.serverPort(); }

    QByteArray received;

private:
    // Sends one byte, then books the next call 5 ms later. The socket is the timer's context, so a
    // destroyed socket cancels the rest. After the last byte the connection stays open and silent.
    void Answer(QTcpSocket* socket, int index) {
        if (index >= replies_.size()) {
            return;
        }
        socket->write(replies_.mid(index, 1));
        QTimer::singleShot(5, socket, [this, socket, index] { Answer(socket, index + 1); });
    }

    QTcpServer server_;
    QByteArray replies_;
};

class AoiServerSignal : public ::testing::Test {
protected:
    AoiServerSignal() { SetMessageLevel(1); }

    AOI_SERVER_REQUEST Request(int port) const {
        return {.server = "127.0.0.1",
                .port = port,
                .path = "/aoi/panel/01/aoi_set",
                .connectTimeoutMs = 2000,
                .replyTimeoutMs = 1000};
    }

    kp::RecordingPlatform recording;
    kp::EventGate gate;
    kp::QtEventPump pump{gate};
    kp::QtStreamConnections streams;
    // Declared last, so it is destroyed first, while the pump and streams it points to still
    // exist.
    kp::ScopedPlatform qt{{.pump = &pump, .streams = &streams}};
};

TEST_F(AoiServerSignal, TheServersStatusBytesDecide) {
    // Byte 3 keeps the client waiting, 0 ends in success, and 2, 4 or an unknown value ends in
    // failure with a box. The unknown 0x2A is shown in decimal as 42. Lengths are given because a
    // zero byte would otherwise end the literal.
    const struct {
        const char* what;
        QByteArray replies;
        bool done;
        std::string message;
    } cases[] = {
        {"working, working, done", QByteArray("\3\3\0", 3), true, ""},
        {"working, full", QByteArray("\3\2", 2), false, "Full"},
        {"a path it cannot find", QByteArray("\4", 1), false, "Can\u2019t find job-layer path"},
        {"an unknown byte", QByteArray("\x2A", 1), false, "Unknown status code (42)"},
    };
    for (const auto& c : cases) {
        StatusServer server(c.replies);
        // The recorder lives through all the cases, so boxes of the previous one must go first.
        recording.boxes.shown.clear();
        EXPECT_EQ(SignalAoiServer(Request(server.Port())), c.done) << c.what;
        const QByteArray request =
            QByteArray::fromStdString(AoiServerRequestBytes("/aoi/panel/01/aoi_set"));
        EXPECT_EQ(server.received, request) << c.what;
        const std::vector<std::string> boxes =
            c.done ? std::vector<std::string>{}
                   : std::vector<std::string>{"CAMTEK AOI\nServer 127.0.0.1:" +
                                              std::to_string(server.Port()) + ": " + c.message};
        EXPECT_EQ(recording.BoxTexts(), boxes) << c.what;
    }
    // The eight bytes are 1, then 2 0 0 0, then "ab", then the character '0' that StatusServer
    // waits for.
    EXPECT_EQ(AoiServerRequestBytes("ab"), std::string("\1\2\0\0\0ab0", 8));
}

TEST_F(AoiServerSignal, ASilentServerTimesOutWhileEventsAreServed) {
    // With no replies, Answer returns at index 0: the connection is made but no status byte ever
    // comes.
    StatusServer server({});
    bool served = false;
    // This timer can fire only if the wait itself serves events.
    QTimer::singleShot(100, [&served] { served = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(SignalAoiServer(Request(server.Port())));
    // The bound is both timeouts together, 2000 ms to connect and 1000 ms for the reply.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(served);
    EXPECT_EQ(recording.BoxTexts(),
              std::vector<std::string>{"CAMTEK AOI\nCould not communicate with server 127.0.0.1:" +
                                       std::to_string(server.Port()) +
                                       "\nNo answer within 1 seconds"});
}

TEST_F(AoiServerSignal, EscWhileWaitingEndsWithoutABox) {
    // The single "working" byte leaves the call waiting when the abort comes at 100 ms, well
    // before the 1000 ms reply timeout.
    StatusServer server(QByteArray("\3", 1));
    QTimer::singleShot(100, [] { RequestUserAbort(); });
    EXPECT_FALSE(SignalAoiServer(Request(server.Port())));
    EXPECT_TRUE(recording.BoxTexts().empty());
    EXPECT_EQ(recording.StatusText(), "Aborted");
}

TEST_F(AoiServerSignal, AClosedPortCannotBeReached) {
    int port = 0;
    {
        // Listening and then closing yields a port number that was free a moment ago and has no
        // listener now.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        port = closed.serverPort();
    }
    EXPECT_FALSE(SignalAoiServer(Request(port)));
    ASSERT_EQ(recording.BoxTexts().size(), 1u);
    // Only the start is compared, because the error number that follows depends on the system.
    EXPECT_TRUE(recording.BoxTexts()[0].starts_with(
        "CAMTEK AOI\nCould not communicate with server 127.0.0.1:" + std::to_string(port) +
        "\nError #"));
}

TEST(AoiServerPath, TheFolderAsTheServerNamesIt) {
    CAMTEK_SETUP setup("", "C:\\JOB\\");
    // The number 3 becomes the two-digit folder "03"; the last argument only adds the closing
    // backslash.
    EXPECT_EQ(CamtekServerPath(setup, "panel", 3, false), "C:\\JOB\\panel\\03\\aoi_set");
    EXPECT_EQ(CamtekServerPath(setup, "panel", 3, true), "C:\\JOB\\panel\\03\\aoi_set\\");
}

} // namespace
} // namespace kv
