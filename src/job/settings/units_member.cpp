/*
 * Carries out a units switch for commands and for scripts. Both go through SwitchDisplayUnits,
 * which wraps the job conversion with the undo clear, the saved point transform and the macro
 * record.
 */
#include "job/settings/units_member.hpp"

#include "board/edit/undo.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/primitives/rotation.hpp"
#include "job/settings/unit_system.hpp"
#include "script/automation/dispatch_table.hpp"

#include <span>
#include <string>

namespace kv {

bool SwitchDisplayUnits(int code, bool ask) {
    ClearUndo();
    // The conversion works through the global point transform, so the caller's one is saved here
    // and put back before the return.
    const TRANSFORM_STATE transform = TRANSFORM_STATE::Save();
    const int before = DisplayUnits();
    const bool switched = SetDatabaseUnitSystem(code, ask);
    // The codes are compared instead of testing the result, because a declined question or an
    // unchanged unit also returns true and must not be recorded.
    if (DisplayUnits() != before) {
        FileService().RecordMacroStatementCode(kMacroUnits, {});
    }
    transform.Restore();
    return switched;
}

void BindUnitsMember(DispatchTable& table) {
    table.BindMember(
        "Units",
        [](ScriptObjectFields&, std::span<const ScriptVariant>) {
            return ScriptVariant(std::string(CurrentUnitsName()));
        },
        [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
            const int code = FindUnitKeyword(arguments[0].ToText());
            // A negative result means an unknown word, and the job stays as it is.
            if (code < 0) {
                return ScriptVariant();
            }
            SwitchDisplayUnits(code, false);
            return ScriptVariant();
        });
}

} // namespace kv
