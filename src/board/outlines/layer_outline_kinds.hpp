#pragma once

#include "board/outlines/layer_outline_sets.hpp"
#include "board/outlines/outline_marks.hpp"
#include "board/walks/action_loop.hpp"

#include <cstdint>

namespace kv {

// The area of the set's layer (its user tag) as GenerateElementOutlines makes
// it, built through the per-layer loop with the callbacks of the kinds of the
// mask, over banks 0 and 1 (their sub-layers interleaved by number), or bank 1
// alone with kOutlineSelectedOnly in the outline-mode word. With
// kOutlineConsume every outlined element, and every element of a scratch
// sub-layer before the first paint, is deleted with an undo record; with
// kOutlineTagElements each polygon added is tagged in marks.places (what the
// level union merges may come out untagged). With clipToFrame the walk
// covers only what meets the frame and the set is clipped to it. Like every
// action loop it walks only what is shown, whatever onlyVisible says.
// Step-and-repeat blocks are not entered; text blocks are with includeText.
// False, the set empty and the board as it was, when the walk failed (its
// error reported).
bool GenerateOutlinesByKind(GRP_QT& set, std::uint32_t kindMask,
                            const OUTLINE_SET_OPTIONS& options = {},
                            const OUTLINE_MARKS& marks = {});

// The selected elements' area of the set's layer: mode 9 (selected only,
// kept), no provider, every kind, no frame.
bool GenerateSelectedOutlines(GRP_QT& set);

// The caller's callbacks through ForEachActiveLayer over the active range as
// it stands, REGIONs that give no polygon passed over; with an area, only
// what it holds (walk.areaFilter is then set). Throws QXT_EXCEPTION with an
// empty text when the loop fails.
void GenerateOutlinesWithCallbacks(const KIND_ACTION_TABLE& table, ActiveLayerWalk walk,
                                   const lRECT* area);

// The outlines of the set's layer added to the set (not cleared, no levels,
// scratch not cut), the layer made the only active one meanwhile; with an
// area only what it holds. Returns the set's group count; throws as
// GenerateOutlinesWithCallbacks does.
std::int32_t LayerOutlinesInArea(GRP_QT& set, const ActiveLayerWalk& walk, const lRECT* area,
                                 const OUTLINE_MARKS& marks = {});
// The same for one sub-layer, walked from its own bank.
std::int32_t SublayerOutlinesInArea(GRP_QT& set, SUBLAYER& sublayer, const lRECT* area,
                                    bool descend, const OUTLINE_MARKS& marks = {});

} // namespace kv
