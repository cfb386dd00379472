/*
 * Registers the D-code table commands and runs the editor dialog for the current job.
 * InstallDCodeTableCommands hands AddDCodeTableCommands over as a command extension; that function
 * binds F5 and the run hook, then adds the related D-code and pad commands.
 */
#include "layers/ui/dcode_table_commands.hpp"

#include "app/document/job_change.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/job.hpp"
#include "foundation/files/file_services.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"
#include "layers/ui/blank_dcodes_dialog.hpp"
#include "layers/ui/custom_pad_commands.hpp"
#include "layers/ui/dcode_editor_ids.hpp"
#include "layers/ui/setup_dcodes_dialog.hpp"
#include "layers/ui/transcode_command.hpp"
#include "view/selection/current_state.hpp"

#include <QAction>
#include <QKeySequence>
#include <QWidget>
#include <cstdint>

namespace kv {

void OpenDCodeEditor(Job& job, QWidget* parent) {
    FileService().RecordMacroStatementCode(kMacroSetupDCodesDialog, {});
    // The inner scope destroys the editor before the current D-code is set and the redraw is
    // requested. The result of exec is not examined, so both steps follow however the dialog was
    // closed.
    auto number = static_cast<std::int32_t>(view::CurrentState(job).dcode.number);
    {
        CSetupDCodes editor(job, DCodeEditorState(), number, {}, parent);
        editor.exec();
    }
    view::SetCurrentDCode(job, number);
    JobDataChangedRedraw();
}

void AddDCodeTableCommands(CommandTable& commands, QWidget* parent) {
    QAction* action = commands.Action(kCmdSetupDCodes, QStringLiteral("D Codes"));
    action->setShortcut(QKeySequence(Qt::Key_F5));
    // A shortcut works only once its action belongs to a widget.
    if (parent != nullptr) {
        parent->addAction(action);
    }
    // CurrentJob is called at each run, so the command acts on the job current at that moment. The
    // captured parent pointer must outlive the hook.
    commands.SetHooks(kCmdSetupDCodes,
                      {[parent] { OpenDCodeEditor(CurrentJob(), parent); }, {}, {}});
    AddBlankDCodesCommand(commands, parent);
    AddTranscodeCommand(commands, parent);
    AddCustomPadCommands(commands);
}

void InstallDCodeTableCommands() {
    AddCommandExtension(AddDCodeTableCommands);
}

} // namespace kv
