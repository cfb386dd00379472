/*
 * Connects menu commands to desktop actions such as opening addresses, the documentation folder
 * and the log file. Enablers check that the target exists, so a command without one is disabled.
 */
#include "app/ui/commands/shell_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/shell/job_file_association.hpp"
#include "app/shell/shell_launch.hpp"
#include "app/ui/commands/command_table.hpp"

#include <filesystem>
#include <system_error>

namespace kv {

namespace {

// The host function is called anew by the handler and the enabler; an empty host disables the
// command.
void AddWebCommand(CommandTable& commands, int id, std::string_view (*host)()) {
    commands.SetHooks(id, {[host] { OpenWithShell(MakeWebAddress(host())); },
                           [host] { return !host().empty(); },
                           {}});
}

bool DocumentationFolderExists() {
    std::error_code error;
    // The overload with an error code does not throw; a missing or unreadable path gives false.
    return std::filesystem::is_directory(DocumentationFolder(), error);
}

} // namespace

void AddShellCommands(CommandTable& commands) {
    commands.SetHooks(kCmdAssociateJobFiles,
                      {ToggleJobFileAssociation, {}, JobFileAssociationWanted});
    AddWebCommand(commands, kCmdProductWebSite, ProductWebSite);
    AddWebCommand(commands, kCmdUserForum, UserForum);
    commands.SetHooks(kCmdDocumentationFolder,
                      {[] { ShellOpen(DocumentationFolder()); }, DocumentationFolderExists, {}});
    commands.SetHooks(kCmdDisplayLogFile, {[] { DisplayLogFile(); }, LogFileExists, {}});
}

} // namespace kv
