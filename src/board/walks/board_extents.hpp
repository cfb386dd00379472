/*
 * Declares the extent queries from a single group up to the whole board, plus the update that
 * keeps a group's stored box in step with an added record.
 */
#pragma once

#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"

namespace kv {

// Extents; the empty box when nothing qualifies.
lRECT GetRegionExtent(const REGION* region, bool withAperture, bool onlyShown);
lRECT GetRegionChainExtent(const NODE& node, bool withAperture, bool onlyShown);
lRECT GetLayerEntryExtent(const LAYER_ENTRY& entry, bool withAperture, bool onlyShown,
                          bool allSublayers);
// A null set means every layer up to the bank's highest used one.
lRECT GetBankExtent(std::uint32_t bank, bool withAperture, bool onlyShown, bool allSublayers,
                    const SET_OF_SMALL_INTS* layers);
lRECT GetShownBanksExtent(bool withAperture, bool onlyShown, bool allSublayers,
                          const SET_OF_SMALL_INTS* layers);
// Layer 0: every layer.
lRECT GetBoardExtent(bool withAperture, bool onlyShown, bool allSublayers, int layer);
// Hidden entries are left out even when both flags are false.
lRECT GetPickedLayersExtent(const SET_OF_SMALL_INTS& layers, bool withAperture, bool selectedOnly,
                            bool paintOnly);
lRECT GetAllLayersExtent();
// The record must be of the region's kind, which decides how it is measured.
void IncludeRecordBox(REGION& region, const ELEMENT_RECORD& record);

} // namespace kv
