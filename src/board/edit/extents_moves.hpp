#pragma once

#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"

namespace kv {

// Extents; the empty box when nothing qualifies.
lRECT GetRegionExtent(const REGION* region, bool withAperture, bool onlyShown);
lRECT GetRegionChainExtent(const NODE& node, bool withAperture, bool onlyShown);
lRECT GetLayerEntryExtent(const LAYER_ENTRY& entry, bool withAperture, bool onlyShown,
                          bool allSublayers);
lRECT GetBankExtent(std::uint32_t bank, bool withAperture, bool onlyShown, bool allSublayers,
                    const SET_OF_SMALL_INTS* layers);
lRECT GetShownBanksExtent(bool withAperture, bool onlyShown, bool allSublayers,
                          const SET_OF_SMALL_INTS* layers);
// Layer 0: every layer.
lRECT GetBoardExtent(bool withAperture, bool onlyShown, bool allSublayers, int layer);
lRECT GetPickedLayersExtent(const SET_OF_SMALL_INTS& layers, bool withAperture, bool selectedOnly,
                            bool paintOnly);
lRECT GetAllLayersExtent();
// The layers' extent over both banks, widened by the margins, shown in the
// view; false, the view untouched, when the layers hold nothing.
bool ZoomToLayers(const SET_OF_SMALL_INTS& layers, std::int32_t marginX, std::int32_t marginY,
                  bool withAperture, bool paintOnly);
void IncludeRecordBox(REGION& region, const ELEMENT_RECORD& record);

// Moves by Board().moveOffset; the number of elements moved (a text block
// counts once).
int MoveLayerEntryElements(LAYER_ENTRY& entry);
int TranslateRegionChain(NODE& node);
// Moves the element in place by Board().moveOffset: a flash's point, both
// ends of a draw, an arc's centre, every vertex of a polygon, a routing path,
// a component. The REGION's box is the caller's.
void TranslateElement(const DBP& pair);
int TranslateTextBlock(REGION* block);

// Through the current point transform. Step-and-repeat grids follow a mirror,
// a scale or a quarter turn; a block that cannot stay a grid is expanded into
// its copies. Returns the number of blocks expanded.
int TransformLayerEntry(LAYER_ENTRY& entry);
int TransformRegionChain(NODE& node);
// False when the record became degenerate and was freed; read its next
// pointer before the call.
bool TransformElementRecord(std::uint8_t kind, ELEMENT_RECORD* record);
// Transforms banks 0 and 1 of the layers; the status line tells how many
// step-and-repeat blocks were expanded.
int TransformLayers(const SET_OF_SMALL_INTS& layers);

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
void MoveRegionChain(NODE& target, NODE& source, bool recount);
void SetChainOwner(NODE& node);
int DeleteEmptyRegions(NODE& node);
void FreeSublayerIfEmpty(NODE* node);
// Links r into the node: its records join a REGION of the same kind and
// D-code there (r is freed), else r itself is linked at the head. Allocates
// nothing.
void RelinkRegionInto(NODE& node, REGION* region);

} // namespace kv
