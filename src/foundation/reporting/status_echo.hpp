#pragma once

#include "platform/platform.hpp"

#include <memory>
#include <ostream>

namespace kv {

// While it lives, every message text the status bar shows (errors included
// when messages are not shown in boxes) also goes to the stream, a line each.
class CStatusEchoConnection {
public:
    explicit CStatusEchoConnection(std::ostream& stream);
    ~CStatusEchoConnection();
    CStatusEchoConnection(const CStatusEchoConnection&) = delete;
    CStatusEchoConnection& operator=(const CStatusEchoConnection&) = delete;

private:
    std::unique_ptr<kv::platform::IStatusBar> statusBar_;
    kv::platform::Platform previous_;
};

} // namespace kv
