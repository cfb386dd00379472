/*
 * Gives scripts access to the view, cursor, selection, insert mode, resolution and SVG export by
 * binding lambdas to member names. A property has a getter and a setter lambda, a method just one.
 * Setters take the new value from the last argument and answer with an empty variant. Scripts see
 * coordinates in display units while the view keeps database units, so cursor values are converted
 * on the way in and out.
 */
#include "app/frame/view_state_members.hpp"

#include "app/document/exchange_engines.hpp"
#include "app/frame/cursor_relative.hpp"
#include "app/frame/frame_options.hpp"
#include "app/frame/nanometer_resolution.hpp"
#include "app/frame/selection_all.hpp"
#include "app/frame/svg_export.hpp"
#include "app/frame/zoom_level.hpp"
#include "board/job.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/pick_state.hpp"

#include <cmath>
#include <span>
#include <string>

namespace kv {

namespace {

// DatabaseCoordinate multiplies by the same factor, so the two must change together. With 1000
// units per display unit, 2500 reads as 2.5, and setting 2.5 gives 2500 again.
double CursorValue(std::int32_t v) {
    return v / UnitsPerDisplayUnit();
}

// The value in display units as a database coordinate, half away from zero.
std::int32_t DatabaseCoordinate(double v) {
    return view::RoundClamped(v * UnitsPerDisplayUnit());
}

void ShowCursorAt(lPOINT p) {
    view::ShowPointInView(view::TheView(), p.x, p.y, true);
}

// The statement gets no argument here, whereas SelectionInside passes its new value along.
void SetSelectionCrossingRecorded(bool on) {
    SetSelectionCrossing(on);
    FileService().RecordMacroStatementCode(kMacroSelectionCrossing, {});
}

void BindCursorMembers(DispatchTable& table) {
    table.BindMember(
        "ZoomLevel",
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(view::TheView().zoom); },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            ApplyZoomLevel(view::TheView(), arguments.back().ToDouble());
            return ScriptVariant();
        });
    table.BindMember(
        "CursorX",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(CursorValue(view::TheView().crosshair.x));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // The present y goes back in unchanged, so the cursor moves along one axis only.
            // CursorY does the same with x.
            ShowCursorAt(
                {DatabaseCoordinate(arguments.back().ToDouble()), view::TheView().crosshair.y});
            return ScriptVariant();
        });
    table.BindMember(
        "CursorY",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(CursorValue(view::TheView().crosshair.y));
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            ShowCursorAt(
                {view::TheView().crosshair.x, DatabaseCoordinate(arguments.back().ToDouble())});
            return ScriptVariant();
        });
    table.BindMember(
        "CursorRelative",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(TheEditOverlay().RelativeOriginInUse());
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            SetCursorRelative(arguments.back().ToBool(), FrameOptions().autosetRelativeOrigin);
            return ScriptVariant();
        });
    table.BindMember("GetCursorPosition", [](ScriptObjectFields&, DispatchArguments) {
        const lPOINT cross = view::TheView().crosshair;
        const EDIT_OVERLAY& overlay = TheEditOverlay();
        // One text with both positions as the overlay words them, while CursorX and CursorY give
        // plain numbers.
        return ScriptVariant(overlay.PositionText(0, cross) + ", " +
                             overlay.PositionText(1, cross));
    });
}

void BindSelectionMembers(DispatchTable& table) {
    table.BindMember(
        "SelectionInside",
        [](ScriptObjectFields&, DispatchArguments) {
            return ScriptVariant(FrameOptions().selectionInside);
        },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // The option is stored before the record is made and read back for it, so the macro
            // gets the value that is in force.
            FrameOptions().selectionInside = arguments.back().ToBool();
            FileService().RecordMacroStatementCode(kMacroSelectionInside,
                                                   {FrameOptions().selectionInside});
            return ScriptVariant();
        });
    table.BindMember(
        "SelectionCrossing",
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(SelectionCrossing()); },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            SetSelectionCrossingRecorded(arguments.back().ToBool());
            return ScriptVariant();
        });
    table.BindMember("SelectAll", [](ScriptObjectFields&, DispatchArguments) {
        // SelectAll and ClearSelection share one function that differs by its flag. It only
        // returns the text, so the status line is set here.
        SetStatusText(SelectAllOrNone(CurrentJob(), true));
        return ScriptVariant();
    });
    table.BindMember("ClearSelection", [](ScriptObjectFields&, DispatchArguments) {
        SetStatusText(SelectAllOrNone(CurrentJob(), false));
        return ScriptVariant();
    });
    table.BindMember("InvertSelection", [](ScriptObjectFields&, DispatchArguments) {
        SetStatusText(InvertSelection(CurrentJob()));
        // InvertSelection marks the board's data as changed but asks for no redraw itself, so the
        // view is redrawn here.
        ViewService().RedrawView();
        return ScriptVariant();
    });
}

} // namespace

void BindViewStateMembers(DispatchTable& table) {
    BindCursorMembers(table);
    BindSelectionMembers(table);
    table.BindMember(
        "InsertAsPaint",
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(!InsertAsScratch()); },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            // The setting is kept as its opposite, scratch, so getter and setter both negate.
            // Setting InsertAsPaint to true stores scratch as false.
            SetInsertAsScratch(!arguments.back().ToBool());
            return ScriptVariant();
        });
    table.BindMember(
        "NanometerResolution",
        [](ScriptObjectFields&, DispatchArguments) { return ScriptVariant(IsResolution1nm()); },
        [](ScriptObjectFields&, DispatchArguments arguments) {
            SetNanometerResolution(arguments.back().ToBool());
            return ScriptVariant();
        });
    table.BindMember("SaveToSVG", [](ScriptObjectFields&, DispatchArguments arguments) {
        // SaveVisibleSvgTo would also return false without a writer, but silently. Testing here
        // first lets the user read the reason.
        if (!ExchangeEngines().exportSvg) {
            SetStatusText("Saving the view as SVG is not available yet");
            return ScriptVariant(false);
        }
        // The arguments are taken by position: the path, one file per layer, then the white
        // background.
        return ScriptVariant(SaveVisibleSvgTo(CurrentJob(), arguments[0].ToText(),
                                              arguments[1].ToBool(), arguments[2].ToBool()));
    });
}

} // namespace kv
