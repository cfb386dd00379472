/*
 * Carries out the view's display switches and its undo command. A display change is written to the
 * shared RenderSettings, followed by a redraw and a macro statement that lets the change be
 * replayed.
 */
#include "view/navigate/display_toggles.hpp"

#include "board/edit/undo.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "view/navigate/layer_stepping.hpp"
#include "view/navigation/view_state.hpp"

#include <cstdint>

namespace kv::view {

namespace {

// Takes the mask as it is after the toggle. The two selection commands record only on or off; the
// others record their bit together with the whole new mask.
void RecordElementKind(int commandId, std::uint8_t bit, std::uint8_t kinds) {
    const bool shown = (kinds & bit) != 0;
    switch (commandId) {
    case kCmdSelectedVisible:
        FileService().RecordMacroStatementCode(kMacroSelectedVisible, {shown});
        break;
    case kCmdUnselectedVisible:
        FileService().RecordMacroStatementCode(kMacroUnselectedVisible, {shown});
        break;
    default:
        FileService().RecordMacroStatementCode(kMacroElementKindVisible,
                                               {std::int32_t{bit}, std::int32_t{kinds}});
        break;
    }
}

} // namespace

void ToggleElementKindDisplay(int commandId) {
    const auto bit = static_cast<std::uint8_t>(VisibilityCommandBit(commandId));
    std::uint8_t& kinds = RenderSettings().elementKinds;
    // Flips this one bit in the settings themselves: with bit 4, a mask of 5 becomes 1, and a
    // generic command then records {4, 1}.
    kinds ^= bit;
    ViewService().RedrawView();
    RecordElementKind(commandId, bit, kinds);
}

bool IsElementKindDisplayed(int commandId) {
    return (RenderSettings().elementKinds & VisibilityCommandBit(commandId)) != 0;
}

void SetSelectionDisplayMode(ColourMode mode) {
    RenderSettings().colourMode = mode;
    ViewService().RedrawView();
    FileService().RecordMacroStatementCode(kMacroSelectionDisplayMode,
                                           {static_cast<std::int32_t>(mode)});
}

// While drawing is suspended the command is refused before anything is recorded or undone.
bool UndoFromView(const VIEW_STATE& view) {
    if (view.drawSuspend > 0) {
        BeepWarning();
        return false;
    }
    // Recorded before the attempt, so the statement is there even if UndoLastStep returns false.
    FileService().RecordMacroStatementCode(kMacroUndo, {});
    const bool undone = UndoLastStep();
    ViewService().RedrawViewIfChanged();
    return undone;
}

} // namespace kv::view
