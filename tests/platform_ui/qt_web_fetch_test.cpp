/*
 * Tests fetching over HTTP against a small server in the same thread. Get returns at once whether
 * it took the request, and the reply comes later through the callback, so nothing moves until
 * AwaitFetchReply processes events. These events drive both the server and the fetch.
 */
#include "platform/ui/qt_web_fetch.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kv {

namespace {

namespace kp = kv::platform;

// A server on 127.0.0.1 that answers every request with the same bytes.
class FetchTestServer {
public:
    explicit FetchTestServer(QByteArray answer) : answer_(std::move(answer)) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A blank line ends the request's header, and a GET has no body to wait for.
                    if (socket->readAll().contains("\r\n\r\n")) {
                        socket->write(answer_);
                        // Bytes still waiting are sent before the connection closes, so the answer
                        // is not cut.
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }
    std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/q";
    }

private:
    QTcpServer server_;
    QByteArray answer_;
};

QByteArray FetchTestAnswer(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// The reply, once it came; waits for events, never sleeps.
std::optional<kp::WebReply> AwaitFetchReply(const std::optional<kp::WebReply>& reply) {
    QElapsedTimer clock;
    clock.start();
    while (!reply && clock.elapsed() < 5000) {
        // Returns after 20 ms at the latest even without events, so the time limit is checked
        // regularly.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return reply;
}

TEST(QtWebFetch, OneRequestAtATimeRepliesLaterAndRefusesWhatIsNoWebAddress) {
    FetchTestServer server(FetchTestAnswer("1.2.3"));
    kp::QtWebFetch fetch;
    std::optional<kp::WebReply> reply;
    const auto keep = [&reply](const kp::WebReply& r) { reply = r; };
    // Other schemes, text without a scheme and an empty address are refused by the return value,
    // and no callback comes for them.
    for (const char* refused : {"file:///etc/passwd", "ftp://127.0.0.1/", "no address", ""}) {
        EXPECT_FALSE(fetch.Get(refused, 1000, keep)) << refused;
    }
    ASSERT_TRUE(fetch.Get(server.Url(), 1000, keep));
    // Refused because the first request is still open.
    EXPECT_FALSE(fetch.Get(server.Url(), 1000, keep));
    // The reply must not come from within Get itself, only from the event loop.
    EXPECT_FALSE(reply.has_value());
    ASSERT_TRUE(AwaitFetchReply(reply).has_value());
    EXPECT_TRUE(reply->ok);
    EXPECT_EQ(reply->body, "1.2.3");
    EXPECT_EQ(reply->reason, "");
    // The next one may start once the first has been answered.
    reply.reset();
    ASSERT_TRUE(fetch.Get(server.Url(), 1000, keep));
    ASSERT_TRUE(AwaitFetchReply(reply).has_value());
}

TEST(QtWebFetch, AReplyOverOneMebibyteIsAFailure) {
    // 2 << 20 is 2097152 bytes, twice the limit of 1 MiB.
    FetchTestServer server(FetchTestAnswer(QByteArray(2 << 20, '9')));
    kp::QtWebFetch fetch;
    std::optional<kp::WebReply> reply;
    ASSERT_TRUE(fetch.Get(server.Url(), 5000, [&reply](const kp::WebReply& r) { reply = r; }));
    ASSERT_TRUE(AwaitFetchReply(reply).has_value());
    EXPECT_FALSE(reply->ok);
    // A reply that is too long is dropped whole, not handed over in part.
    EXPECT_TRUE(reply->body.empty());
    EXPECT_EQ(reply->reason, "The answer is longer than 1 MiB");
}

} // namespace

} // namespace kv
