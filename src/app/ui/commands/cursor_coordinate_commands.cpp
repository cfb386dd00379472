#include "app/ui/commands/cursor_coordinate_commands.hpp"

#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "view/navigation/view_state.hpp"

namespace kv {

namespace {

constexpr MacroStatementCode kMacroPolarDisplay = static_cast<MacroStatementCode>(163);
constexpr MacroStatementCode kMacroCursorRelative = static_cast<MacroStatementCode>(205);

bool PolarShown() {
    return (TheEditOverlay().Flags() & kOverlayPolar) != 0;
}

void ShowPolar(bool on) {
    TheEditOverlay().SetPolarDisplay(on, view::TheView().crosshair);
    FileService().RecordMacroStatementCode(kMacroPolarDisplay, {on});
}

} // namespace

void AddCursorCoordinateCommands(CommandTable& commands) {
    commands.SetHooks(
        kCmdSetRelativeOrigin,
        {[] { TheEditOverlay().SetRelativeOrigin(view::TheView().crosshair); }, {}, {}});
    commands.SetHooks(kCmdRelativeOrigin,
                      {[] {
                           TheEditOverlay().SetRelativeInUse(true);
                           FileService().RecordMacroStatementCode(kMacroCursorRelative, {true});
                       },
                       {},
                       [] { return TheEditOverlay().RelativeOriginInUse(); }});
    commands.SetHooks(kCmdShowCursorXY,
                      {[] { ShowPolar(false); }, {}, [] { return !PolarShown(); }});
    commands.SetHooks(kCmdShowCursorPolar, {[] { ShowPolar(true); }, {}, PolarShown});
}

} // namespace kv
