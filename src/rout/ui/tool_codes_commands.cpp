/*
 * Connects the Tool Codes command and the scripts' tool members to the board's tool and D-code
 * tables. Installation gives the bridge its form, registers the command extension and binds the
 * script handlers. The command then prepares the CAM folder and opens the dialog over the
 * callback, while script calls skip the dialog and go straight to the tool operations.
 */
#include "rout/ui/tool_codes_commands.hpp"

#include "app/bridge/bridge_forms.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "rout/tools/tool_numbering.hpp"
#include "rout/tools/tool_operations.hpp"
#include "rout/tools/tools_setup_callback.hpp"
#include "rout/ui/tools_setup_form.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kv {

namespace {

// The user's CAM folder, first made as a copy of the one beside the program.
void EnsureCamFolder() {
    const QDir target(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                      QStringLiteral("/CAM"));
    // An existing folder is left as it is, so files the user changed there are not replaced on a
    // later run.
    if (target.exists()) {
        return;
    }
    QDir().mkpath(target.path());
    const QDir source(QCoreApplication::applicationDirPath() + QStringLiteral("/CAM"));
    // Lists only files directly in the source folder, not its subfolders. Without a source folder
    // the list is empty and the new folder stays empty.
    for (const QFileInfo& file : source.entryInfoList(QDir::Files)) {
        QFile::copy(file.filePath(), target.filePath(file.fileName()));
    }
}

// Each name must exist in the table, or BindMember throws. The handlers index their arguments
// unchecked because the table has already counted and converted them.
void BindToolMembers(DispatchTable& table) {
    table.BindMember(
        "ToolShape",
        [](ScriptObjectFields&, DispatchArguments arguments) {
            return ScriptVariant(ToolDescription(BoardTools(), arguments[0].ToLong()));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            SetToolShapeFromText(BoardTools(), BoardDCodes(), arguments[0].ToLong(),
                                 arguments[1].ToText());
            return ScriptVariant();
        });
    table.BindMember("ToolCount", [](ScriptObjectFields&, DispatchArguments arguments) {
        const std::int32_t tool = arguments[0].ToLong();
        // The number is checked before the cast, which would turn a negative one into a large
        // unsigned value; an invalid tool answers -1.
        return ScriptVariant(IsValidToolNumber(tool) ? static_cast<std::int32_t>(ToolUseTotal(
                                                           BoardTools(), BoardDCodes(),
                                                           static_cast<std::uint32_t>(tool)))
                                                     : std::int32_t{-1});
    });
    table.BindMember(
        "ToolNumbersTranscodeAscending", [](ScriptObjectFields&, DispatchArguments arguments) {
            const int order = arguments[0].ToLong() != 0 ? kToolsAscendingByType : kToolsAscending;
            return ScriptVariant(
                std::int32_t{TranscodeAllTools(BoardTools(), BoardDCodes(), order, true)});
        });
    table.BindMember("ToolNumbersTranscode", [](ScriptObjectFields&, DispatchArguments arguments) {
        const int order = arguments[0].ToLong();
        // Orders run from 0 to kToolOrderCount - 1; any other answers -1 before a tool is touched.
        if (order < 0 || order >= kToolOrderCount) {
            return ScriptVariant(std::int32_t{-1});
        }
        return ScriptVariant(
            std::int32_t{TranscodeAllTools(BoardTools(), BoardDCodes(), order, true)});
    });
}

} // namespace

void RunToolCodesCommand() {
    EnsureCamFolder();
    bridge::ToolsSetupDialog(ToolsSetupCallback);
}

void AddToolCodesCommands(CommandTable& commands, QWidget* /*parent*/) {
    commands.SetHooks(kCmdToolCodes, {RunToolCodesCommand, {}, {}});
}

void InstallToolCodesCommands() {
    bridge::BridgeForms().toolsSetupDialog = ShowToolsSetupForm;
    AddCommandExtension(AddToolCodesCommands);
    BindToolMembers(ScriptServerTable());
}

} // namespace kv
