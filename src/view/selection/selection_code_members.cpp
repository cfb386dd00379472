/*
 * Exposes the selection's code texts and one option to scripts by binding handlers to names in a
 * dispatch table. The three text members share one adapter, which passes the first argument as
 * text. The property reads the CAM settings directly but writes through SetAlignToEndpointsOnly,
 * so a script's write is recorded too.
 */
#include "view/selection/selection_code_members.hpp"

#include "board/job.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/selection_codes.hpp"

#include <span>
#include <string>

namespace kv::view {

namespace {

using SelectionTextMember = std::string (*)(Job&, std::string_view);

// The member pointer is captured at binding, but the job is looked up on each call, so a handler
// follows a change of current job.
DispatchHandler SelectionTextHandler(SelectionTextMember member) {
    return [member](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
        return ScriptVariant(member(CurrentJob(), arguments[0].ToText()));
    };
}

} // namespace

// The statement is recorded even when the option already had this value.
void SetAlignToEndpointsOnly(bool on) {
    SetAlignAtEndpoints(CamSettings(), on);
    FileService().RecordMacroStatementCode(kMacroAlignToEndpointsOnly, {on});
}

void BindSelectionCodeMembers(DispatchTable& table) {
    table.BindMember("GetSelectionDCodes", SelectionTextHandler(&GetSelectionDCodes));
    table.BindMember("GetSelectionTools", SelectionTextHandler(&GetSelectionTools));
    table.BindMember("GetSelectionToolNumbers", SelectionTextHandler(&GetSelectionToolNumbers));
    table.BindMember(
        "AlignToEndpointsOnly",
        [](ScriptObjectFields&, std::span<const ScriptVariant>) {
            return ScriptVariant(AlignAtEndpoints(CamSettings()));
        },
        [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
            SetAlignToEndpointsOnly(arguments[0].ToBool());
            return ScriptVariant();
        });
}

} // namespace kv::view
