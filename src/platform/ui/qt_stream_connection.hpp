#pragma once

#include "platform/stream_connection.hpp"

namespace kv::platform {

// TCP connections through QTcpSocket on the UI thread: each wait runs in
// slices of at most 50 ms with the event pump run between them, so the
// window stays served and Esc is seen.
class QtStreamConnections final : public IStreamConnections {
public:
    std::unique_ptr<IStreamConnection> Open() override;
};

} // namespace kv::platform
