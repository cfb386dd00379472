#pragma once

#include "board/edit/undo.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/walks/action_loop.hpp"

#include <gtest/gtest.h>

namespace kv {

// The elements whose boxes miss the window deleted from every layer, without
// undo: what stays is a smaller board of the same kind.
inline void KeepOnlyElementsMeeting(const lRECT& window) {
    KIND_ACTION_TABLE outside;
    for (ElementAction& action : outside) {
        action = [&window] {
            return ElementBBox(Board().currentDbp, false).IsDisjoint(window) ? ACT_DELETE
                                                                             : ACT_KEEP;
        };
    }
    ComputeActiveLayerRange();
    ASSERT_TRUE(ForEachActiveLayer(outside));
    ClearUndo();
}

} // namespace kv
