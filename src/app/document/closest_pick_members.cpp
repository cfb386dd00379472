/*
 * Lets a script pick the board element nearest to a point and get it back as one text record. Both
 * members first fetch the record writer, then wait for rendering, run the same point selection on
 * the current job, and call the writer only after a pick. They differ in where the point comes
 * from: the crosshair for one, coordinates in the arguments for the other.
 */
#include "app/document/closest_pick_members.hpp"

#include "app/document/module_engines.hpp"
#include "automation/script_arguments.hpp"
#include "automation/script_coordinates.hpp"
#include "automation/select_mode.hpp"
#include "board/job.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/services.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/point_selection.hpp"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

namespace {

const ScriptVariant kNothingPicked{std::string("?")};

// The engine that writes the picked element, else error 142 for the member.
const std::function<std::string()>* RecordWriter(std::string_view member) {
    const auto& write = ModuleEngines().pickedElementGeometryRecord;
    if (!write) {
        ReportMemberNotAvailable(member);
        return nullptr;
    }
    return &write;
}

} // namespace

void BindClosestPickMembers(DispatchTable& table) {
    // As SelectClosest: at the cursor, recorded with the mode's statement.
    table.BindMember("SelectClosestAndInfo", [](ScriptObjectFields&, DispatchArguments a) {
        // Fetched before anything else, so that without a writer neither the selection nor the
        // macro changes.
        const auto* write = RecordWriter("SelectClosestAndInfo");
        if (write == nullptr) {
            return kNothingPicked;
        }
        ViewService().WaitForRendering();
        const int mode = ParseSelectMode(a[0].ToText());
        // The statement codes follow the mode: -1 gives kMacroSelectClosestRemove itself, 0 the
        // code after it. Recording comes before the pick, so a miss is recorded too.
        FileService().RecordMacroStatementCode(
            static_cast<MacroStatementCode>(kMacroSelectClosestRemove + mode + 1), {});
        const bool picked = view::SelectElementAtPoint(
            CurrentJob(), mode, view::TheView().crosshair, AlignAtEndpoints(CamSettings()));
        return picked ? ScriptVariant((*write)()) : kNothingPicked;
    });
    table.BindMember("SelectClosestEx", [](ScriptObjectFields&, DispatchArguments a) {
        const auto* write = RecordWriter("SelectClosestEx");
        if (write == nullptr) {
            return kNothingPicked;
        }
        ViewService().WaitForRendering();
        const std::optional<lPOINT> point = UserXYToPoint(a[1].ToDouble(), a[2].ToDouble());
        if (!point) {
            return kNothingPicked;
        }
        const CBusyScope busy(1);
        // The last argument, not the CAM setting, decides endpoint alignment here: a nonzero value
        // turns it on.
        const bool picked = view::SelectElementAtPoint(CurrentJob(), ParseSelectMode(a[0].ToText()),
                                                       *point, a[3].ToLong() != 0);
        return picked ? ScriptVariant((*write)()) : kNothingPicked;
    });
}

} // namespace kv
