#include "platform/ui/qt_web_fetch.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>
#include <string>
#include <utility>

namespace kv::platform {

namespace {

// More than any answer a service sends: a larger reply is refused.
constexpr qint64 kMaxReplyBytes = 1 << 20;

bool IsWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// The reply's failure in words; empty when there is none.
std::string FailureReason(QNetworkReply& reply, int timeoutMs, bool stoppedLong) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (stoppedLong || reply.bytesAvailable() > kMaxReplyBytes) {
        return "The answer is longer than 1 MiB";
    }
    // The transfer timeout ends a request as if it had been cancelled.
    if (reply.error() == QNetworkReply::OperationCanceledError) {
        const int seconds = (timeoutMs + 999) / 1000;
        return "No answer within " + std::to_string(seconds) +
               (seconds == 1 ? " second" : " seconds");
    }
    const bool statusOk = status >= 200 && status < 300;
    // A server that answered is told by its status, not by Qt's wording.
    if (status != 0 && !statusOk) {
        return "The server answered with status " + std::to_string(status);
    }
    if (reply.error() != QNetworkReply::NoError) {
        return reply.errorString().toStdString();
    }
    if (!statusOk) {
        return "The server gave no status";
    }
    return {};
}

WebReply ReplyOf(QNetworkReply& reply, int timeoutMs, bool stoppedLong) {
    WebReply result;
    result.reason = FailureReason(reply, timeoutMs, stoppedLong);
    result.ok = result.reason.empty();
    if (result.ok) {
        result.body = reply.readAll().toStdString();
    }
    return result;
}

} // namespace

QtWebFetch::QtWebFetch() : network_(std::make_unique<QNetworkAccessManager>()) {}

QtWebFetch::~QtWebFetch() {
    if (QNetworkReply* reply = running_.data()) {
        reply->disconnect();
        reply->abort();
    }
}

bool QtWebFetch::Get(const std::string& url, int timeoutMs,
                     std::function<void(const WebReply&)> done) {
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    if (running_ != nullptr || !IsWebAddress(address) || timeoutMs <= 0) {
        return false;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network_->get(request);
    running_ = reply;
    // Stops a long reply early; one that arrives whole at once is refused
    // when it is read.
    auto stoppedLong = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, stoppedLong](qint64 received) {
                         if (received > kMaxReplyBytes) {
                             *stoppedLong = true;
                             reply->abort();
                         }
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [this, reply, timeoutMs, stoppedLong, done = std::move(done)] {
                         const WebReply result = ReplyOf(*reply, timeoutMs, *stoppedLong);
                         running_ = nullptr;
                         reply->deleteLater();
                         done(result);
                     });
    return true;
}

} // namespace kv::platform
