/*
 * Connects the coordinate menu items and buttons to the edit overlay, which holds the display
 * modes. Commands change a mode through ShowPolar or ShowRelative, and the check marks are
 * computed from the overlay at each query, so no second copy of a mode is kept here that could
 * disagree.
 */
#include "app/ui/commands/cursor_coordinate_commands.hpp"

#include "app/frame/cursor_relative.hpp"
#include "app/frame/frame_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "view/navigation/view_state.hpp"

#include <QWidget>

namespace kv {

namespace {

bool PolarShown() {
    return (TheEditOverlay().Flags() & kOverlayPolar) != 0;
}

bool RelativeShown() {
    return TheEditOverlay().RelativeOriginInUse();
}

bool ModesChangeable() {
    return !DeltaDisplayOn();
}

void ShowPolar(bool on) {
    // The macro statement carries the resulting state, not the fact of a toggle: switching polar
    // off through the button records false.
    TheEditOverlay().SetPolarDisplay(on, view::TheView().crosshair);
    FileService().RecordMacroStatementCode(kMacroPolarDisplay, {on});
}

void ShowRelative(bool on) {
    // The autoset option is read at each call, so a changed setting applies from the next switch
    // on.
    SetCursorRelative(on, FrameOptions().autosetRelativeOrigin);
}

} // namespace

void AddCursorCoordinateCommands(CommandTable& commands, QWidget& view) {
    commands.SetHooks(
        kCmdSetRelativeOrigin,
        {[] { TheEditOverlay().SetRelativeOrigin(view::TheView().crosshair); }, {}, {}});
    commands.SetHooks(kCmdRelativeOrigin,
                      {[] { ShowRelative(true); }, ModesChangeable, RelativeShown});
    // The check mark is the negation of the relative item's, so exactly one of the pair is
    // checked.
    commands.SetHooks(kCmdAbsoluteCoordinates, {[] { ShowRelative(false); }, ModesChangeable,
                                                [] { return !RelativeShown(); }});
    // The view is captured by reference and must outlive these hooks.
    commands.SetHooks(kCmdToggleRelative, {[&view] {
                                               ShowRelative(!RelativeShown());
                                               view.setFocus();
                                           },
                                           ModesChangeable, RelativeShown});
    commands.SetHooks(kCmdTogglePolar, {[&view] {
                                            ShowPolar(!PolarShown());
                                            view.setFocus();
                                        },
                                        ModesChangeable, PolarShown});
    commands.SetHooks(kCmdShowCursorXY,
                      {[] { ShowPolar(false); }, {}, [] { return !PolarShown(); }});
    commands.SetHooks(kCmdShowCursorPolar, {[] { ShowPolar(true); }, {}, PolarShown});
}

} // namespace kv
