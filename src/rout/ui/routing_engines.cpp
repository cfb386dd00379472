/*
 * Hands the routing functions for ungrouping paths and testing compensation to
 * SelectionEditEngines, repacking the ungroup result so that callers there need no routing types.
 */
#include "rout/ui/routing_engines.hpp"

#include "app/document/selection_edit_commands.hpp"
#include "rout/group/paths_to_draws.hpp"

namespace kv {

void InstallRoutingEngines() {
    SELECTION_EDIT_ENGINES& engines = SelectionEditEngines();
    engines.ungroupPathsToTraces = [](bool displaced) {
        const PATHS_TO_TRACES result = UngroupSelectedPaths(displaced);
        return SELECTION_EDIT_ENGINES::PATHS_UNGROUPED{result.paths, result.traces};
    };
    engines.anySelectedPathCompensated = AnySelectedPathCompensated;
}

} // namespace kv
