#pragma once

#include <functional>
#include <string>

namespace kv::platform {

// What a finished GET brought back.
struct WebReply {
    // The server answered with a 2xx status; false for every failure
    // (unreachable, refused, timed out, another status, a body over 1 MiB).
    bool ok = false;
    std::string body;
    // Why it failed, in words for the user ("Connection refused"); empty
    // when ok.
    std::string reason;
};

// GET requests that never block the UI thread, one at a time. The headless
// set has no network and starts none; the Qt shell installs the real one.
class IWebFetch {
public:
    virtual ~IWebFetch() = default;
    // Starts a GET of an http or https address that gives up after
    // timeoutMs without data. `done` is called once, on the UI thread, after
    // Get has returned. False when nothing was started (an unusable address,
    // a request still running, no network): `done` is then never called.
    virtual bool Get(const std::string& url, int timeoutMs,
                     std::function<void(const WebReply&)> done) = 0;
};

} // namespace kv::platform
