/*
 * Connects the step and repeat menu commands to the functions that create, change, ungroup and
 * remove blocks. The dialog path loads the stored options and last parameters, lets CDialogSR edit
 * them as texts, writes them back and then creates or changes a grid. The recent entries skip the
 * dialog and step the selection straight from a stored text. Both creation paths pass their result
 * to ReportCreation, which shows a message only for the out-of-range code.
 */
#include "generate/ui/step_repeat_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/group_ids.hpp"
#include "board/walks/board_extents.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "generate/step/step_repeat_memory.hpp"
#include "generate/step/step_repeat_run.hpp"
#include "generate/ui/step_repeat_dialog.hpp"
#include "generate/ui/step_repeat_members.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/script_server_table.hpp"

#include <QAction>
#include <QDialog>

namespace kv {

namespace {

constexpr const char* kOutOfRangeText = "The images would reach beyond the coordinate range.";

// The centres bit counts only together with the gap bit; alone it still gives Corresponding.
StepMode StepModeOf(std::uint8_t options) {
    if ((options & settings::kStepGapBit) == 0) {
        return StepMode::Corresponding;
    }
    return (options & settings::kStepCentresBit) != 0 ? StepMode::Centres : StepMode::Edges;
}

// The inverse of StepModeOf, so a mode stored through these bits reads back as the same mode.
std::uint8_t StepModeBits(StepMode mode) {
    switch (mode) {
    case StepMode::Corresponding:
        return 0;
    case StepMode::Edges:
        return settings::kStepGapBit;
    case StepMode::Centres:
        return settings::kStepGapBit | settings::kStepCentresBit;
    }
    return 0;
}

// A gap shown for a displacement: nonzero steps shrink towards zero by the
// image's size.
std::int32_t GapOf(std::int32_t step, std::int32_t size) {
    if (step == 0) {
        return 0;
    }
    // With a size of 100, a step of 120 shows as 20 and one of -120 as -20. Overlapping images
    // flip the sign: a step of 80 gives -20.
    return step > 0 ? step - size : step + size;
}

bool HasSelectedBlocks() {
    return GetSelectedStepAndRepeat(nullptr, true) != nullptr;
}

void ReportCreation(std::int32_t result) {
    if (result == kStepRepeatOutOfRange) {
        ErrorBoxText(kOutOfRangeText);
    }
}

// The id argument selects the scope: the commands on selected blocks pass -1, those on all blocks
// pass 0.
void AddStepRepeatCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdStepAndRepeat,
                      {[parent] { RunStepAndRepeatDialog(false, parent); }, {}, {}});
    commands.SetHooks(kCmdChangeStepAndRepeat,
                      {[parent] { RunStepAndRepeatDialog(true, parent); }, HasSelectedBlocks, {}});
    commands.SetHooks(kCmdUngroupSelectedStepAndRepeat,
                      {[] { UngroupStepAndRepeat(-1); }, HasSelectedBlocks, {}});
    commands.SetHooks(kCmdRemoveSelectedStepAndRepeat,
                      {[] { RemoveStepAndRepeat(-1); }, HasSelectedBlocks, {}});
    commands.SetHooks(kCmdUngroupAllStepAndRepeat, {[] { UngroupStepAndRepeat(0); }, {}, {}});
    commands.SetHooks(kCmdAllStepAndRepeatOneUp, {[] { RemoveStepAndRepeat(0); }, {}, {}});
    for (std::size_t i = 0; i < kRecentStepRepeatCount; ++i) {
        // The index is captured by value, and the second hook looks at the list anew on each call,
        // so an entry becomes usable as soon as the list has grown to it.
        commands.SetHooks(kCmdRecentStepAndRepeatFirst + static_cast<int>(i),
                          {[i] { ApplyRecentStepAndRepeat(i); },
                           [i] { return i < StepRepeatMemory().recent.size(); },
                           {}});
    }
    // Menu slots beyond the end of the list are hidden rather than removed, so they can come back
    // later. Slot 0 is labelled "&1" followed by its text, which makes the digit its shortcut key.
    commands.AddControlUpdater([&commands] {
        const auto& recent = StepRepeatMemory().recent;
        for (std::size_t i = 0; i < kRecentStepRepeatCount; ++i) {
            QAction* action = commands.Find(kCmdRecentStepAndRepeatFirst + static_cast<int>(i));
            if (action == nullptr) {
                continue;
            }
            action->setVisible(i < recent.size());
            if (i < recent.size()) {
                action->setText(
                    QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(recent[i])));
            }
        }
    });
}

} // namespace

