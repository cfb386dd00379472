#pragma once

#include "platform/clipboard.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv::platform {

// A clipboard kept in the process: one text or one format's bytes at a time,
// as a system clipboard holds what was put on it last.
class MemoryClipboard : public IClipboard {
public:
    void SetText(std::string_view text) override;
    std::string Text() override;
    bool SetData(std::string_view format, std::span<const std::uint8_t> bytes) override;
    std::optional<std::vector<std::uint8_t>> Data(std::string_view format) override;
    bool HasFormat(std::string_view format) override;
    bool Clear() override;

private:
    void Empty();

    std::string text_;
    // Empty while the clipboard holds text or nothing.
    std::string format_;
    std::vector<std::uint8_t> bytes_;
};

} // namespace kv::platform
