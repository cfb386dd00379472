#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

// The system's clipboard: plain text, and bytes under a format name of the
// program's own. The headless one keeps its contents in the process; the Qt
// shell installs the system's.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces the clipboard's contents with the text.
    virtual void SetText(std::string_view text) = 0;
    // The clipboard's text; empty when it holds none.
    virtual std::string Text() = 0;
    // Replaces the clipboard's contents with the bytes under the format;
    // false when the clipboard refused them.
    virtual bool SetData(std::string_view format, std::span<const std::uint8_t> bytes) = 0;
    // The bytes under the format; none when the clipboard holds no such data.
    virtual std::optional<std::vector<std::uint8_t>> Data(std::string_view format) = 0;
    virtual bool HasFormat(std::string_view format) = 0;
    // Empties the clipboard; false when it could not.
    virtual bool Clear() = 0;
};

} // namespace kv::platform
