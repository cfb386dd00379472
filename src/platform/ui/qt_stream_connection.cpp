/*
 * Gives blocking-style connect, write and byte-wise read over a QTcpSocket. Connect and ReadByte
 * pass a condition to Wait, which alternates short socket waits with runs of the event pump and
 * asks the caller whether to go on. Failures leave a socket error code in error_ for LastError,
 * while a timed-out or cancelled read is told by its return value alone.
 */
#include "platform/ui/qt_stream_connection.hpp"

#include "platform/platform.hpp"

#include <QElapsedTimer>
#include <QTcpSocket>

namespace kv::platform {

namespace {

constexpr int kSliceMs = 50;

class QtStreamConnection final : public IStreamConnection {
public:
    bool Connect(const std::string& host, int port, int timeoutMs,
                 const std::function<bool()>& keepWaiting) override {
        socket_.connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
        const bool connected = Wait(timeoutMs, keepWaiting, [this] {
            return socket_.state() == QAbstractSocket::ConnectedState ||
                   socket_.state() == QAbstractSocket::UnconnectedState ||
                   socket_.waitForConnected(kSliceMs);
        });
        if (!connected || socket_.state() != QAbstractSocket::ConnectedState) {
            // Wait returning false means the time ran out or keepWaiting said no; both are
            // reported as the timeout error. Otherwise the socket's own error is kept.
            error_ = connected ? static_cast<int>(socket_.error()) : kTimedOutError;
            return false;
        }
        return true;
    }

    bool Write(const std::string& bytes) override {
        if (socket_.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
            error_ = static_cast<int>(socket_.error());
            return false;
        }
        // write only queues the bytes in the socket's buffer, so this loop pushes them out before
        // returning.
        while (socket_.bytesToWrite() > 0) {
            // A slice that passes without progress is not an error by itself; it becomes one when
            // the connection is no longer up.
            if (!socket_.waitForBytesWritten(kSliceMs) &&
                socket_.state() != QAbstractSocket::ConnectedState) {
                error_ = static_cast<int>(socket_.error());
                return false;
            }
        }
        return true;
    }

    int ReadByte(int timeoutMs, const std::function<bool()>& keepWaiting) override {
        bool cancelled = false;
        const bool ready = Wait(
            timeoutMs,
            [&] {
                // Wait returns false for both a timeout and a refusal, so the wrapper records
                // which of them it was.
                cancelled = !keepWaiting();
                return !cancelled;
            },
            [this] {
                // Buffered bytes are checked before the state, so data received ahead of a
                // disconnect is still delivered; the read below fails only when the buffer is
                // empty.
                return socket_.bytesAvailable() > 0 ||
                       socket_.state() != QAbstractSocket::ConnectedState ||
                       socket_.waitForReadyRead(kSliceMs);
            });
        if (cancelled) {
            return kCancelled;
        }
        if (!ready) {
            return kTimedOut;
        }
        char byte = 0;
        if (socket_.read(&byte, 1) != 1) {
            error_ = static_cast<int>(socket_.error());
            return kClosed;
        }
        // The cast keeps the result in 0 to 255; a plain char of 0xFF could come out as -1 and be
        // mixed up with the special results.
        return static_cast<unsigned char>(byte);
    }

    int LastError() const override { return error_; }
    void Close() override { socket_.abort(); }

private:
    // What LastError gives for a connection that did not come in time.
    static constexpr int kTimedOutError = static_cast<int>(QAbstractSocket::SocketTimeoutError);

    // Slices of waiting with the pump run between them, until done() holds
    // (true), the time is up or keepWaiting is false (false).
    static bool Wait(int timeoutMs, const std::function<bool()>& keepWaiting,
                     const std::function<bool()>& done) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (true) {
            // The condition is tested before the clock, so even a timeout of 0 gets one try. With
            // full slices of 50 ms, a timeout of 120 ms ends after the third, at about 150 ms.
            if (done()) {
                return true;
            }
            Pump().PumpPending(false);
            if (!keepWaiting() || elapsed.elapsed() >= timeoutMs) {
                return false;
            }
        }
    }

    QTcpSocket socket_;
    int error_ = 0;
};

} // namespace

std::unique_ptr<IStreamConnection> QtStreamConnections::Open() {
    return std::make_unique<QtStreamConnection>();
}

} // namespace kv::platform
