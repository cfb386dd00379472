#pragma once

#include "board/board_database.hpp"
#include "foundation/small_int_set.hpp"

#include <functional>

using RegionFilter = std::function<bool(REGION*)>;
using RecordVisit = std::function<bool()>;
using RegionFn = std::function<void(REGION*)>;
using RegionTest = std::function<bool(REGION*)>;

// The lowest layer above the highest used layers of banks 0 and 1 from which
// n layers hold no sub-layer in any bank, with L <= 255 - n; 0 when none.
int FindFreeLayerRun(int n);
SUBLAYER* FindSublayerAt(const POSITION& position);
lPOINT GetElementAnchor(const DBP& dbp);
EL_PROP_LIST* GetElementPropertyList(const DBP& dbp);
// A text block's own list for the groups inside it.
EL_PROP_LIST* GetDbpPropertyList(const DBP& dbp);
// Bit 0 of the record's flag word, the low six bits of its net word.
void SetElementFlag(const DBP& dbp, bool on);

// Visits each record of each group with the current DBP set to it; blocks are
// entered with descend, step-and-repeat contents once per copy with
// StepCopyOffset moved. False when a visit returned false.
bool VisitElementsInChain(REGION* chain, const RegionFilter& filter, const RecordVisit& visit,
                          bool descend);
// fn for every group, blocks included and then descended into.
bool VisitRegionsDeep(REGION* chain, const RegionTest& fn);
// fn for every group except step-and-repeat blocks, whose contents are walked
// with the block on Board().walkStack.
void ForEachRegionInChain(REGION* chain, const RegionFn& fn);
bool AnyRegionInChain(REGION* chain, const RegionTest& fn);
bool AnyRegionInChainDeep(REGION* chain, const RegionTest& fn);
bool HasComponentInChain(REGION* chain);
bool HasStepRepeat(REGION* chain, bool anyLevel);

bool VisitElementsInBankLayers(std::uint32_t bank, const SET_OF_SMALL_INTS& set,
                               const RegionFilter& filter, const RecordVisit& visit, bool descend);
void ForEachRegionInBankLayers(std::uint32_t bank, const SET_OF_SMALL_INTS& set,
                               const RegionFn& fn);
bool AnyRegionInBankLayers(std::uint32_t bank, const SET_OF_SMALL_INTS& set, const RegionTest& fn);
void ForEachRegionInAllLayers(const RegionFn& fn);

// View predicates.
bool IsBankShown(std::uint32_t bank);
bool IsLayerEntryVisible(const LAYER_ENTRY& entry);
bool IsElementKindShown(std::uint8_t kind);
bool IsRegionShown(const REGION* region);
