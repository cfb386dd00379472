/*
 * Inserts texts, location marks and dimensions for tool clicks and automation. Each insertion runs
 * inside an edit command scope with the current settings and the remembered text options; when it
 * succeeds, the new elements are committed with a redraw and the document is then told of the
 * change. The two text entry points share one step and record their macro statements before it, so
 * a failed insertion is recorded too.
 */
#include "view/input/text_tool_clicks.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/document_services.hpp"
#include "edit/edit_overlay.hpp"
#include "edit/remembered_options.hpp"
#include "edit/text/dimension_texts.hpp"
#include "edit/text/location_texts.hpp"
#include "edit/text/text_insertion.hpp"
#include "foundation/files/file_services.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/selection/current_state.hpp"

namespace kv::view {

namespace {

// The text at the crosshair with the settings' spacing and mirror, one undo
// step; a failure on a later layer takes the earlier layers' blocks back.
void InsertTextStep(const std::string& text, const VIEW_STATE& view,
                    const SET_OF_SMALL_INTS& layers, bool grouped, bool select) {
    const CAM_SETTINGS& settings = CamSettings();
    // Only the mirror bit is read here; grouping comes from the caller, because automation groups
    // whatever the settings say.
    const std::int32_t flags = settings.Get(settings::kTextToolSetting);
    const TEXT_INSERT insert{text,
                             view.crosshair,
                             settings.Get(settings::kTextCharSpacing),
                             settings.Get(settings::kTextLineSpacing),
                             (flags & settings::kTextFlagMirrored) != 0,
                             grouped};
    EditCommandScope command;
    command.Run([&] {
        // Zero means that nothing was inserted; returning false skips both the commit and the
        // notification.
        if (InsertTextAt(insert, layers, settings, RememberedOptions().text) == 0) {
            return false;
        }
        CommitNewElementsRedraw(select, true, true);
        DocumentService().NotifyJobChanged(true, false);
        return true;
    });
}

} // namespace

void AddTextToolClick(Job& job, const VIEW_STATE& view) {
    const TEXT_TOOL_STATE& state = RememberedOptions().text;
    // The insert statement carries the text, D-code and selection flag but no point, so the cursor
    // move has to come before it in the macro.
    FileService().RecordMacroStatementCode(kMacroMoveCursor, {});
    FileService().RecordMacroStatementCode(kMacroInsertText,
                                           {state.defaultText, state.dcodeNumber, true});
    const bool grouped =
        (CamSettings().Get(settings::kTextToolSetting) & settings::kTextFlagGrouped) != 0;
    InsertTextStep(state.defaultText, view, LayersForInsert(job), grouped, true);
}

bool InsertTextAtCursor(Job& job, const VIEW_STATE& view, const std::string& text,
                        std::int32_t dcode, bool select) {
    // The check comes before any change, so a refused number alters neither the remembered D-code
    // nor the macro.
    if (!IsValidDCodeNumber(dcode)) {
        return false;
    }
    // The shared step takes no D-code and hands the remembered options to the insertion, so the
    // number must be stored first. It stays stored even if the insertion fails.
    RememberedOptions().text.dcodeNumber = dcode;
    FileService().RecordMacroStatementCode(kMacroInsertText, {text, dcode, select});
    InsertTextStep(text, view, GetInsertLayerRange(job), true, select);
    // True means that the D-code was accepted; the outcome of the insertion is not reported.
    return true;
}

void LocationToolClick(Job& job, lPOINT at) {
    const EDIT_OVERLAY& overlay = TheEditOverlay();
    // An origin of 0, 0 gives absolute coordinates. With a relative origin of 1000, 500 in use, a
    // click at 1500, 800 stands for 500, 300.
    const lPOINT origin = overlay.RelativeOriginInUse() ? overlay.RelativeOrigin() : lPOINT{0, 0};
    EditCommandScope command;
    command.Run([&] {
        if (!InsertLocation(at, origin, LayersForInsert(job), CamSettings(),
                            RememberedOptions().text)) {
            return false;
        }
        CommitNewElementsRedraw(true, true, true);
        DocumentService().NotifyJobChanged(true, false);
        return true;
    });
}

bool InsertDimensionStep(const DIMENSION_REQUEST& request, const SET_OF_SMALL_INTS& layers) {
    EditCommandScope command;
    // The scope's result goes back to the caller, unlike in the text and location steps.
    return command.Run([&] {
        if (!InsertDimension(request, layers, CamSettings(), RememberedOptions().text)) {
            return false;
        }
        CommitNewElementsRedraw(true, true, true);
        DocumentService().NotifyJobChanged(true, false);
        return true;
    });
}

} // namespace kv::view
