#pragma once

#include "board/store/board_database.hpp"

namespace kv {

// Copies and moves of contents.
ELEMENT_RECORD* CopyElementRecord(std::uint8_t kind, const ELEMENT_RECORD& record);
void CopyRegionRecords(REGION& target, const REGION& source);
void MoveRegionRecords(REGION& target, REGION& source);
void CopyRecordInto(REGION& region, const ELEMENT_RECORD& record);
// A copy of a flash, draw, arc or polygon element (the polygon deep) into the
// REGION of its kind and D-code at its sub-layer number in the bank and
// layer; other kinds are not copied.
void CopyElementToLayer(const DBP& pair, std::uint32_t bank, std::int32_t layer);
void CopyRegionChain(NODE& target, const REGION* chain);
// One REGION with its contents; returns the REGION that received them.
REGION* CopyRegionInto(NODE& target, const REGION* region);
// A copy of the REGION (a text block, say) in the same layer and sub-layer of
// the new-selected work bank, which the commit makes the selection.
REGION* CopyRegionIntoNewSelected(const REGION& region);
void MoveRegionChain(NODE& target, NODE& source, bool recount);
void SetChainOwner(NODE& node);
// Links r into the node: its records join a REGION of the same kind and
// D-code there (r is freed), else r itself is linked at the head. Allocates
// nothing.
void RelinkRegionInto(NODE& node, REGION* region);

} // namespace kv
