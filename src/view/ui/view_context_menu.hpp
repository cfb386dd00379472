#pragma once

#include "view/input/context_menu_items.hpp"

#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace kv::view {

// What the view's context menu takes from the main window.
struct CONTEXT_MENU_SOURCE {
    // The main menu's action of the command, null when it has none.
    std::function<QAction*(int id)> findAction;
    // The main menu's popup at the titles (without '&'), null when none.
    std::function<QMenu*(const std::vector<std::string>& path)> findMenu;
    // The items' states brought up to date before the menu shows.
    std::function<void()> updateStates;
    // How an item of the menu's own sends its command.
    std::function<void(int id)> postCommand;
};

// The menu of the items: main-menu commands and popups are the main menu's
// own actions, so they run and show their state as there.
void FillViewContextMenu(QMenu& menu, const std::vector<CONTEXT_MENU_ITEM>& items,
                         const CONTEXT_MENU_SOURCE& source);

// Builds the menu of the situation and runs it at the global point.
void RunViewContextMenu(const CONTEXT_MENU_SITUATION& situation, const CONTEXT_MENU_SOURCE& source,
                        QPoint global, QWidget* owner);

} // namespace kv::view
