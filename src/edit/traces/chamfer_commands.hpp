#pragma once

#include "board/store/board_database.hpp"
#include "edit/traces/chamfer_edit.hpp"

#include <vector>

namespace kv {

// The straight traces of the layer, unselected first, then selected, as the
// records that find them again.
std::vector<ELEMENT_REC> LayerStraightTraces(std::int32_t layer);
std::vector<END_PTS> TraceEnds(const std::vector<ELEMENT_REC>& traces);

// What a chamfer edit replaces: its rails and the chamfer (null for a new
// one, whose D-code and layer are rail A's).
struct CHAMFER_RECORDS {
    const ELEMENT_REC* railA = nullptr;
    const ELEMENT_REC* railB = nullptr;
    const ELEMENT_REC* chamfer = nullptr;
};

// In one edit step: the rails and the chamfer taken out with undo records,
// rail A from its far end to p1, the chamfer and rail B from p2 added and
// committed selected. Legs of no length give nothing. False (a beep, the
// board as it was) when a rail or the chamfer is no longer in the board.
bool CommitChamfer(const CHAMFER_RECORDS& records, const CHAMFER_POINTS& points);

} // namespace kv
