/*
 * Runs the two polygon conversions that need a D-code first: to F traces, and filling with traces.
 * Each proposes the number kept in the CAM settings and writes the new one back only after OK.
 * ConvertSelectionBy is not handed the number, so the choice has to be stored before it is called.
 */
#include "layers/ui/polygon_dcode_commands.hpp"

#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversions.hpp"
#include "app/document/selection_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_extensions.hpp"
#include "app/ui/commands/command_table.hpp"
#include "board/job.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"
#include "layers/ui/dcode_choosers.hpp"
#include "layers/ui/setup_dcodes_dialog.hpp"
#include "view/selection/current_state.hpp"

#include <QDialog>
#include <cstdint>

namespace kv {

namespace {

void PolygonsToFTraces(QWidget* parent) {
    std::int32_t chosen = CamSettings().Get(settings::kToolsNewDCode);
    // "chosen" goes in as the proposal and is read again after OK; on Cancel the setting keeps its
    // value.
    CChooseDCode dialog(*CurrentJob().board.dcodes, chosen, "D Code for F traces", true, {},
                        parent);
    if (dialog.exec() == QDialog::Accepted) {
        CamSettings().Set(settings::kToolsNewDCode, chosen);
        ConvertSelectionBy(kOpPolygonsToFTraces, 0);
    }
}

// One condition serves both commands: it asks about the fill operation and also wants a selection.
bool ConversionOffered() {
    return CanConvertSelectionBy(kOpFillWithTraces) && SelectionExists();
}

} // namespace

bool ChooseFillDCode(Job& job, QWidget* parent) {
    std::int32_t number = CamSettings().Get(settings::kPolygonFillDCode);
    for (;;) {
        // A new chooser is made for each round and starts from "number", so a refused pick is
        // where the next round begins.
        CSetupDCodes chooser(job, DCodeEditorState(), number, "Select D Code for fill (must be C)",
                             parent);
        if (chooser.exec() != QDialog::Accepted) {
            // Cancel leaves in any round before the current D-code or the setting is touched, even
            // after refused picks.
            return false;
        }
        if (IsFillDCode(*job.board.dcodes, number)) {
            break;
        }
        ErrorBoxText("You must pick a D Code of shape C\nand of non-zero width for filling");
    }
    view::SetCurrentDCode(job, number);
    CamSettings().Set(settings::kPolygonFillDCode, number);
    return true;
}

void AddPolygonDCodeCommands(CommandTable& commands, QWidget* parent) {
    commands.SetHooks(kCmdPolygonsToFTraces,
                      {[parent] { PolygonsToFTraces(parent); }, ConversionOffered, {}});
    commands.SetHooks(kCmdFillPolygonsWithTraces, {[parent] {
                                                       // On Cancel the conversion is skipped and the
                                                       // polygons stay as they are.
                                                       if (ChooseFillDCode(CurrentJob(), parent)) {
                                                           ConvertSelectionBy(kOpFillWithTraces, 0);
                                                       }
                                                   },
                                                   ConversionOffered,
                                                   {}});
}

// Hands over the function itself; the hooks are set when it is called with a command table.
void InstallPolygonDCodeCommands() {
    AddCommandExtension(AddPolygonDCodeCommands);
}

} // namespace kv
