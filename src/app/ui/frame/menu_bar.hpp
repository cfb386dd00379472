#pragma once

#include "app/menus/menu_model.hpp"
#include "app/ui/commands/command_table.hpp"

#include <QMenu>
#include <QMenuBar>
#include <string>
#include <vector>

namespace kv {

// Fills the menu bar from the model: commands become the table's actions, so
// an id without a handler shows disabled; each popup runs the enablers when
// it is about to show.
void BuildMenuBar(QMenuBar& bar, const MenuModel& model, CommandTable& commands);

// The popup reached through the titles, compared without their '&'; null
// when one is missing.
QMenu* FindMenuByTitles(const QMenuBar& bar, const std::vector<std::string>& titles);

} // namespace kv
