#pragma once

#include "app/frame/custom_buttons.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// What the two user toolbars make of their buttons' actions: the command
// bar's menu paths ("View | Zoom In") and the script bar's macro files.

// The command bar's first button, the view settings dialog.
inline constexpr const char* kDefaultCommandAction = "View | Visibility and display settings";

// The text after the last '|', trimmed; the whole path without one.
std::string LastMenuName(std::string_view path);
// The last name, and for the first nine buttons " (Alt+n)".
std::string CommandButtonTip(std::string_view path, int index);
// The whole path as one file name: separators, control characters and
// leading dots dropped, at most 100 bytes, "Button<n>" when nothing is left.
// Each path keeps an image of its own, always inside the folder.
std::string MenuPathFileName(std::string_view path, int index);
// bitmapFolder ends with '/'.
std::string CommandButtonBitmapPath(std::string_view bitmapFolder, std::string_view path,
                                    int index);

// The macro file's name without folder and extension.
std::string ScriptButtonTip(std::string_view path);
// The macro's path with the extension "bmp".
std::string ScriptButtonBitmapPath(std::string_view path);
// Each dropped path as the script bar takes it, one report line each ("Added",
// "Not a '.bas' file", "Is already mapped to button #n", or no room left);
// the ones added are appended to the buttons.
std::string DropOnScriptBar(CustomButtonList& buttons, const std::vector<std::string>& paths);

} // namespace kv
