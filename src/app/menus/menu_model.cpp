/*
 * Looks up and changes entries in a tree of menus, where each popup owns the menu below it. Texts
 * are normalised before they are compared or returned, so mnemonics, trailing dots and shortcut
 * text play no part. Searches by id run from the first item and searches by text from the last, so
 * duplicates resolve differently in the two. Pointers handed out point into the tree and hold only
 * until the items there are added or erased.
 */
#include "app/menus/menu_model.hpp"

#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>

namespace kv {

namespace {

// MenuItem* or const MenuItem*, as the menu is.
template <typename Menu>
auto FindCommand(Menu& menu, int id) -> decltype(&menu.items.front()) {
    for (auto& item : menu.items) {
        // A popup is searched in place, before the items that follow it, and its own id is not
        // compared.
        if (item.popup) {
            Menu& popup = *item.popup;
            if (auto* found = FindCommand(popup, id)) {
                return found;
            }
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

// Requiring an id above 0 keeps 0 free as the "none" result of FindCommandByText.
bool IsCommand(const MenuItem& item) {
    return !item.popup && !item.separator && item.id > 0;
}

} // namespace

std::string NormalizeMenuText(std::string_view text) {
    // The tab part goes first, because dots before it become trailing only then:
    // "&Open...\tCtrl+O" gives "&Open...", then "&Open", then "Open".
    text = text.substr(0, text.find('\t'));
    while (!text.empty() && text.back() == '.') {
        text.remove_suffix(1);
    }
    std::string normalised;
    std::copy_if(text.begin(), text.end(), std::back_inserter(normalised),
                 [](char c) { return c != '&'; });
    return normalised;
}

bool MenuTextsMatch(std::string_view itemText, std::string_view name) {
    return EqualNoCase(NormalizeMenuText(itemText), NormalizeMenuText(name));
}

std::string GetMenuItemText(const MenuModel& menu, int id) {
    const MenuItem* item = FindCommand(menu, id);
    return item != nullptr ? NormalizeMenuText(item->text) : std::string();
}

std::string GetMenuItemTextAt(const MenuModel& menu, int position) {
    if (position < 0 || static_cast<std::size_t>(position) >= menu.items.size()) {
        return {};
    }
    return NormalizeMenuText(menu.items[static_cast<std::size_t>(position)].text);
}

int FindMenuItemByName(const MenuModel& menu, std::string_view name) {
    // The test comes before the decrement, so the unsigned index stays in range and an empty menu
    // skips the loop.
    for (std::size_t i = menu.items.size(); i-- > 0;) {
        const MenuItem& item = menu.items[i];
        if (!item.separator && MenuTextsMatch(item.text, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

MenuModel* FindSubMenu(MenuModel& menu, std::initializer_list<std::string_view> names) {
    MenuModel* current = &menu;
    for (std::string_view name : names) {
        const int position = FindMenuItemByName(*current, name);
        if (position >= 0) {
            MenuItem& item = current->items[static_cast<std::size_t>(position)];
            // A name that matches a command leaves the level unchanged, so the result is never
            // null.
            if (item.popup) {
                current = item.popup.get();
            }
        }
    }
    return current;
}

int FindMenuCommandByPath(MenuModel*& menu, std::string_view path, char separator) {
    path = TrimSpace(path);
    while (!path.empty()) {
        const std::size_t end = path.find(separator);
        const std::string_view part = TrimSpace(path.substr(0, end));
        path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
        const int position = FindMenuItemByName(*menu, part);
        if (position < 0) {
            return -1;
        }
        MenuItem& item = menu->items[static_cast<std::size_t>(position)];
        // A command ends the walk even when parts remain, as nothing lies below it.
        if (!item.popup) {
            return item.id;
        }
        menu = item.popup.get();
    }
    return 0;
}

int FindCommandByText(const std::function<bool(std::string_view)>& matcher, const MenuModel& menu) {
    for (std::size_t i = menu.items.size(); i-- > 0;) {
        const MenuItem& item = menu.items[i];
        if (item.popup) {
            if (const int id = FindCommandByText(matcher, *item.popup); id != 0) {
                return id;
            }
        } else if (IsCommand(item) && matcher(NormalizeMenuText(item.text))) {
            return item.id;
        }
    }
    return 0;
}

void DeleteMenuCommands(MenuModel& menu, std::initializer_list<int> ids) {
    for (const int id : ids) {
        // Erasing shifts the later items, so it is finished before the loop below takes
        // references. A popup emptied this way stays in the menu.
        std::erase_if(menu.items,
                      [id](const MenuItem& item) { return IsCommand(item) && item.id == id; });
        for (MenuItem& item : menu.items) {
            if (item.popup) {
                DeleteMenuCommands(*item.popup, {id});
            }
        }
    }
}

void DeleteMenuItemsByName(MenuModel& menu, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        const int position = FindMenuItemByName(menu, name);
        if (position >= 0) {
            // Erasing a popup destroys its whole subtree. One match goes per listed name, the last
            // one at this level.
            menu.items.erase(menu.items.begin() + position);
        }
    }
}

void EnableMenuCommands(MenuModel& menu, bool enable, std::initializer_list<int> ids) {
    for (const int id : ids) {
        // Only the first item with the id changes, whereas DeleteMenuCommands removes each one.
        if (MenuItem* item = FindCommand(menu, id)) {
            item->enabled = enable;
        }
    }
}

void EnableAllMenuItems(MenuModel& menu, bool enable) {
    for (MenuItem& item : menu.items) {
        if (IsCommand(item)) {
            item.enabled = enable;
        }
    }
}

} // namespace kv
