/*
 * Provides the mouse tools that work on one routing path, and the script form of setting a plunge
 * point. A click handler picks the path at the crosshair, changes a copy of it and lets
 * CommitPickedPath swap the stored element for that copy; inserting tabs has its own commit, since
 * InsertTabs creates the new elements itself. A refused change returns before anything is stored.
 * Set Lead-In is the one tool here that keeps data between clicks, a join point shared by its
 * three handlers.
 */
#include "rout/ui/routing_tools.hpp"

#include "automation/script_coordinates.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/routing/routing_path.hpp"
#include "board/store/board_database.hpp"
#include "edit/traces/trace_replacement.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "rout/commands/rout_properties.hpp"
#include "rout/tabs/insert_tabs.hpp"
#include "rout/ui/rout_properties_dialog.hpp"
#include "rout/ui/rout_tabs_dialog.hpp"
#include "rout/ui/routing_commands.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"
#include "view/input/installed_tools.hpp"
#include "view/input/tool_control.hpp"
#include "view/selection/element_picking.hpp"
#include "view/texts/element_texts.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace kv {

namespace {

constexpr std::uint32_t kToolInsertBreakTabs = 33659;
constexpr std::uint32_t kToolSetPlunge = 33388;
constexpr std::uint32_t kToolSetPlungeAtMidEdge = 34082;
constexpr std::uint32_t kToolRoutProperties = 33379;
constexpr std::uint32_t kToolSetLeadIn = 33385;

// Keeps layer and sublayer but goes two banks up, so an element picked in bank 0 gives bank 2. New
// records are placed there first and taken in by CommitNewElements.
POSITION WorkPositionOf(const ELEMENT_REC& picked) {
    return {picked.bank + 2, picked.layer, picked.sublayer};
}

// The picked path replaced by the changed copy as one undo step.
void CommitPickedPath(const ELEMENT_REC& picked, const ROUTING_PATH& copy) {
    const CBusyScope busy(2);
    // The deletion and the addition run inside one command, which is what makes them a single undo
    // step. Callers pass a copy and not the picked path itself, because the stored element is
    // deleted before the new record is filled.
    EditCommandScope command;
    command.Run([&] {
        // Returning false here abandons the step before a record has been allocated, so there is
        // nothing to clean up.
        if (!DeleteStoredElement(picked)) {
            return false;
        }
        auto* record = new ROUTING_PATH_RECORD;
        record->path = copy;
        // The region is looked up by the tool of the copy, not of the picked element. When the
        // properties tool has changed a path from tool 3 to tool 5, the new record therefore lands
        // in the region of tool 5.
        AddRecordToRegion(OpenRegion(WorkPositionOf(picked), kRoutingPath, copy.tool), record);
        CommitNewElements(true, false);
        return true;
    });
}

// The path under the click; its copy is what the tools change.
bool PickPath(Job& job, lPOINT at, ELEMENT_REC& picked) {
    // Also requires the path pointer to be set, so callers may dereference picked.routingPath
    // without a test of their own.
    return view::PickRoutingPath(job, picked, at, false, false) && picked.routingPath;
}

std::string PlungeText(const ROUTING_PATH& path) {
    // The plunge point shown is the start of the lead-in, which need not be the join point that
    // was set.
    const lPOINT start = path.leadIn.StartPoint();
    return "New plunge point: " + FormatPointInUnits(start.x, start.y, " ", false);
}

void InsertTabsClick(Job& job, lPOINT at) {
    ELEMENT_REC picked;
    if (!PickPath(job, at, picked)) {
        return;
    }
    // Read anew for each click, so a change made while the tool is active, such as Tabs Backwards,
    // counts from the next click on.
    ROUT_TABS_VALUES values = RoutTabsValues(CamSettings());
    // A stored count of 0 or 1 becomes 2 and a 5 stays 5. Only this local copy is raised, not the
    // setting.
    values.perf.holes = std::max(values.perf.holes, 2);
    const ROUTING_PATH copy = *picked.routingPath;
    const CBusyScope busy(2);
    EditCommandScope command;
    // Both counts live outside the lambda because the message after the command needs them.
    int tabs = 0;
    int merged = 0;
    command.Run([&] {
        tabs = InsertTabs(at, copy, WorkPositionOf(picked), values.tabs, values.perf);
        // The tabs are made first and the original is deleted only if there is at least one. With
        // none, the test stops before the deletion and the picked path stays.
        if (tabs < 1 || !DeleteStoredElement(picked)) {
            return false;
        }
        merged = CommitNewElements(true, false);
        return true;
    });
    if (merged > 0) {
        ShowCountMessage(tabs, "tab", "inserted", false);
    }
}

// The join point of the path under the point moved there (or to the middle
// of the edge there); false when the join point stays.
bool MovePlunge(ELEMENT_REC& picked, lPOINT at, bool atMidEdge) {
    // SetJoinPoint works on a copy, so when it refuses, the stored path is untouched and no undo
    // step is made.
    ROUTING_PATH copy = *picked.routingPath;
    if (!SetJoinPoint(copy, at.x, at.y, atMidEdge)) {
        return false;
    }
    const std::string text = PlungeText(copy);
    CommitPickedPath(picked, copy);
    SetStatusText(text);
    return true;
}

// The closest-point form writes its macro statement before the pick, so the click is recorded
// whether or not it hits a path. The mid-edge form records nothing.
void PlungeClick(Job& job, lPOINT at, bool atMidEdge) {
    if (!atMidEdge) {
        FileService().RecordMacroStatementCode(kMacroSetRoutPlungeClosestToPoint, {at.x, at.y});
    }
    ELEMENT_REC picked;
    if (PickPath(job, at, picked)) {
        MovePlunge(picked, at, atMidEdge);
    }
}

// Set Lead-In: the first click picks the path and the join point on its
// tool-centre path, the second gives the lead's start.
void LeadInClick(Job& job, lPOINT at, view::TOOL_STATE& state, std::optional<lPOINT>& join) {
    ELEMENT_REC picked;
    // An empty join means this is the first click. If it misses, join stays empty and the next
    // click counts as the first again.
    if (!join) {
        if (PickPath(job, at, picked)) {
            // The join point is taken on the compensated path, and only the point is kept. No
            // reference to the picked element survives until the second click.
            const lPOLY& centre = GetCompensatedPath(*picked.routingPath);
            join = centre.NearestBoundaryPoint(at.x, at.y).point;
            state.step = 1;
        }
        return;
    }
    const lPOINT joinPoint = *join;
    // Cleared before the steps that can fail, so whatever happens below, the next click starts a
    // new lead.
    join.reset();
    state.step = 0;
    // Picks again at the stored join point, because the second click marks the start of the lead
    // and may lie far from the path.
    if (!PickPath(job, joinPoint, picked)) {
        return;
    }
    ROUTING_PATH copy = *picked.routingPath;
    const LEAD_OPTIONS lead = LeadOptionsOfSettings();
    if (!SetLead(copy, joinPoint, at, lead.straight ? kStraightLead : kArcLead, lead.blendFactor)) {
        return;
    }
    const lPOINT start = copy.leadIn.StartPoint();
    const std::string text = "New lead in: " + FormatPointInUnits(start.x, start.y, " ", false);
    CommitPickedPath(picked, copy);
    SetStatusText(text);
}

// The script's SetRoutPlungeClosestToPoint, in user units.
bool SetRoutPlungeClosestToPoint(double x, double y) {
    const std::optional<lPOINT> at = UserXYToPoint(x, y);
    if (!at) {
        return false;
    }
    // Recorded in database units after the conversion, in the same form as a click of the tool,
    // and also before the pick.
    FileService().RecordMacroStatementCode(kMacroSetRoutPlungeClosestToPoint, {at->x, at->y});
    ELEMENT_REC picked;
    if (!PickPath(CurrentJob(), *at, picked)) {
        // Unlike a click that misses, the script call reports the failure in a message besides
        // returning false.
        ErrorBox("Can't pick a path");
        return false;
    }
    return MovePlunge(picked, *at, false);
}

void PropertiesClick(Job& job, lPOINT at, bool shift) {
    ELEMENT_REC picked;
    if (!PickPath(job, at, picked)) {
        return;
    }
    ROUTING_PATH copy = *picked.routingPath;
    // A shift-click only describes the path in the status line and opens no dialog.
    if (shift) {
        SetStatusText(view::DescribeRoutingPath(copy));
        return;
    }
    ROUT_PROPERTIES summary;
    AddPathToSummary(summary, copy, false);
    // The second test runs only after OK. It applies the changed properties to the copy, and when
    // nothing changes no undo step is made. A typed tool diameter is defined by AskRoutProperties
    // itself and so does not depend on this commit.
    if (!AskRoutProperties(summary, "", nullptr) ||
        !ApplyRoutPropertyChange(copy, RoutPropertyChangeOf(summary))) {
        return;
    }
    // Described from the copy, so the status line shows the new properties.
    const std::string text = view::DescribeRoutingPath(copy);
    CommitPickedPath(picked, copy);
    SetStatusText(text);
}

} // namespace

