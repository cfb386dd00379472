#pragma once

#include <QIcon>
#include <string_view>

namespace kv {

// The icon of a bar button: the bars' own drawing of that name when there is
// one, else the desktop theme's icon of that standard name. Null when the
// theme has none, so that the button shows its command's name instead.
QIcon BarIcon(std::string_view name);

} // namespace kv
