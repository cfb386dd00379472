#pragma once

#include "platform/clipboard.hpp"

namespace kv::platform {

// The system clipboard through the application's QClipboard.
class QtClipboard final : public IClipboard {
public:
    void SetText(std::string_view text) override;
    std::string Text() override;
};

} // namespace kv::platform
