#pragma once

#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <array>
#include <functional>
#include <vector>

namespace kv {

using KindCounts = std::array<std::uint32_t, 6>;

// Counting: every element counts once per copy of every block around it, in
// its D-code's use count, its layer's kind counter and the tally total.
void CountRegion(REGION* region, bool remove);
void CountNode(NODE& node, bool remove);
void CountLayerEntryElements(LAYER_ENTRY& entry, bool remove);
void RecountBank(std::uint32_t bank, bool remove);
// The copies of the blocks that enclose the REGION; 1 outside blocks.
std::uint32_t CopiesAroundRegion(const REGION* region);

KindCounts GetLayerEntryKindCounts(const LAYER_ENTRY& entry, bool onlyShown);
KindCounts GetBankLayerKindCounts(int layer, bool onlyShown);
KindCounts GetLayerKindCounts(int layer, bool onlyShown);
std::uint32_t CountRegionRecordsFirst(const REGION* region);
std::uint32_t CountChainRecords(const NODE& node);
// Elements as the user sees them; stops once the limit is reached, so the
// result can pass it by the last REGION's share.
std::uint32_t CountElementsInChainUpTo(const NODE& node, std::uint32_t limit);
std::uint32_t CountElementsInEntryUpTo(const LAYER_ENTRY& entry, std::uint32_t limit);
std::uint32_t CountElementsInLayersUpTo(std::uint32_t bank, const SET_OF_SMALL_INTS& layers,
                                        std::uint32_t limit);
std::uint32_t CountSelectedThenUnselectedUpTo(const SET_OF_SMALL_INTS& layers, std::uint32_t limit);

// Visitors; VisitElementsInChain walks one chain.
bool VisitRegionsInAllLayers(std::uint32_t bank, const RegionFilter& filter,
                             const RecordVisit& visit, bool descend);
bool VisitRegionsInLayers(const SET_OF_SMALL_INTS& layers, const RegionFilter& filter,
                          const RecordVisit& visit, bool descend);
bool ForEachRegionInLayersWhile(const SET_OF_SMALL_INTS& layers, const RegionTest& fn);
void ForEachRegionInLayers(const SET_OF_SMALL_INTS& layers, const RegionFn& fn);
bool VisitAllRecordsWhile(const SET_OF_SMALL_INTS& layers, const RecordVisit& predicate);
bool VisitLayersWithDataWhile(const RecordVisit& predicate);
using RecordCallback = std::function<void(ELEMENT_RECORD*, REGION*)>;
void VisitRegionRecords(REGION* region, const std::array<RecordCallback, 5>& callbacks);
void ClearNetsInLayers(const SET_OF_SMALL_INTS& layers);

// Step-and-repeat copies, visited by offset in StepCopyOffset.
std::vector<const SR_NODE*> CollectStepRepeatNest(const REGION* region);
void ForEachStepRepeatCopy(const std::vector<const SR_NODE*>& nest,
                           const std::function<void()>& fn);
void ForEachCopyOfRegion(const REGION* region, const std::function<void()>& fn);

} // namespace kv
