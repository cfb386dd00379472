#pragma once

#include "platform/web_fetch.hpp"

#include <QPointer>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace kv::platform {

// The web fetch over Qt Network: the reply's signal calls back on the UI
// thread. A request still running when the object goes is dropped unanswered.
class QtWebFetch final : public IWebFetch {
public:
    QtWebFetch();
    ~QtWebFetch() override;
    QtWebFetch(const QtWebFetch&) = delete;
    QtWebFetch& operator=(const QtWebFetch&) = delete;

    bool Get(const std::string& url, int timeoutMs,
             std::function<void(const WebReply&)> done) override;

private:
    std::unique_ptr<QNetworkAccessManager> network_;
    QPointer<QNetworkReply> running_;
};

} // namespace kv::platform
