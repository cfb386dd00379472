/*
 * Passes plain text to and from the platform's clipboard and keeps no copy here.
 */
#include "app/frame/clipboard_text.hpp"

#include "platform/platform.hpp"

namespace kv {

bool CopyTextToClipboard(std::string_view text) {
    platform::Clipboard().SetText(text);
    return true;
}

std::string GetClipboardText() {
    return platform::Clipboard().Text();
}

} // namespace kv
