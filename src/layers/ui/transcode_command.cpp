/*
 * Asks for a target D-code and moves the selection to it. The proposal mode is read from the
 * settings before the dialog and written back after OK, while the last target taken stays in a
 * static choice for the session. Cancel leaves before the settings, the current D-code or the
 * selection are touched.
 */
#include "layers/ui/transcode_command.hpp"

#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "board/job.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "layers/dcodes/dcode_transcoding.hpp"
#include "layers/dcodes/transcode_target.hpp"
#include "layers/ui/transcode_target_dialog.hpp"
#include "view/selection/current_state.hpp"

#include <QString>
#include <cstdint>

namespace kv {

namespace {

constexpr int kCmdTranscode = 32835;

} // namespace

TranscodeTargetChoice& SessionTranscodeChoice() {
    static TranscodeTargetChoice choice;
    return choice;
}

void TranscodeSelectionCommand(Job& job, QWidget* parent) {
    TranscodeTargetChoice& choice = SessionTranscodeChoice();
    choice.mode = CamSettings().Get(settings::kTranscodeTargetMode);
    {
        CTranscodeDCDlg dialog(job, choice, view::GetCurrentDCode(job), parent);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
    }
    CamSettings().Set(settings::kTranscodeTargetMode, static_cast<std::uint8_t>(choice.mode));
    // The number in the field can be edited in this mode too: if D-code 20 is current and 35 is
    // entered, 35 becomes the current one.
    if (choice.mode == kTargetCurrent) {
        view::SetCurrentDCode(job, choice.number);
    }
    TranscodeSelection(*job.board.dcodes, choice.index);
}

void AddTranscodeCommand(CommandTable& commands, QWidget* parent) {
    commands.Action(kCmdTranscode, QStringLiteral("Transcode"));
    // The job is looked up on each run, so the command acts on whichever job is current then.
    commands.SetHooks(kCmdTranscode, {[parent] { TranscodeSelectionCommand(CurrentJob(), parent); },
                                      [] { return SelectionShown(); },
                                      {}});
}

} // namespace kv
