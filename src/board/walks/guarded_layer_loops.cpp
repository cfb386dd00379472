/*
 * Runs the active-layer loop with a table of callbacks by element kind and turns a false result
 * into AbortOperation; the first form also gives a failed allocation its own abort code.
 */
#include "board/walks/guarded_layer_loops.hpp"

#include "foundation/reporting/abort_guard.hpp"

#include <new>

namespace kv {

void ForEachActiveLayerChecked(const ElementAction& callback, int dcodeNumber) {
    const KIND_ACTION_TABLE table{callback, callback, callback, callback, callback, {}};
    bool ok = false;
    try {
        ok = ForEachActiveLayer(table,
                                {.areaFilter = LayerLoopOption(), .dcodeNumber = dcodeNumber});
    } catch (const std::bad_alloc&) {
        AbortOnError(kErrInsufficientMemory);
    }
    if (!ok) {
        AbortOperation();
    }
}

void ForEachActiveLayerOrAbort(bool areaFilter, const ElementAction& draw,
                               const ElementAction& flash, const ElementAction& arc,
                               ActionRegionFilter filter, int dcodeNumber) {
    // The table takes flashes before draws, the reverse of the parameters; the empty slots leave
    // the remaining kinds without a callback.
    const KIND_ACTION_TABLE table{flash, draw, arc, {}, {}, {}};
    if (!ForEachActiveLayerWithAction(areaFilter, table, std::move(filter), dcodeNumber)) {
        AbortOperation();
    }
}

} // namespace kv
