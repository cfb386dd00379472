#include "view/selection/frame_shape_member.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/services.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "layers/dcodes/frame_shape_builder.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/frame_data_centre.hpp"
#include "view/overlays/view_frame.hpp"

#include <span>

namespace kv::view {

bool BuildCustomFromFrame(Job& job, std::int32_t number) {
    FileService().RecordMacroStatementCode(kMacroBuildCustomFromFrame, {number});
    DIX_DESC* record = job.board.dcodes->GetOrAddDCode(number);
    if (record == nullptr) {
        return false;
    }
    VIEW_STATE& view = TheView();
    const VIEW_FRAME& frame = TheFrame();
    // A null frame is told and the build goes on about the crosshair.
    CenterCursorOnFrameData(view, frame);
    // The D-code's own elements inside the frame refuse the build, as they
    // would draw with the shape being replaced.
    if (!BuildShapeFromFrame(job, record->shape, {frame.rect, view.crosshair, record})) {
        return false;
    }
    MarkDCodeViewChanged();
    ViewService().RedrawViewIfChanged();
    return true;
}

void BindFrameShapeMember(DispatchTable& table) {
    table.BindMember(
        "BuildCustomFromFrame", [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
            return ScriptVariant(BuildCustomFromFrame(CurrentJob(), arguments[0].ToLong()));
        });
}

} // namespace kv::view
