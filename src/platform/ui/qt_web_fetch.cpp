#include "platform/ui/qt_web_fetch.hpp"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <utility>

namespace kv::platform {

namespace {

// More than any answer a service sends: a larger reply is refused.
constexpr qint64 kMaxReplyBytes = 1 << 20;

bool IsWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

WebReply ReplyOf(QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    WebReply result;
    result.ok = reply.error() == QNetworkReply::NoError && status >= 200 && status < 300 &&
                reply.bytesAvailable() <= kMaxReplyBytes;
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
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received) {
        if (received > kMaxReplyBytes) {
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, done = std::move(done)] {
        const WebReply result = ReplyOf(*reply);
        running_ = nullptr;
        reply->deleteLater();
        done(result);
    });
    return true;
}

} // namespace kv::platform
