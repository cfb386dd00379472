#pragma once

#include <string>
#include <string_view>

namespace kv {

// Plain text on the system clipboard, replacing what it held; true once the
// clipboard took it.
bool CopyTextToClipboard(std::string_view text);
// The clipboard's plain text; empty when it holds none.
std::string GetClipboardText();

} // namespace kv
