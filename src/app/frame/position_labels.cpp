/*
 * Picks the label pair by precedence: delta display overrides the other two flags, then polar
 * decides, then relative against absolute.
 */
#include "app/frame/position_labels.hpp"

namespace kv {

POSITION_LABELS PositionLabels(bool deltaDisplay, bool polar, bool relative) {
    if (deltaDisplay) {
        return {"dx:", "dy:"};
    }
    if (polar) {
        return relative ? POSITION_LABELS{"dr:", "da:"} : POSITION_LABELS{"R:", "A:"};
    }
    return relative ? POSITION_LABELS{"dx:", "dy:"} : POSITION_LABELS{"X:", "Y:"};
}

} // namespace kv
