/*
 * Exposes the current layer to scripts as a property with a getter and a setter; the setter leaves
 * range checks and recording to SetCurrentLayer.
 */
#include "view/selection/current_layer_member.hpp"

#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "script/automation/dispatch_table.hpp"
#include "view/selection/current_state.hpp"

#include <cstdint>
#include <span>

namespace kv::view {

void BindCurrentLayerMember(DispatchTable& table) {
    table.BindMember(
        "CurrentLayer",
        [](ScriptObjectFields&, std::span<const ScriptVariant>) {
            return ScriptVariant(std::int32_t{CurrentLayer()});
        },
        [](ScriptObjectFields&, std::span<const ScriptVariant> arguments) {
            // The result is dropped, so a script isn't told when its value was ignored.
            SetCurrentLayer(CurrentJob(), arguments[0].ToLong(), true);
            return ScriptVariant();
        });
}

} // namespace kv::view
