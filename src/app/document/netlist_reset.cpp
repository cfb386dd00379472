#include "app/document/netlist_reset.hpp"

#include "app/document/job_document.hpp"
#include "app/document/module_engines.hpp"
#include "board/job.hpp"
#include "netlist/net_names.hpp"

namespace kv {

void ResetNetlistState(Job& job) {
    if (const MODULE_ENGINES& engines = ModuleEngines(); engines.deleteNetCompareResult) {
        engines.deleteNetCompareResult();
    }
    // "?", "<Several>" and "N/C" are reserved numbers, not entries: an empty
    // table still names them.
    NET_NAME_TABLE& names = job.netNames.Get();
    if (names.Count() == 0) {
        return;
    }
    names.Clear();
    if (const DocumentHooks& hooks = DocumentShellHooks(); hooks.netsAdded) {
        hooks.netsAdded();
    }
}

} // namespace kv
