#pragma once

#include "platform/clipboard.hpp"

namespace kv::platform {

// The system clipboard through the application's QClipboard; a format's
// bytes travel as QMimeData under the format's name.
class QtClipboard final : public IClipboard {
public:
    void SetText(std::string_view text) override;
    std::string Text() override;
    bool SetData(std::string_view format, std::span<const std::uint8_t> bytes) override;
    std::optional<std::vector<std::uint8_t>> Data(std::string_view format) override;
    bool HasFormat(std::string_view format) override;
    bool Clear() override;
};

} // namespace kv::platform
