/*
 * Hooks three Help commands to the update checker. The handlers hold the checker and the idle
 * queue by reference, so both must outlive the hooks. The update page goes to the desktop's
 * browser first and to a dialog when that does not work.
 */
#include "app/ui/commands/update_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/update_dialog.hpp"
#include "app/update/update_check.hpp"
#include "app/update/update_schedule.hpp"
#include "platform/system.hpp"

namespace kv {

namespace {

void OpenUpdatePage(const UpdateChecker& checker, QWidget* parent) {
    const std::string url = checker.QueryUrl();
    // An empty address skips the launch and a failed launch falls through, so both cases end in
    // the dialog.
    if (!url.empty() && platform::Processes().OpenWithShell(url)) {
        return;
    }
    CUpdateDlg dialog(url, GetUpdateMode(), parent);
    dialog.exec();
    SetUpdateMode(dialog.Mode());
}

} // namespace

void AddUpdateCommands(CommandTable& commands, IDLE_TASK_QUEUE& idleTasks, UpdateChecker& checker,
                       QWidget* parent) {
    commands.SetHooks(kCmdCheckForUpdates, {[&checker] { checker.CheckNow(); }, {}, {}});
    commands.SetHooks(kCmdUpdatePage,
                      {[&checker, parent] { OpenUpdatePage(checker, parent); }, {}, {}});
    commands.SetHooks(kCmdUpdatePopUp,
                      {[&idleTasks, &checker] { ToggleUpdatePopUp(idleTasks, checker); },
                       {},
                       [] { return GetUpdateMode() != UpdateMode::kNever; }});
}

} // namespace kv
