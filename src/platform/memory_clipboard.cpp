/*
 * Holds either one text or one format's bytes in memory, and each write empties both first, so
 * that the two never exist side by side.
 */
#include "platform/memory_clipboard.hpp"

namespace kv::platform {

void MemoryClipboard::SetText(std::string_view text) {
    Empty();
    text_ = text;
}

std::string MemoryClipboard::Text() {
    return text_;
}

bool MemoryClipboard::SetData(std::string_view format, std::span<const std::uint8_t> bytes) {
    Empty();
    format_ = format;
    bytes_.assign(bytes.begin(), bytes.end());
    return true;
}

std::optional<std::vector<std::uint8_t>> MemoryClipboard::Data(std::string_view format) {
    if (!HasFormat(format)) {
        return std::nullopt;
    }
    return bytes_;
}

bool MemoryClipboard::HasFormat(std::string_view format) {
    // An empty format_ means no bytes are held, so an empty name must not match it.
    return !format_.empty() && format_ == format;
}

bool MemoryClipboard::Clear() {
    Empty();
    return true;
}

void MemoryClipboard::Empty() {
    text_.clear();
    format_.clear();
    bytes_.clear();
}

} // namespace kv::platform
