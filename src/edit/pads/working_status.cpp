/*
 * Supplies the fixed wording that WorkingStatus shows with both numbers.
 */
#include "edit/pads/working_status.hpp"

#include "foundation/reporting/messages.hpp"

namespace kv {

void OverlapWorkingStatus(int dcodeNumber, int layer) {
    WorkingStatus("Working on D Code %d, layer %d", dcodeNumber, layer);
}

} // namespace kv
