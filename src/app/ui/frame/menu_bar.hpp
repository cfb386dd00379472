#pragma once

#include "app/menus/menu_model.hpp"
#include "app/ui/commands/command_table.hpp"

#include <QMenuBar>

namespace kv {

// Fills the menu bar from the model: commands become the table's actions, so
// an id without a handler shows disabled; each popup runs the enablers when
// it is about to show.
void BuildMenuBar(QMenuBar& bar, const MenuModel& model, CommandTable& commands);

} // namespace kv