void RunStepAndRepeatDialog(bool changeMode, QWidget* parent) {
    CAM_SETTINGS& settings = CamSettings();
    std::uint8_t options = settings.Get(settings::kStepRepeatOptions);
    // This is a reference, so the assignments to last below change the shared parameters
    // themselves.
    SR_PARAMS& last = GetStepAndRepeatParams();
    lRECT image = kEmptyRect;
    if (changeMode) {
        const SR_NODE* grid = GetSelectedStepAndRepeat(nullptr, true);
        if (grid == nullptr) {
            return;
        }
        // The gaps are measured between images, so from one image's box.
        image = GetRegionChainExtent(*grid, (options & settings::kStepCentresBit) == 0, false);
        last = ParamsOf(*grid);
        last.id = 0;
        // The grid holds displacements, but in a gap mode the dialog shows the space between
        // images. An image 1000 wide stepped by 1200 therefore shows 200. An inverted box has no
        // usable size, and the displacement is then shown as it is.
        if ((options & settings::kStepGapBit) != 0 && !image.IsInverted()) {
            last.stepX = GapOf(last.stepX, image.maxx - image.minx);
            last.stepY = GapOf(last.stepY, image.maxy - image.miny);
        }
    }
    SR_DIALOG_VALUES values;
    values.stepMode = StepModeOf(options);
    values.kx = last.nx;
    values.ky = last.ny;
    values.dxText = FormatLengthDouble(last.stepX);
    values.dyText = FormatLengthDouble(last.stepY);
    values.useBlocks = (options & settings::kStepKeepBlocksBit) != 0;
    // The dialog calls this before it accepts. A new grid needs its box worked out for the mode
    // being tested, because the user can switch modes while the dialog is open; a change keeps the
    // box measured from the existing grid.
    const StepRepeatFits fits = [changeMode, image](const SR_PARAMS& params, StepMode mode) {
        const lRECT box = changeMode ? image : SelectionBoxForStep(mode);
        return StepRepeatWithinLimits(DisplacementForStep(params, mode, box), box);
    };
    CDialogSR dialog(values, changeMode, fits, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const SR_PARAMS params{values.kx, values.ky, ParseLengthWithUnits(values.dxText),
                           ParseLengthWithUnits(values.dyText), 0};
    last = params;
    // Both mode bits are cleared before the new ones are added, otherwise going from Centres back
    // to Corresponding would leave the old bits set.
    options =
        static_cast<std::uint8_t>((options & ~(settings::kStepGapBit | settings::kStepCentresBit)) |
                                  StepModeBits(values.stepMode));
    // In change mode the dialog has no blocks check box, so the stored choice must stay untouched.
    if (!changeMode) {
        options = static_cast<std::uint8_t>((options & ~settings::kStepKeepBlocksBit) |
                                            (values.useBlocks ? settings::kStepKeepBlocksBit : 0));
    }
    settings.Set(settings::kStepRepeatOptions, options);
    if (!changeMode) {
        // The last argument has the opposite sense of the check box: false keeps the blocks.
        ReportCreation(CreateStepAndRepeat(params, values.stepMode, !values.useBlocks));
        return;
    }
    // Creation takes the typed steps along with the mode, whereas a change takes plain
    // displacements, so the gaps are converted here with the same image box that they were derived
    // from.
    ChangeStepAndRepeat(DisplacementForStep(params, values.stepMode, image), NextGroupId(), -1);
}

void ApplyRecentStepAndRepeat(std::size_t index) {
    const auto& recent = StepRepeatMemory().recent;
    if (index >= recent.size()) {
        return;
    }
    // The parameters are a separate object, so moving entries in the list further down cannot
    // affect them. A text that does not parse ends the command silently.
    const std::optional<SR_PARAMS> params = ParseRecentStepAndRepeat(recent[index]);
    if (!params) {
        return;
    }
    const std::int32_t id = CreateStepAndRepeat(*params, StepMode::Corresponding, false);
    ReportCreation(id);
    // Only a positive id counts as a created grid; after any other result the order of the list
    // stays as it was.
    if (id > 0) {
        PushRecentStepAndRepeat(*params);
    }
}

void InstallStepRepeatCommands() {
    InstallStepRepeatUndo();
    BindStepRepeatMembers(ScriptServerTable());
    AddCommandExtension(AddStepRepeatCommands);
}

} // namespace kv
