#pragma once

#include "board/store/board_database.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>
#include <span>

namespace kv {

// Takes the stored element equal to the record out of the board (unselected
// or selected) with an undo record. False when it is not there.
bool DeleteStoredElement(const ELEMENT_REC& rec);

// In one edit step: the old elements taken out with undo records, then add()
// puts the new ones into the pending selected bank, committed selected.
// False (a beep, the board as it was) when an old element is no longer in
// the board.
bool ReplaceStoredElements(std::span<const ELEMENT_REC* const> old,
                           const std::function<void()>& add);
// An element of the kind with the old one's D-code, layer and sublayer.
ELEMENT_REC ElementLike(const ELEMENT_REC& old, std::uint8_t kind);

// Replaces the picked trace by traces along the path, each with its D-code
// on its layer, in one edit step; legs of no length give nothing. With
// selectFirst the leg from the path's first point ends selected, the others
// unselected. A trace no longer in the board beeps and changes nothing.
bool ReplaceTraceWithPath(const ELEMENT_REC& picked, std::span<const lPOINT> path,
                          bool selectFirst);

// In one edit step: each old trace taken out with an undo record and the
// new trace at its place added with its D-code and layer, committed
// selected; a new trace of no length gives nothing. False (a beep, the
// board as it was) when an old trace is no longer in the board.
bool ReplaceTraces(std::span<const ELEMENT_REC* const> old, std::span<const END_PTS> now);

// In one edit step: the old arc taken out with an undo record and the arc
// added in its place with its D-code and layer, committed selected. False
// (a beep, the board as it was) when the old arc is no longer there.
bool ReplaceArc(const ELEMENT_REC& old, const lARC& now);

// The trace among the others that shares the vertex joining two straight
// traces: the picked trace's end nearer the cursor. The same trace drawn
// either way is not another; a second one sharing the vertex makes it
// crowded ("More than two traces meet at this point").
struct VERTEX_JOIN {
    std::int32_t partner = -1;
    lPOINT vertex{};
    bool crowded = false;
};
VERTEX_JOIN FindVertexJoin(const END_PTS& picked, lPOINT cursor, std::span<const END_PTS> others);

// In one edit step: the picked trace and its partner at the vertex replaced
// by one trace from the picked trace's far end to the partner's, with the
// picked trace's D-code and layer, committed selected. False (a beep) when
// either is no longer in the board.
bool JoinTracesAtVertex(const ELEMENT_REC& picked, const ELEMENT_REC& partner, lPOINT vertex);

} // namespace kv
