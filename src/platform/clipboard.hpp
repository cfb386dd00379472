#pragma once

#include <string>
#include <string_view>

namespace kv::platform {

// The system's text clipboard. The headless one keeps the text in the
// process; the Qt shell installs the system's.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // Replaces the clipboard's contents with the text.
    virtual void SetText(std::string_view text) = 0;
    // The clipboard's text; empty when it holds none.
    virtual std::string Text() = 0;
};

} // namespace kv::platform
