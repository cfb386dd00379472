/*
 * Runs menu items from user-defined buttons, each of which stores a menu path instead of a command
 * id. A press looks the path up in the menu model; a command is posted to the main frame, and a
 * popup is matched by its titles to the real menu and opened at the mouse. The base class holds
 * the buttons, and the overrides here supply their tips, default, picker, image path and action.
 */
#include "app/ui/bars/command_tool_bar.hpp"

#include "app/frame/custom_button_names.hpp"
#include "app/menus/menu_model.hpp"
#include "app/shell/app_messages.hpp"
#include "app/ui/bars/bar_commands.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/menu_picker.hpp"
#include "app/ui/frame/menu_bar.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/reporting/messages.hpp"

#include <QCursor>
#include <QMenu>
#include <QToolBar>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kv {

namespace {

// The titles from the menu bar down to the popup, '&' removed.
bool TitlesTo(const MenuModel& menu, const MenuModel* popup, std::vector<std::string>& titles) {
    // A depth-first search. A title is pushed before its popup is entered and popped when that
    // branch fails, so on success the vector holds just the path, and on failure it is as it was.
    for (const MenuItem& item : menu.items) {
        if (!item.popup) {
            continue;
        }
        std::string title = item.text;
        std::erase(title, '&');
        titles.push_back(std::move(title));
        if (item.popup.get() == popup || TitlesTo(*item.popup, popup, titles)) {
            return true;
        }
        titles.pop_back();
    }
    return false;
}

std::string UserBitmapFolder() {
    return JoinPath({GetAppDataFolder(), "Bitmaps"}) + "/";
}

} // namespace

CommandToolBar::CommandToolBar(QToolBar& bar, CommandTable& commands, MenuModel& menu,
                               QMenuBar& menuBar, std::string registryRoot)
    : CustomToolBar(bar, commands, "CustomBar2", kCmdCommandButtonFirst, kCmdCommandButtonLast,
                    std::move(registryRoot)),
      menu_(menu), menuBar_(menuBar) {
    // Each favorite command maps to the button at the same offset: the third one runs 33681 and is
    // available only while the bar has at least three buttons. The hooks capture this object, so
    // it must live as long as they can be called.
    for (int id = kCmdFavoriteFirst; id <= kCmdFavoriteLast; ++id) {
        const int index = id - kCmdFavoriteFirst;
        commands.SetHooks(id, {[this, index] { RunButton(kCmdCommandButtonFirst + index); },
                               [this, index] { return index < buttons_.Count(); },
                               {}});
    }
    Refresh();
}

// The index must be below the number of buttons, as it is in BitmapPath and Run.
std::string CommandToolBar::Tip(int index) const {
    return CommandButtonTip(buttons_.Buttons()[static_cast<std::size_t>(index)].action, index);
}

// A bar that already has buttons is left alone, so the user's own set is not added to.
void CommandToolBar::AddDefaultButtons() {
    if (buttons_.Count() != 0) {
        return;
    }
    buttons_.Add(kDefaultCommandAction);
    // BitmapPath(0) reads the first button's action, so the default button must have been added by
    // now.
    const std::string own = BitmapPath(0);
    const std::string installed =
        JoinPath({GetExeFolder(), "Bitmaps", MenuPathFileName(kDefaultCommandAction, 0) + ".bmp"});
    std::error_code error;
    // An image the user already has is not overwritten. The error_code overloads report failure
    // without throwing, so a failed copy does not undo the new button.
    if (!std::filesystem::exists(own, error) && std::filesystem::exists(installed, error)) {
        std::filesystem::create_directories(std::filesystem::path(own).parent_path(), error);
        std::filesystem::copy_file(installed, own, error);
    }
}

std::string CommandToolBar::PickAction(CustomBarCommand /*command*/) {
    return PickMenuPath(menu_, '|', bar_.window());
}

std::string CommandToolBar::BitmapPath(int index) const {
    return CommandButtonBitmapPath(
        UserBitmapFolder(), buttons_.Buttons()[static_cast<std::size_t>(index)].action, index);
}

void CommandToolBar::Run(int index) {
    const std::string& path = buttons_.Buttons()[static_cast<std::size_t>(index)].action;
    MenuModel* reached = &menu_;
    // The search starts at the whole menu, and reached then tells where the path led. A positive
    // id is a command, a negative one a path that cannot be run, and zero a popup.
    const int id = FindMenuCommandByPath(reached, path, '|');
    if (id > 0) {
        PostCommandToMainFrame(id);
        return;
    }
    if (id < 0) {
        ErrorBoxText("Cannot execute:\n\"" + path + "\"");
        return;
    }
    // The model's popup is not a widget, so its titles serve to find the matching QMenu. If either
    // search fails, the press does nothing.
    std::vector<std::string> titles;
    if (!TitlesTo(menu_, reached, titles)) {
        return;
    }
    if (QMenu* popup = FindMenuByTitles(menuBar_, titles)) {
        popup->popup(QCursor::pos());
    }
}

} // namespace kv
