#pragma once

#include "platform/platform.hpp"

#include <memory>

namespace kv {

// While it lives, the boxes and status texts of the platform installed when
// it was made (the headless one, at start-up) also go to the log file.
class CHeadlessLogConnection {
public:
    CHeadlessLogConnection();
    ~CHeadlessLogConnection();
    CHeadlessLogConnection(const CHeadlessLogConnection&) = delete;
    CHeadlessLogConnection& operator=(const CHeadlessLogConnection&) = delete;

private:
    std::unique_ptr<kv::platform::IMessageBoxes> boxes_;
    std::unique_ptr<kv::platform::IStatusBar> statusBar_;
    kv::platform::Platform previous_;
};

} // namespace kv
