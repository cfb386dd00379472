#pragma once

#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <functional>

namespace kv {

using RegionFilter = std::function<bool(REGION*)>;
using RecordVisit = std::function<bool()>;
using RegionFn = std::function<void(REGION*)>;
using RegionTest = std::function<bool(REGION*)>;

// The lowest layer above the highest used layers of banks 0 and 1 from which
// n layers hold no sub-layer in any bank, with L <= 255 - n; 0 when none.
int FindFreeLayerRun(int n);
SUBLAYER* FindSublayerAtPosition(const POSITION& position);
lPOINT GetElementAnchor(const DBP& dbp);
// Null for kinds without a property list and for a DBP without a record.
EL_PROP_LIST* GetElementPropertyList(const DBP& dbp);
EL_PROP_LIST* GetCurrentElementProps();
// False, and nothing set, where the element has no property list.
bool SetPropOfRecord(const DBP& dbp, const EL_PROP& prop);
// A text block's own list for the groups inside it.
EL_PROP_LIST* GetDbpPropertyList(const DBP& dbp);
// Bit 0 of the record's flag word, the low six bits of its net word.
void SetElementFlag(const DBP& dbp, bool on);

// The block's grid as a step-and-repeat level, its id in the first owner word.
SR_PTR LevelOf(const SR_NODE& node);
// Sets StepCopyOffset to each copy of the grid in turn, last column and row
// first, and puts it back; false as soon as fn is false.
bool VisitGridCopies(const SR_NODE& node, const std::function<bool()>& fn);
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
// Every group of banks 0 and 1, not descended, bank 0 first per layer.
void ForEachRegionInAllLayers(const RegionFn& fn);
void ForEachRegionInLayersFunctor(const SET_OF_SMALL_INTS& set, const RegionFn& fn);
// Every record of banks 0 and 1 in the set's layers from its base + 1, blocks
// descended into without copy offsets, with the current DBP set to it.
bool ForEachElementInLayers(const SET_OF_SMALL_INTS& set, const RecordVisit& fn);
bool VisitRegionsDeepInBankLayers(std::uint32_t bank, const SET_OF_SMALL_INTS& set,
                                  const RegionTest& fn);

// One layer entry. ForEachRegionInEntry walks step-and-repeat contents with
// the blocks on Board().walkStack; the others do not descend.
void ForEachRegionInEntry(const LAYER_ENTRY& entry, const RegionFn& fn);
bool AnyRegionInEntry(const LAYER_ENTRY& entry, const RegionTest& fn);
void ForEachRegionFunctor(const LAYER_ENTRY& entry, const RegionFn& fn);
bool HasComponentInEntry(const LAYER_ENTRY& entry);

// View predicates.
bool IsBankShown(std::uint32_t bank);
bool IsLayerEntryVisible(const LAYER_ENTRY& entry);
bool IsLayerEntryShown(const LAYER_ENTRY& entry);
// The display bits that show a kind: 0x01, 0x02, 0x10 or 0x13; 0 for none.
std::uint8_t KindDisplayBits(std::uint8_t kind);
bool IsElementKindShown(std::uint8_t kind);
bool IsRegionShown(const REGION* region);
// Shown, passing the D-code filter, and not a step-and-repeat block.
bool IsRegionDrawable(const REGION* region);
bool IsRegionSelected(const REGION* region);
bool IsRegionOnActiveLayer(const REGION* region);

} // namespace kv
