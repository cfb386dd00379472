/*
 * Connects script member names to the board functions that mirror, rotate and merge D-codes. The
 * handlers unpack positional arguments, act on the current job and return a default-built variant,
 * so a script gets no result to test. Plain and Ex names share one handler, and the third argument
 * is optional under either name.
 */
#include "view/selection/transcoding_members.hpp"

#include "automation/coordinate_texts.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "layers/dcodes/unique_shapes.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/selection_automation.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace kv::view {

namespace {

// The size is tested before indexing, so a call with two arguments yields an empty path.
std::string ReportPathArgument(DispatchArguments arguments, std::size_t at) {
    return arguments.size() > at ? arguments[at].ToText() : std::string();
}

} // namespace

void BindTranscodingMembers(DispatchTable& table) {
    const auto mirror = [](ScriptObjectFields&, DispatchArguments arguments) {
        MirrorSelected(CurrentJob(), arguments[0].ToBool(), arguments[1].ToBool(),
                       ReportPathArgument(arguments, 2));
        return ScriptVariant();
    };
    const auto rotate = [](ScriptObjectFields&, DispatchArguments arguments) {
        RotateSelected(CurrentJob(), arguments[0].ToDouble(), arguments[1].ToBool(),
                       ReportPathArgument(arguments, 2));
        return ScriptVariant();
    };
    table.BindMember("MirrorSelected", mirror);
    table.BindMember("MirrorSelectedEx", mirror);
    table.BindMember("RotateSelected", rotate);
    table.BindMember("RotateSelectedEx", rotate);
    table.BindMember(
        "TranscodeSimilarDCodes", [](ScriptObjectFields&, DispatchArguments arguments) {
            std::int32_t tolerance = 0;
            // The conversion fills tolerance and reports whether the value was accepted. The merge
            // runs only on acceptance, and the script gets the same return value either way.
            if (ConvertLengthChecked(arguments[0].ToDouble(), tolerance, &IsValidSizeValue)) {
                RunUniqueShapes(*CurrentJob().board.dcodes, tolerance,
                                kUniqueOtherKinds | kUniqueToolKinds);
            }
            return ScriptVariant();
        });
}

} // namespace kv::view
