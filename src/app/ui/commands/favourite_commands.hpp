#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Go ▸ Favorite Positions: Add Current XYZ (33274), Remove All (33361, while
// there is an entry) and the entries 33629..33634, the first item kept (shown
// "(empty)") when there are none; Setup ▸ Favorite Directories: Add Current
// (33250, its text naming the current folder), Add To Favorites (33251) and
// the folders 33245..33249, each making its folder the current one.
void AddFavouriteCommands(CommandTable& commands, QWidget* owner);

} // namespace kv
