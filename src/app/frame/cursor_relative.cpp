/*
 * Switches the edit overlay between relative and absolute coordinates and reads its measuring
 * flag.
 */
#include "app/frame/cursor_relative.hpp"

#include "edit/edit_overlay.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "view/navigation/view_state.hpp"

namespace kv {

void SetCursorRelative(bool on, bool autosetOrigin) {
    EDIT_OVERLAY& overlay = TheEditOverlay();
    if (!on) {
        overlay.ClearRelativeOrigin();
    } else if (autosetOrigin) {
        overlay.SetRelativeOrigin(view::TheView().crosshair);
    } else {
        // No position is passed here, unlike the branch above that takes the crosshair.
        overlay.SetRelativeInUse(true);
    }
    // Only the on state is recorded; whether the origin was set from the crosshair is not.
    FileService().RecordMacroStatementCode(kMacroCursorRelative, {on});
}

bool DeltaDisplayOn() {
    return (TheEditOverlay().Flags() & kOverlayMeasuring) != 0;
}

} // namespace kv
