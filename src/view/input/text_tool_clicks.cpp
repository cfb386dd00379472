#include "view/input/text_tool_clicks.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/document_services.hpp"
#include "edit/edit_overlay.hpp"
#include "edit/remembered_options.hpp"
#include "edit/text/location_texts.hpp"
#include "edit/text/text_insertion.hpp"
#include "foundation/files/file_services.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/selection/current_state.hpp"

namespace kv::view {

void AddTextToolClick(Job& job, const VIEW_STATE& view) {
    const CAM_SETTINGS& settings = CamSettings();
    const TEXT_TOOL_STATE& state = RememberedOptions().text;
    const std::int32_t flags = settings.Get(settings::kTextToolSetting);
    FileService().RecordMacroStatementCode(kMacroMoveCursor, {});
    FileService().RecordMacroStatementCode(kMacroInsertText,
                                           {state.defaultText, state.dcodeNumber, true});
    const TEXT_INSERT insert{state.defaultText,
                             view.crosshair,
                             settings.Get(settings::kTextCharSpacing),
                             settings.Get(settings::kTextLineSpacing),
                             (flags & settings::kTextFlagMirrored) != 0,
                             (flags & settings::kTextFlagGrouped) != 0};
    // A failure on a later layer takes the earlier layers' blocks back.
    EditCommandScope command;
    command.Run([&] {
        if (InsertTextAt(insert, LayersForInsert(job), settings, state) == 0) {
            return false;
        }
        CommitNewElementsRedraw(true, true, true);
        DocumentService().NotifyJobChanged(true, false);
        return true;
    });
}

void LocationToolClick(Job& job, lPOINT at) {
    const EDIT_OVERLAY& overlay = TheEditOverlay();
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

} // namespace kv::view
