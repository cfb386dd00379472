/*
 * Reads the walk's current record as a polygon, without checking its kind, and records undo before
 * a deletion.
 */
#include "convert/current_polygon.hpp"

#include "board/edit/undo.hpp"
#include "board/store/board_database.hpp"

namespace kv {

REGION_RECORD& CurrentPolygon() {
    return *static_cast<REGION_RECORD*>(Board().currentDbp.element);
}

ACT_V DeleteCurrentWithUndo() {
    RecordUndoCurrentElement(1);
    return ACT_DELETE;
}

} // namespace kv
