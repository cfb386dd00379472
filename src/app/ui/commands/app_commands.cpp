/*
 * Handles application-wide settings: restoring defaults, undo memory, the drop layer path option
 * and the startup folder. Handlers change the program object or the CAM settings, and the checkers
 * read the same values back, so the table's update pass after a command shows the new check marks.
 * The program object may be null, and the functions that use it test for that first.
 */
#include "app/ui/commands/app_commands.hpp"

#include "app/shell/app_folders.hpp"
#include "app/shell/program_objects.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/dialogs/folder_picker.hpp"
#include "app/ui/dialogs/undo_memory_dialog.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "platform/wait_cursor.hpp"

namespace kv {

namespace {

void RestoreFactoryDefaults() {
    if (Program() == nullptr) {
        return;
    }
    // Nothing is reset here: the flags ask for the work at exit, which is why the message speaks
    // of a restart.
    Program()->application.exitActions = kExitResetBarLayout | kExitWipeStoredState;
    InfoBox(kDefaultsRestoredText, ProductName());
}

void ToggleDropLayerPath() {
    CAM_SETTINGS& record = CamSettings();
    // Any nonzero value counts as on and becomes 0; 0 becomes 1.
    record.Set(settings::kDropLayerFolder,
               static_cast<std::uint8_t>(record.Get(settings::kDropLayerFolder) != 0 ? 0 : 1));
}

void SetStartupMode(int mode, QWidget* parent) {
    if (Program() == nullptr) {
        return;
    }
    // The mode is stored before the folder is asked for, so Cancel leaves the chosen mode set
    // together with the earlier directory. The picker edits a copy.
    Program()->startupDirectoryMode = mode;
    if (mode != kStartupChosen) {
        return;
    }
    std::string folder = Program()->startupDirectory;
    if (SelectFolder(folder, "Current startup directory: " + Program()->startupDirectory, parent)) {
        Program()->startupDirectory = folder;
        SetCurrentFolderFromPath(folder);
    }
}

bool StartupModeIs(int mode) {
    return Program() != nullptr && Program()->startupDirectoryMode == mode;
}

// Redraws the view under the wait cursor; what it throws is shown.
void RunDeveloperTest() {
    RunGuarded([] {
        const WaitCursorScope wait;
        ViewService().RedrawViewIfChanged();
    });
    // Outside the guarded call, so it also runs after the redraw has thrown.
    WorkingStatus();
}

} // namespace

void AddAppCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdRestoreFactoryDefaults, {RestoreFactoryDefaults, {}, {}});
    commands.SetHooks(kCmdUndoMemory, {[parent] { ShowUndoMemoryDialog(false, parent); }, {}, {}});
    commands.SetHooks(kCmdDropLayerPath,
                      {ToggleDropLayerPath, {}, [] {
                           return CamSettings().Get(settings::kDropLayerFolder) != 0;
                       }});
    for (const int mode : {kStartupBySystem, kStartupLastUsed, kStartupChosen}) {
        // The id is the first command plus the mode, so the three modes must be 0, 1 and 2 in the
        // order of the ids: mode 2 gives 33213.
        commands.SetHooks(kCmdStartupBySystem + mode,
                          {[mode, parent] { SetStartupMode(mode, parent); },
                           {},
                           [mode] { return StartupModeIs(mode); }});
    }
    commands.SetHooks(kCmdDeveloperTest, {RunDeveloperTest, {}, {}});
    // An empty lambda still counts as a handler, so the command is enabled and Run returns true
    // for it.
    commands.SetHooks(kCmdDeveloperNothing, {[] {}, {}, {}});
}

} // namespace kv
