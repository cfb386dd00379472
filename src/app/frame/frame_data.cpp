/*
 * Fits the view's frame to layer data, and centres the cursor or the layers on framed data. Both
 * centring commands get the data's centre from FramedDataCentre, which walks the elements of the
 * layers and keeps those that CountsInFrame accepts. CenterOnFramedData then only shows that
 * point, while CenterDataInFrame moves the layers by the distance between it and the frame's
 * centre. The frame is shared state, reached through view::TheFrame().
 */
#include "app/frame/frame_data.hpp"

#include "app/document/job_change.hpp"
#include "app/frame/frame_macro_codes.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_walks.hpp"
#include "edit/layer_moves.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/navigation/view_position.hpp"
#include "view/overlays/view_frame.hpp"

namespace kv {

namespace {

// The edges are added in 64 bits because their sum can pass the 32-bit range: 2000000000 and
// 2100000000 still give 2050000000. The division cuts toward zero, so -3 and 0 give -1.
lPOINT BoxCentre(const lRECT& box) {
    return {static_cast<std::int32_t>((static_cast<std::int64_t>(box.minx) + box.maxx) / 2),
            static_cast<std::int32_t>((static_cast<std::int64_t>(box.miny) + box.maxy) / 2)};
}

// Both sides must be zero; a frame flat in only one direction is not null.
bool IsNullFrame(const lRECT& frame) {
    return frame.minx == frame.maxx && frame.miny == frame.maxy;
}

bool CountsInFrame(const lRECT& element, const lRECT& frame, bool crossing) {
    if (element.IsInverted()) {
        return false;
    }
    if (crossing) {
        return !lRECT::Intersection(element, frame).IsInverted();
    }
    return element.minx >= frame.minx && element.maxx <= frame.maxx && element.miny >= frame.miny &&
           element.maxy <= frame.maxy;
}

bool SelectionCrossesFrame() {
    return (CamSettings().Get(settings::kImportOptions) & settings::kSelectionCrossingBit) != 0;
}

} // namespace

bool FrameAllData(view::VIEW_STATE& view, const FRAME_DATA_REQUEST& request) {
    FileService().RecordMacroStatementCode(kMacroFrameAllData,
                                           {MacroPoint{request.marginX, request.marginY}});
    lRECT box =
        GetPickedLayersExtent(request.layers, request.withAperture, false, !request.withScratch);
    // Tested before the margins go on, since growing an empty box could make it pass for a real
    // one.
    if (box.IsInverted()) {
        ReportError(kErrNoDataInActiveLayers);
        return false;
    }
    box.InflateXY(request.marginX, request.marginY);
    // The margins can push the edges past the coordinate range, so the box is cut back before it
    // becomes the frame.
    view::ClampRectToRange(box);
    return view::SetFrameRect(view, view::TheFrame(), box);
}

lPOINT FramedDataCentre(const SET_OF_SMALL_INTS& layers, const lRECT& frame, bool crossing) {
    lRECT data = kEmptyRect;
    ForEachElementInLayers(layers, [&] {
        const lRECT element = ElementBBox(Board().currentDbp, false);
        if (CountsInFrame(element, frame, crossing)) {
            data.Include(element);
        }
        return true;
    });
    // With nothing counted the frame's own centre comes back, so CenterDataInFrame gets a zero
    // offset and moves nothing.
    return BoxCentre(data.IsInverted() ? frame : data);
}

bool CenterOnFramedData(view::VIEW_STATE& view, const SET_OF_SMALL_INTS& layers) {
    const lRECT& frame = view::TheFrame().rect;
    if (IsNullFrame(frame)) {
        ErrorBoxText("Frame is null. Please create a non-null frame around elements");
        return false;
    }
    CBusyScope busy(1);
    const lPOINT centre = FramedDataCentre(layers, frame, SelectionCrossesFrame());
    return view::ShowPointInView(view, centre.x, centre.y, true);
}

bool CenterDataInFrame(view::VIEW_STATE& view, const SET_OF_SMALL_INTS& layers) {
    const lRECT frame = view::TheFrame().rect;
    CBusyScope busy(1);
    EditStepScope step;
    FileService().RecordMacroStatementCode(kMacroCenterDataInFrame, {});
    const lPOINT data = FramedDataCentre(layers, frame, SelectionCrossesFrame());
    const lPOINT centre = BoxCentre(frame);
    // A frame centre of (500, 300) and a data centre of (420, 310) give the offset (80, -10).
    const lPOINT offset{centre.x - data.x, centre.y - data.y};
    if (offset.x != 0 || offset.y != 0) {
        MoveLayersBy(offset, layers);
    }
    return view::ShowPointInView(view, centre.x, centre.y, true);
}

} // namespace kv
