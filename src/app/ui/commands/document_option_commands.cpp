/*
 * Attaches hooks and rules to commands named in two id lists kept by the frame code, so another
 * option or job-dependent command is added to a list, not here.
 */
#include "app/ui/commands/document_option_commands.hpp"

#include "app/frame/document_options.hpp"
#include "app/frame/selection_all.hpp"
#include "app/ui/commands/command_table.hpp"

namespace kv {

void AddDocumentOptionCommands(CommandTable& commands) {
    for (const int id : DocumentOptionIds()) {
        commands.SetHooks(
            id, {[id] { ToggleDocumentOption(id); }, {}, [id] { return DocumentOptionOn(id); }});
    }
}

void ApplyJobLoadedRule(CommandTable& commands) {
    for (const int id : JobLoadedRuleIds()) {
        commands.RequireAlso(id, AnyLayerHoldsElements);
    }
}

} // namespace kv
