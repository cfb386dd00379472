/*
 * Makes the D-code operations callable from scripts by binding member names to handlers. A handler
 * converts its arguments by position, calls the operation and wraps the result, or returns an
 * empty variant when there is none. The job's table is fetched inside each handler, at call time,
 * so a binding made once does not hold on to a particular table.
 */
#include "layers/dcodes/dcode_automation_members.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "layers/dcodes/blank_dcodes.hpp"
#include "layers/dcodes/dcode_operations.hpp"
#include "layers/dcodes/dcode_transcoding.hpp"
#include "layers/dcodes/mpad_to_round.hpp"
#include "script/automation/dispatch_table.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace kv {

namespace {

// Adapts a function that takes a D-code list as text and returns a count, so that members of this
// form share one handler. The function pointer is captured by value because the handler is used
// after this call has returned.
DispatchHandler CountOfList(int (*member)(DCODE_TABLE&, std::string_view)) {
    return [member](ScriptObjectFields&, DispatchArguments arguments) {
        // The braces fix the variant's type as a 32-bit integer and would reject a narrowing
        // conversion.
        return ScriptVariant(std::int32_t{member(BoardDCodes(), arguments[0].ToText())});
    };
}

} // namespace

void BindDCodeAutomationMembers(DispatchTable& table) {
    table.BindMember("BlankDCode", [](ScriptObjectFields&, DispatchArguments arguments) {
        AutomationBlankDCode(BoardDCodes(), arguments[0].ToLong(), arguments[1].ToLong());
        return ScriptVariant();
    });
    table.BindMember("TranscodeSelected", [](ScriptObjectFields&, DispatchArguments arguments) {
        AutomationTranscodeSelected(BoardDCodes(), arguments[0].ToLong());
        return ScriptVariant();
    });
    table.BindMember("DeleteUnusedDCodes", [](ScriptObjectFields&, DispatchArguments) {
        DeleteUnusedDCodes(BoardDCodes());
        return ScriptVariant();
    });
    table.BindMember("DeleteDCodesIfUnused", CountOfList(&AutomationDeleteDCodesIfUnused));
    table.BindMember("ConvertDCodesToCustom", CountOfList(&AutomationConvertDCodesToCustom));
    table.BindMember("MToCSelected", [](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(MToCSelected(BoardDCodes()));
    });
    table.BindMember("RoundDCodeSizes", [](ScriptObjectFields&, DispatchArguments arguments) {
        // The first argument is the numeric step and the second the D-code list as text, in the
        // order scripts must pass them.
        return ScriptVariant(std::int32_t{AutomationRoundDCodeSizes(
            BoardDCodes(), arguments[0].ToDouble(), arguments[1].ToText())});
    });
}

} // namespace kv
