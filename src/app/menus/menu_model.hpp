#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct MenuModel;

// One entry of a menu: a command (id above 0), a popup or a separator.
struct MenuItem {
    std::string text;
    int id = 0;
    std::unique_ptr<MenuModel> popup;
    bool separator = false;
    bool enabled = true;
};

// A plain menu tree; the Qt menu bar is built from it and walked through it.
struct MenuModel {
    std::vector<MenuItem> items;
};

// The text up to its first tab, trailing '.' removed, every '&' removed.
std::string NormalizeMenuText(std::string_view text);
// Normalised texts equal without regard to ASCII case.
bool MenuTextsMatch(std::string_view itemText, std::string_view name);

// The normalised text of the first command with that id, searched depth
// first; empty when none.
std::string GetMenuItemText(const MenuModel& menu, int id);
std::string GetMenuItemTextAt(const MenuModel& menu, int position);
// Position of the last item whose text matches; -1 when none.
int FindMenuItemByName(const MenuModel& menu, std::string_view name);
// Descends name by name into popups; a name not found leaves the search at
// the level reached and the next name is tried there.
MenuModel* FindSubMenu(MenuModel& menu, std::initializer_list<std::string_view> names);
// The trimmed path split at the separator (parts trimmed), followed popup by
// popup: the id of the command a part names; 0 when the path ends at a popup
// or is empty; -1 when a part is not found. The menu is left at the deepest
// popup reached.
int FindMenuCommandByPath(MenuModel*& menu, std::string_view path, char separator);
// Searches from the last item to the first, depth first, for a command whose
// normalised text the matcher accepts; 0 when none.
int FindCommandByText(const std::function<bool(std::string_view)>& matcher, const MenuModel& menu);

// Every item of each listed command, in popups too.
void DeleteMenuCommands(MenuModel& menu, std::initializer_list<int> ids);
void DeleteMenuItemsByName(MenuModel& menu, std::initializer_list<std::string_view> names);
void EnableMenuCommands(MenuModel& menu, bool enable, std::initializer_list<int> ids);
// Commands of this menu only; separators and popups are left alone.
void EnableAllMenuItems(MenuModel& menu, bool enable);

} // namespace kv
