/*
 * Clears net names and compare results, alone or as part of clearing a board.
 */
#include "app/document/netlist_reset.hpp"

#include "app/document/job_document.hpp"
#include "app/document/module_engines.hpp"
#include "board/job.hpp"
#include "board/store/net_names.hpp"
#include "job/file/job_side_state.hpp"

namespace kv {

void ResetNetlistState(Job& job) {
    if (const MODULE_ENGINES& engines = ModuleEngines(); engines.deleteNetCompareResult) {
        engines.deleteNetCompareResult(job);
    }
    NET_NAME_TABLE& names = job.netNames.Get();
    // With only the reserved names present there is nothing to forget, so netsAdded is not called
    // either.
    if (!names.HasNamedNets()) {
        return;
    }
    names.Clear();
    if (const DocumentHooks& hooks = DocumentShellHooks(); hooks.netsAdded) {
        hooks.netsAdded();
    }
}

void ClearNetData(Job& job) {
    // Entered first, so that both calls below run with this job as the current one.
    const CurrentJobScope jobScope(job);
    ClearREFStart();
    ResetNetlistState(job);
}

} // namespace kv
