#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kv::platform {

// One TCP connection that a dialogue with a peer runs over, on the UI
// thread. Every wait keeps the UI served and asks keepWaiting at least every
// 100 ms; false from it ends the wait.
class IStreamConnection {
public:
    virtual ~IStreamConnection() = default;

    // The outcomes of ReadByte besides a byte.
    static constexpr int kTimedOut = -1;
    static constexpr int kClosed = -2;
    static constexpr int kCancelled = -3;

    // False when no connection was made within the time (LastError tells).
    virtual bool Connect(const std::string& host, int port, int timeoutMs,
                         const std::function<bool()>& keepWaiting) = 0;
    // False when not every byte could be sent.
    virtual bool Write(const std::string& bytes) = 0;
    // The next byte (0..255), or one of the outcomes above.
    virtual int ReadByte(int timeoutMs, const std::function<bool()>& keepWaiting) = 0;
    // A number for the last failure (the system's where there is one).
    virtual int LastError() const = 0;
    virtual void Close() = 0;
};

// Makes connections; the headless set has no network and makes none.
class IStreamConnections {
public:
    virtual ~IStreamConnections() = default;
    // Null when there is no network.
    virtual std::unique_ptr<IStreamConnection> Open() = 0;
};

} // namespace kv::platform
