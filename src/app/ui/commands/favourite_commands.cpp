/*
 * Serves two favourite lists, view positions and folders, through fixed blocks of command ids, one
 * id per list slot. The lists change at run time but the menu items do not, so the enabling hooks
 * do a second job: whenever they are queried they also rewrite the item's text and visibility from
 * the list. An item is therefore only as current as its last query.
 */
#include "app/ui/commands/favourite_commands.hpp"

#include "app/frame/favourites.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/folder_picker.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/navigation/view_state.hpp"

#include <QAction>
#include <string>
#include <vector>

namespace kv {

namespace {

// Shows the list's entry on the item, the item hidden past the list's end
// (the first one kept, disabled, as "(empty)"); enabled while it has one.
bool ShowListEntry(CommandTable& commands, int id, const std::vector<std::string>& list,
                   std::size_t index) {
    // The item may be absent, and the answer is still given. With two entries, slots 0 and 1 show
    // them and the later slots are hidden; with no entries, slot 0 alone stays, reading "(empty)"
    // and disabled by the false result.
    QAction* item = commands.Find(id);
    const bool has = index < list.size();
    if (item != nullptr) {
        item->setText(has ? QString::fromStdString(list[index]) : QStringLiteral("(empty)"));
        item->setVisible(has || index == 0);
    }
    return has;
}

void AddPositionCommands(CommandTable& commands) {
    commands.SetHooks(
        kCmdAddFavouritePosition,
        {[] { StatusMessage("Added: %s", AddCurrentFavouritePosition(view::TheView())); }, {}, {}});
    commands.SetHooks(kCmdRemoveFavouritePositions,
                      {[] {
                           RecentFileList& positions = FavouritePositions();
                           // Entries are removed from the end, so the size is read again on each
                           // pass and no remaining index shifts. The enabling test below keeps the
                           // command off when there is nothing to remove.
                           while (!positions.Entries().empty()) {
                               positions.Remove(positions.Entries().size() - 1);
                           }
                       },
                       [] { return !FavouritePositions().Entries().empty(); },
                       {}});
    for (std::size_t i = 0; i < kMaxFavouritePositions; ++i) {
        const int id = kCmdFavouritePositionFirst + static_cast<int>(i);
        commands.SetHooks(
            id, {[i] {
                     const std::vector<std::string>& positions = FavouritePositions().Entries();
                     // The list may have become shorter since the item was last refreshed, so the
                     // slot is checked again before it is used.
                     if (i < positions.size()) {
                         GoToFavouritePosition(view::TheView(), positions[i]);
                     }
                 },
                 [&commands, id, i] {
                     return ShowListEntry(commands, id, FavouritePositions().Entries(), i);
                 },
                 {}});
    }
}

void AddFolderCommands(CommandTable& commands, QWidget* owner) {
    // The enabling hook is used for its side effect: it puts the current folder into the item's
    // text at each query and then returns true, so the command is never disabled by it.
    commands.SetHooks(kCmdAddCurrentFavouriteFolder,
                      {[] { FavouriteFolders().Add(GetCurrentFolder(true)); },
                       [&commands] {
                           if (QAction* item = commands.Find(kCmdAddCurrentFavouriteFolder)) {
                               item->setText(QString::fromStdString(
                                   "&Add '" + GetCurrentFolder(false) + "' As Favorite"));
                           }
                           return true;
                       },
                       {}});
    commands.SetHooks(kCmdAddFavouriteFolder,
                      {[owner] {
                           // Serves as both input and output: the picker starts from the current
                           // folder and leaves the chosen one here. Cancel adds nothing and shows
                           // no message.
                           std::string folder = GetCurrentFolder(false);
                           if (SelectFolder(folder, "Add New Favorite", owner)) {
                               FavouriteFolders().Add(folder);
                               StatusMessage("Added directory '%s'", folder);
                           }
                       },
                       {},
                       {}});
    // The slots work as for positions: i and id are captured by value for each item, while the
    // command table is captured by reference and must outlive its own hooks.
    for (std::size_t i = 0; i < kMaxFavouriteFolders; ++i) {
        const int id = kCmdFavouriteFolderFirst + static_cast<int>(i);
        commands.SetHooks(
            id, {[i] {
                     const std::vector<std::string>& folders = FavouriteFolders().Entries();
                     if (i < folders.size()) {
                         SetCurrentFolderFromPath(folders[i]);
                     }
                 },
                 [&commands, id, i] {
                     return ShowListEntry(commands, id, FavouriteFolders().Entries(), i);
                 },
                 {}});
    }
}

} // namespace

// The owner is needed only by the folder commands, as parent of the folder picker.
void AddFavouriteCommands(CommandTable& commands, QWidget* owner) {
    AddPositionCommands(commands);
    AddFolderCommands(commands, owner);
}

} // namespace kv
