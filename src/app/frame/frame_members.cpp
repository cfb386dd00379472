/*
 * Connects script member names to the cursor and frame commands. BindFrameMembers puts one handler
 * per member into the table; a handler converts the script arguments, takes the current job or the
 * view, and calls the command. Most handlers leave macro recording to the command they call, but
 * MoveCursorToCenterOfFramedData and DragFrame record their statement here.
 */
#include "app/frame/frame_members.hpp"

#include "app/frame/frame_corners.hpp"
#include "app/frame/frame_data.hpp"
#include "app/frame/frame_macro_codes.hpp"
#include "app/frame/frame_sized_elements.hpp"
#include "app/frame/go_to_points.hpp"
#include "app/frame/well_formed_method.hpp"
#include "automation/coordinate_texts.hpp"
#include "automation/script_coordinates.hpp"
#include "board/job.hpp"
#include "foundation/files/file_services.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/input/text_tool_clicks.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/current_state.hpp"

#include <optional>
#include <span>
#include <string>

namespace kv {

namespace {

// Both margins must convert before anything happens: a failure returns false with no statement
// recorded and the frame untouched. The script gives only margins, so the request's aperture and
// scratch flags keep their false defaults.
ScriptVariant FrameAllDataMember(DispatchArguments arguments) {
    FRAME_DATA_REQUEST request;
    if (!ConvertLengthChecked(arguments[0].ToDouble(), request.marginX) ||
        !ConvertLengthChecked(arguments[1].ToDouble(), request.marginY)) {
        return ScriptVariant(false);
    }
    request.layers = view::GetActiveLayers(CurrentJob());
    return ScriptVariant(FrameAllData(view::TheView(), request));
}

} // namespace

void BindFrameMembers(DispatchTable& table) {
    table.BindMember("MoveCursor", [](ScriptObjectFields&, DispatchArguments arguments) {
        // Coordinates that do not convert leave the cursor where it is; the script gets an empty
        // result either way.
        if (const std::optional<lPOINT> point =
                UserXYToPoint(arguments[0].ToDouble(), arguments[1].ToDouble())) {
            MoveCursorTo(view::TheView(), *point);
        }
        return ScriptVariant();
    });
    table.BindMember("InsertText", [](ScriptObjectFields&, DispatchArguments arguments) {
        return ScriptVariant(view::InsertTextAtCursor(CurrentJob(), view::TheView(),
                                                      arguments[0].ToText(), arguments[1].ToLong(),
                                                      arguments[2].ToBool()));
    });
    table.BindMember("FrameAllData", [](ScriptObjectFields&, DispatchArguments arguments) {
        return FrameAllDataMember(arguments);
    });
    table.BindMember("CenterDataInFrame", [](ScriptObjectFields&, DispatchArguments) {
        CenterDataInFrame(view::TheView(), view::GetActiveLayers(CurrentJob()));
        return ScriptVariant();
    });
    table.BindMember("MoveCursorToCenterOfFramedData", [](ScriptObjectFields&, DispatchArguments) {
        // CenterOnFramedData records nothing itself, so the statement is written here, before the
        // call. It is therefore kept even when a null frame is refused.
        FileService().RecordMacroStatementCode(kMacroMoveCursorToCenterOfFramedData, {});
        CenterOnFramedData(view::TheView(), view::GetActiveLayers(CurrentJob()));
        return ScriptVariant();
    });
    table.BindMember("DragFrame", [](ScriptObjectFields&, DispatchArguments arguments) {
        const bool grab = arguments[0].ToBool();
        // The macro keeps the argument as a bool, while SetFrameGrab takes -1 for true and 0 for
        // false.
        FileService().RecordMacroStatementCode(kMacroDragFrame, {grab});
        SetFrameGrab(grab ? -1 : 0);
        return ScriptVariant();
    });
    table.BindMember("InsertFrameSizedPolygon", [](ScriptObjectFields&, DispatchArguments) {
        InsertFrameSizedPolygon(CurrentJob());
        return ScriptVariant();
    });
    table.BindMember("InsertFrameSizedContour", [](ScriptObjectFields&, DispatchArguments) {
        InsertFrameSizedContour(CurrentJob());
        return ScriptVariant();
    });
    // A property has two handlers, the getter first and the setter second.
    table.BindMember(
        "WellFormedMethod",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(std::string(WellFormedMethodName(GetWellFormedMethod())));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // The assigned value arrives as the last argument.
            SetWellFormedMethodByName(arguments.back().ToText());
            return ScriptVariant();
        });
}

} // namespace kv
