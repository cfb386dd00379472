/*
 * Makes one call out of the many binders that together form the program's script interface. It
 * fetches the one shared dispatch table and passes it to a binder for each group of members: the
 * script server's own, then groups from the board, netlist, layers, job, edit, document, frame,
 * shell and view code. The handlers themselves live with the code they serve, so this code knows
 * the groups but none of their members.
 */
#include "app/shell/automation_members.hpp"

#include "app/document/camtek_setup.hpp"
#include "app/document/check_members.hpp"
#include "app/document/closest_pick_members.hpp"
#include "app/document/component_commands.hpp"
#include "app/document/document_members.hpp"
#include "app/document/export_member.hpp"
#include "app/document/import_members.hpp"
#include "app/document/layer_commands.hpp"
#include "app/document/option_text_members.hpp"
#include "app/document/pad_edit_members.hpp"
#include "app/document/polygon_conversion_members.hpp"
#include "app/document/query_members.hpp"
#include "app/document/report_members.hpp"
#include "app/document/selection_commands.hpp"
#include "app/document/settings_members.hpp"
#include "app/frame/display_members.hpp"
#include "app/frame/frame_members.hpp"
#include "app/frame/layer_selection.hpp"
#include "app/frame/layer_view_members.hpp"
#include "app/frame/view_state_members.hpp"
#include "app/shell/application_members.hpp"
#include "app/shell/colour_setup_members.hpp"
#include "board/layers/layer_automation_members.hpp"
#include "edit/edit_members.hpp"
#include "job/file/job_data_member.hpp"
#include "job/settings/units_member.hpp"
#include "layers/dcodes/dcode_automation_members.hpp"
#include "layers/properties/property_script_members.hpp"
#include "layers/table/layer_table_members.hpp"
#include "netlist/compare/net_compare_members.hpp"
#include "script/automation/script_server_table.hpp"
#include "script/basic/script_server_own_members.hpp"
#include "view/bitmap/bitmap_members.hpp"
#include "view/bitmap/client_rasters.hpp"
#include "view/input/absolute_origin_member.hpp"
#include "view/navigate/copper_area_members.hpp"
#include "view/selection/coordinate_members.hpp"
#include "view/selection/current_layer_member.hpp"
#include "view/selection/frame_shape_member.hpp"
#include "view/selection/layer_move_members.hpp"
#include "view/selection/select_by_intersection_member.hpp"
#include "view/selection/selection_code_members.hpp"
#include "view/selection/trace_members.hpp"
#include "view/selection/transcoding_members.hpp"

namespace kv {

// The calls run one after another without conditions, so the set of members does not depend on
// whether a job is open or a window is shown. A new group of members needs its header above and
// its call here; without the call its binder compiles but scripts cannot reach what it binds.
void BindAutomationMembers() {
    // It has to be a reference: with a copy, the binders would fill a local table that is lost on
    // return, and the shared one would stay without their members.
    DispatchTable& table = ScriptServerTable();
    // The script server's own members go in ahead of the program's groups. The binders share one
    // table and therefore one set of names, so check a new member's name against the other groups
    // as well as its own.
    BindScriptServerOwnMembers(table);
    BindLayerAutomationMembers(table);
    BindNetCompareMembers(table);
    BindLayerTableMembers(table);
    BindUnitsMember(table);
    BindJobDataMember(table);
    BindEditMembers(table);
    BindDocumentMembers(table);
    BindLayerCommandMembers(table);
    BindComponentMembers(table);
    BindImportMembers(table);
    BindExportMember(table);
    BindCheckMembers(table);
    BindExportOptionMembers(table);
    BindCamtekMembers(table);
    BindSettingsMembers(table);
    BindOptionTextMembers(table);
    BindQueryMembers(table);
    BindPolygonConversionMembers(table);
    BindPadEditMembers(table);
    // Adds the shell's own members, such as Version, MaxUndo and Minimize, whose handlers look up
    // the program's state only when called.
    BindApplicationMembers(table);
    BindLayersListMembers(table);
    // The view's binders live in the nested namespace kv::view and need the prefix, while the
    // document and frame binders around them are in kv itself.
    view::BindCurrentLayerMember(table);
    view::BindAbsoluteOriginMember(table);
    BindViewStateMembers(table);
    BindDisplayMembers(table);
    BindLayerViewMembers(table);
    BindFrameMembers(table);
    BindPropertyAndTypeColorMembers(table);
    BindDCodeAutomationMembers(table);
    view::BindSelectByIntersectionMember(table);
    view::BindCoordinateMembers(table);
    BindClosestPickMembers(table);
    view::BindSelectionCodeMembers(table);
    view::BindTranscodingMembers(table);
    view::BindLayerMoveMembers(table);
    view::BindTraceMembers(table);
    view::BindCopperAreaMembers(table);
    view::BindBitmapMembers(table);
    view::BindClientRasterMembers(table);
    view::BindFrameShapeMember(table);
    // Also from the shell: one of its members sends a command to the main frame, but only when a
    // script calls it, so binding needs no frame yet.
    BindColourSetupMembers(table);
    BindSelectionCommandMembers(table);
    BindReportMembers(table);
}

} // namespace kv
