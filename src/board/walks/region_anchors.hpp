#pragma once

#include "board/store/board_storage.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// The anchor (with StepCopyOffset) of every record of the REGION; anchors with
// a coordinate beyond +-1,000,000,000 are left out.
void AppendRegionAnchors(std::vector<lPOINT>& points, REGION* region);
std::vector<lPOINT> MakeRegionAnchorList(REGION* region);
// Every REGION of the layer, bank 0 then bank 1, once per step-and-repeat
// copy.
std::vector<lPOINT> MakeLayerAnchorList(int layer);
// Every REGION of the bank, step-and-repeat blocks entered once.
void CollectBankAnchors(std::vector<lPOINT>& points, std::uint32_t bank);
// The flash REGIONs of the set's layers in both banks that the predicate
// accepts.
void CollectFlashAnchors(std::vector<lPOINT>& points, const SET_OF_SMALL_INTS& layers,
                         const RegionTest& accept);
// The length of the polyline through the REGION's anchors in chain order.
double RegionAnchorPathLength(REGION* region);

} // namespace kv