void InstallRoutingTools() {
    // The dialog opens when the tool starts, not at each click. Cancelling it switches to no tool,
    // so later clicks insert nothing.
    view::InstallTool(kToolInsertBreakTabs,
                      {[](Job& job, std::int32_t) {
                           if (!AskRoutTabs(false, nullptr)) {
                               view::StartTool(job, view::kNoTool, 0);
                           }
                       },
                       [](Job& job, view::VIEW_STATE& view, view::TOOL_STATE&,
                          const view::CLICK_KEYS&) { InsertTabsClick(job, view.crosshair); },
                       {}});
    view::InstallTool(kToolSetPlunge,
                      {{},
                       [](Job& job, view::VIEW_STATE& view, view::TOOL_STATE&,
                          const view::CLICK_KEYS&) { PlungeClick(job, view.crosshair, false); },
                       {}});
    view::InstallTool(kToolSetPlungeAtMidEdge,
                      {{},
                       [](Job& job, view::VIEW_STATE& view, view::TOOL_STATE&,
                          const view::CLICK_KEYS&) { PlungeClick(job, view.crosshair, true); },
                       {}});
    ScriptServerTable().BindMember(
        "SetRoutPlungeClosestToPoint", [](ScriptObjectFields&, DispatchArguments arguments) {
            return ScriptVariant(
                SetRoutPlungeClosestToPoint(arguments[0].ToDouble(), arguments[1].ToDouble()));
        });
    // The join point waiting for its lead start, while the tool lasts.
    auto join = std::make_shared<std::optional<lPOINT>>();
    // Each handler holds its own shared pointer to the one join point, which keeps it alive after
    // this function returns. Resetting it at the start as well as in the last handler stops a
    // point left from an earlier use from being taken as the first click.
    view::InstallTool(kToolSetLeadIn, {[join](Job&, std::int32_t) { join->reset(); },
                                       [join](Job& job, view::VIEW_STATE& view,
                                              view::TOOL_STATE& state, const view::CLICK_KEYS&) {
                                           LeadInClick(job, view.crosshair, state, *join);
                                       },
                                       [join] {
                                           join->reset();
                                           return false;
                                       }});
    // The only tool here that looks at the click keys; shift selects the description instead of
    // the dialog.
    view::InstallTool(kToolRoutProperties, {{},
                                            [](Job& job, view::VIEW_STATE& view, view::TOOL_STATE&,
                                               const view::CLICK_KEYS& keys) {
                                                PropertiesClick(job, view.crosshair, keys.shift);
                                            },
                                            {}});
}

} // namespace kv
